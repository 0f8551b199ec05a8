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

// --- high-resolution resources --------------------------------------------
//
// Pictures come in two sets: the 1x files, one pixel per point of the
// design area, and their "-hd" twins at twice that.  The application asks
// for the high-resolution mode; whether the twins are loaded then depends
// on how many window pixels one design point covers: the design area fitted
// into the window (the factor that fits it, times the content scale factor).

// Above this many window pixels per design point the twins look sharper
// than the 1x set enlarged (2 at factor 2, 1.69 at 1920 x 1080, 1.0 at the
// design size).
constexpr float kHighResolutionThreshold = 1.25f;

void setHighResolutionEnabled(bool enabled);
bool highResolutionEnabled();
// The design area the screens are laid out in (960 x 640 points by default).
void setDesignSize(Size points);
Size designSize();
// Window pixels per design point: the design area's fit into the window
// (height when the window is at least as wide as the design area's aspect,
// else width) times the content scale factor.
float pixelsPerDesignPoint();
// True when the mode is on and the window is dense enough for the twins.
bool useHighResolution();

}  // namespace eng::display
