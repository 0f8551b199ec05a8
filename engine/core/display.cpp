#include "engine/core/display.h"

namespace eng::display {
namespace {
float g_factor = 1.0f;
Size g_window{960, 640};
}  // namespace

float contentScaleFactor() { return g_factor; }
void setContentScaleFactor(float factor) { g_factor = factor > 0 ? factor : 1.0f; }
Size windowSize() { return g_window; }
void setWindowSize(Size points) { g_window = points; }

}  // namespace eng::display
