/*
 * Each constructor swaps a shared service for a test one and keeps the old one for its destructor,
 * so overlapping objects of one type must end in reverse order of creation.
 */
#include "scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/audio/recording_audio.h"
#include "engine/storage/settings_store.h"
#include "engine/storage/sqlite_settings_store.h"

namespace testsupport {

ScratchStore::ScratchStore() {
    char dir[] = "/tmp/pelvar-test-XXXXXX";
    if (!mkdtemp(dir)) return;
    dir_ = dir;
    path_ = dir_ + "/settings.db";
    std::unique_ptr<eng::SettingsStore> store = eng::openSqliteSettingsStore(path_);
    ok_ = store != nullptr;
    previous_ = eng::SettingsStore::setShared(std::move(store));
}

ScratchStore::~ScratchStore() {
    if (dir_.empty()) return;
    // The returned test store is a discarded temporary, destroyed on this line, before its files
    // are removed.
    eng::SettingsStore::setShared(std::move(previous_));
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path_ + suffix).c_str());
    // rmdir needs an empty folder, hence the SQLite side files go first.
    rmdir(dir_.c_str());
}

RecordingAudio::RecordingAudio() {
    auto recording = std::make_unique<eng::RecordingAudioBackend>();
    backend_ = recording.get();
    previous_ = eng::audio::setBackend(std::move(recording));
}

RecordingAudio::~RecordingAudio() { eng::audio::setBackend(std::move(previous_)); }

}  // namespace testsupport
