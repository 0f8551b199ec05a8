// The four items in play and the hint search.
#include "engine/core/log.h"
#include "game/play/map_layer.h"

// Items in play: 0 tip, 1 step, 2 time, 3 clean.
void MapLayer::useItem(int item) { eng::log("play: item %d used", item); }
