// Music and sound effects of a play.
#include "engine/core/log.h"
#include "game/play/map_layer.h"

void MapLayer::PlaySondEffect(int /*effect*/) {}
void MapLayer::PlaySondEffectTimeAndSteps() { eng::log("play: warning sound"); }
void MapLayer::playBackgroundMusic() {}
