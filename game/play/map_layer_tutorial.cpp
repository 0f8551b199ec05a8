// The in-play tutorial of the first stages and the item pointers.
#include "engine/core/log.h"
#include "game/play/map_layer.h"

// The tutorial would take over after the countdown and start the play
// itself when it ends; until it exists the play starts at once.
void MapLayer::startTutorial() {
    SetTeaching();
    ChangeGameState(GameStateRunning);
    GameStartToSHOWArrow();
}

// One step of the tutorial (after the countdown, and at every stop).
void MapLayer::SetTeaching() {}

// Item pointers: 0 tip, 1 step, 2 time.
void MapLayer::showClickMeTip(int pointer) { eng::log("play: item pointer %d shown", pointer); }
void MapLayer::removeShowClickMeTip(int /*pointer*/) {}
