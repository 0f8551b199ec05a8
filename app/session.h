// Headless runs without the offscreen GL platform: the fast no-draw mode,
// and (through it or through the offscreen renderer) the replay of a
// recorded session.
#pragma once

#include "app/options.h"
#include "engine/scene/application.h"

namespace pelvar {

// --no-draw: the headless platform with no renderer.  Frames run as fast as
// the CPU allows; the script, the frame count and the app's own end work as
// in a drawn headless run.  Returns the platform's exit code.
int runNoDraw(const AppOptions& o, eng::Application& app);

}  // namespace pelvar
