// The play layer's calls into the screens around a play: the comic
// dialogue, the tutorial, items, sound, the settlement, the result and the
// pause overlay.  Each is one narrow function, filled in by the screen that
// owns the behaviour; until then each does the least that keeps a play
// playable from start to end.
#include "engine/core/log.h"
#include "game/play/map_layer.h"

// The dialogue would open here; the play goes on as if it closed at once.
void MapLayer::openConversation(int /*big*/, int /*stage*/) { callbackGameBegin(); }

// The tutorial would take over after the countdown and start the play
// itself when it ends; until it exists the play starts at once.
void MapLayer::startTutorial() {
    SetTeaching();
    ChangeGameState(GameStateRunning);
    GameStartToSHOWArrow();
}

// One step of the tutorial (after the countdown, and at every stop).
void MapLayer::SetTeaching() {}

void MapLayer::GameWinToDo() {
    if (gameState == GameStateHeld) {
        // The walk ended under the pause overlay: the settlement waits for
        // Continue.
        ChangeGameState(GameStateWon);
        isCompleteSuccess = true;
        return;
    }
    if (gameState != GameStateRunning) return;
    eng::log("game win...");
    ChangeGameState(GameStateWon);
    isCompleteSuccess = true;
    GameCountTodo();
}

// Only a play still under way can be lost, so the clock and the step
// counter never end a play twice.
void MapLayer::GameLostToDo() {
    if (gameState != GameStateHeld && gameState != GameStateRunning) return;
    eng::log("game lost...");
    ChangeGameState(GameStateLost);
    isCompleteSuccess = false;
    GameCountTodo();
}

// Stars, hearts, score, coins and the result overlay.
void MapLayer::GameCountTodo() { eng::log("play: settlement of stage %d", currentLevel); }

// Item pointers: 0 tip, 1 step, 2 time.
void MapLayer::showClickMeTip(int pointer) { eng::log("play: item pointer %d shown", pointer); }
void MapLayer::removeShowClickMeTip(int /*pointer*/) {}

void MapLayer::PlaySondEffect(int /*effect*/) {}
void MapLayer::PlaySondEffectTimeAndSteps() { eng::log("play: warning sound"); }
void MapLayer::playBackgroundMusic() {}

void MapLayer::openPauseLayer() { eng::log("play: pause overlay"); }

// Items in play: 0 tip, 1 step, 2 time, 3 clean.
void MapLayer::useItem(int item) { eng::log("play: item %d used", item); }

void MapLayer::onPlayLayerEntered() {}
