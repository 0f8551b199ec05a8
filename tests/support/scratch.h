// Test set-up shared by the screen tests and the screenshot tools: a real
// settings store on a fresh temporary file and a recording audio backend,
// each installed while alive and the previous one put back after.
#pragma once

#include <memory>
#include <string>

namespace eng {
class AudioBackend;
class RecordingAudioBackend;
class SettingsStore;
}  // namespace eng

namespace testsupport {

class ScratchStore {
public:
    ScratchStore();
    // Closes the store, puts the previous one back and removes the file.
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    // The store opened and is the shared one.
    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }

private:
    std::string dir_, path_;
    bool ok_ = false;
    std::unique_ptr<eng::SettingsStore> previous_;
};

class RecordingAudio {
public:
    RecordingAudio();
    ~RecordingAudio();
    RecordingAudio(const RecordingAudio&) = delete;
    RecordingAudio& operator=(const RecordingAudio&) = delete;

    eng::RecordingAudioBackend* backend() const { return backend_; }

private:
    eng::RecordingAudioBackend* backend_ = nullptr;
    std::unique_ptr<eng::AudioBackend> previous_;
};

}  // namespace testsupport
