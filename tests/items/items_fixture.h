// A play on the fixture stages with what the items need around it: a real
// settings store on a temporary file (the counts are read from it and
// written back) and a recording audio backend, both fresh per test.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/audio/recording_audio.h"
#include "engine/storage/settings_store.h"
#include "play_fixture.h"
#include "scratch.h"

class ItemsFixture : public PlayFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores the four item counts (tip, step, time, clean) before a play.
    void storeCounts(int tip, int step, int time, int clean);
    std::array<int, 4> storedCounts() const;

    // Taps item button 0..3 through the touch dispatcher.
    void tapItem(int item);
    // The texts of the messages the play has opened, oldest first, "|"
    // between; and how many message overlays are open on it now.
    std::string messages() const;
    int messageCount() const;

    // How many effects with this path were started, and how many sound now.
    std::size_t played(const std::string& path) const;
    std::size_t sounding(const std::string& path, bool loop) const;

    eng::RecordingAudioBackend* audio = nullptr;

private:
    std::unique_ptr<testsupport::ScratchStore> store_;
    std::unique_ptr<testsupport::RecordingAudio> audio_;
};
