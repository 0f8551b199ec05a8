// A diagram of a stage as a PNG: paths with their exits, start, exit and
// gate, goods and smoke, and optionally a route.
#pragma once

#include <string>

#include "tools/stages/play.h"
#include "tools/stages/stage.h"

namespace stages {

// False when the file cannot be written.  `route` may be null.
bool renderStage(const Stage& stage, const Route* route, const std::string& pngPath, int cellPixels = 48);

}  // namespace stages
