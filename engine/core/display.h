// Display metrics shared by every layer of the engine.  The director sets
// them; textures read the content scale factor to size themselves in points.
#pragma once

#include "engine/core/geometry.h"

namespace eng::display {

// Pixels per point.  1 on a plain desktop window, 2 with --scale-factor 2.
float contentScaleFactor();
void setContentScaleFactor(float factor);

// The window size in points.
Size windowSize();
void setWindowSize(Size points);

}  // namespace eng::display
