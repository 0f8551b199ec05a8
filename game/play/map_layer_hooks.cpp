// The play layer's calls into the screens around a play: the comic
// dialogue, the tutorial, items, sound and the pause overlay.  Each is one
// narrow function, filled in by the screen that owns the behaviour; until
// then each does the least that keeps a play playable from start to end.
#include "engine/core/log.h"
#include "game/play/map_layer.h"
#include "game/story/conversation_layer.h"
#include "game/title/start_scene.h"

// The stage's comic; closing it starts the countdown.  Without its layer
// the play goes on as if it closed at once.
void MapLayer::openConversation(int big, int stage) {
    if (!ConversationLayer::openOnPlayLayer(this, big, stage)) callbackGameBegin();
}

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

void MapLayer::PlaySondEffect(int /*effect*/) {}
void MapLayer::PlaySondEffectTimeAndSteps() { eng::log("play: warning sound"); }
void MapLayer::playBackgroundMusic() {}

void MapLayer::openPauseLayer() { eng::log("play: pause overlay"); }

// Items in play: 0 tip, 1 step, 2 time, 3 clean.
void MapLayer::useItem(int item) { eng::log("play: item %d used", item); }

// A play on screen ends the title's guard against a double start.
void MapLayer::onPlayLayerEntered() { isClickStart = false; }
