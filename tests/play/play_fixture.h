// A headless play on the fixture content: the director runs a main scene
// opened on a stage, frames advance by 1/60 s, touches go through the
// engine's touch dispatcher, and the draw list lands in a recording
// renderer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/render/recording_renderer.h"
#include "engine/scene/director.h"
#include "game/play/map_layer.h"
#include "game/play/stage_data.h"

class PlayFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Fixture stage 1-1's own goods and budgets (see fixtures/make_fixtures.py).
    static StageData corridorStage();

    // Opens the main scene on stage b-s (big level 1..4) and runs one frame.
    MapLayer* open(int big, int small, eng::Size window = {960, 640});
    // Opens and waits out the countdown: the play is running.
    MapLayer* openRunning(int big, int small, eng::Size window = {960, 640});

    // Closes the stage's comic as its skip button does; the countdown starts.
    void skipConversation();
    void frames(int n);
    void seconds(float s);
    void down(eng::Vec2 p);
    void move(eng::Vec2 p);
    void up(eng::Vec2 p);
    // Down, one frame, up.
    void tap(eng::Vec2 p);
    // Runs frames until the hero stands still (or `maxSeconds` pass).
    void waitIdle(float maxSeconds = 20);

    // The centre of cell (x, y) in window points, with the current scroll.
    eng::Vec2 cellOnScreen(int x, int y) const;
    // Where the hero stands, in cells.
    void heroCell(int& x, int& y) const;
    // Puts the hero on a cell, facing d, standing.
    void placeHero(int x, int y, int d);

    // Plays opened by open() run no tutorial unless a test clears this.
    bool skipTutorial = true;
    // Pixels per point of the window open() sets up.
    float scaleFactor = 1;
    StageData stage;
    MapLayer* play = nullptr;
    eng::RecordingRenderer recorder;
    eng::LogCapture logs;
};
