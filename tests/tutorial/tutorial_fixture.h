// A headless play on the game's own content with a fresh settings store on
// a temporary file (so the tutorial flags start unset), a recording audio
// backend, frames of 1/60 s and touches through the engine's touch
// dispatcher at window points.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/recording_audio.h"
#include "engine/core/log.h"
#include "engine/render/recording_renderer.h"
#include "engine/scene/director.h"
#include "engine/storage/settings_store.h"
#include "game/play/map_layer.h"
#include "scratch.h"

class TutorialFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void window(eng::Size size, float scaleFactor = 1);
    // Opens the main scene on stage b-s (big level 1..4) and runs a frame.
    MapLayer* open(int big, int small);
    // Opens, closes the comic and waits out the 3-2-1 countdown.
    MapLayer* openAfterCountdown(int big, int small);
    void skipConversation();

    void frames(int n);
    void seconds(float s);
    void tap(eng::Vec2 p);
    // Runs frames until the hero stands still (or maxSeconds pass).
    void waitIdle(float maxSeconds = 20);

    // The first child of the play layer of type T, or nullptr.
    template <class T>
    T* overlay() const {
        if (!play) return nullptr;
        for (eng::Node* child : play->children())
            if (T* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    template <class T>
    int overlayCount() const {
        int n = 0;
        if (play)
            for (eng::Node* child : play->children())
                if (dynamic_cast<T*>(child)) ++n;
        return n;
    }

    void storeCounts(int tip, int step, int time, int clean);
    int storedTips() const;

    MapLayer* play = nullptr;
    eng::RecordingRenderer recorder;
    eng::RecordingAudioBackend* audio = nullptr;
    eng::LogCapture logs;

private:
    std::unique_ptr<testsupport::ScratchStore> store_;
    std::unique_ptr<testsupport::RecordingAudio> audio_;
};
