// The play layer's calls into the comic dialogue and the title screen.
#include "game/play/map_layer.h"
#include "game/story/conversation_layer.h"
#include "game/title/start_scene.h"

// The stage's comic; closing it starts the countdown.  Without its layer
// the play goes on as if it closed at once.
void MapLayer::openConversation(int big, int stage) {
    if (!ConversationLayer::openOnPlayLayer(this, big, stage)) callbackGameBegin();
}

// A play on screen ends the title's guard against a double start.
void MapLayer::onPlayLayerEntered() { isClickStart = false; }
