// The pause overlay and the shops opened from a play.
#include "engine/core/log.h"
#include "game/play/map_layer.h"

void MapLayer::openPauseLayer() { eng::log("play: pause overlay"); }
