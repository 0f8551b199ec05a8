#include "engine/core/display.h"

namespace eng::display {
namespace {
float g_factor = 1.0f;
Size g_window{960, 640};
Size g_design{960, 640};
bool g_highResolution = false;
}  // namespace

float contentScaleFactor() { return g_factor; }
void setContentScaleFactor(float factor) { g_factor = factor > 0 ? factor : 1.0f; }
Size windowSize() { return g_window; }
void setWindowSize(Size points) { g_window = points; }

void setHighResolutionEnabled(bool enabled) { g_highResolution = enabled; }
bool highResolutionEnabled() { return g_highResolution; }
void setDesignSize(Size points) {
    if (points.width > 0 && points.height > 0) g_design = points;
}
Size designSize() { return g_design; }

float pixelsPerDesignPoint() {
    if (!(g_window.width > 0) || !(g_window.height > 0)) return g_factor;
    // The same fit the screens use: a window wider than the design aspect
    // fits by height, a narrower one by width.
    const bool wide = g_window.width / g_window.height >= g_design.width / g_design.height;
    const float fit = wide ? g_window.height / g_design.height : g_window.width / g_design.width;
    return fit * g_factor;
}

bool useHighResolution() { return g_highResolution && pixelsPerDesignPoint() > kHighResolutionThreshold; }

}  // namespace eng::display
