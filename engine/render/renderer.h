// What the scene graph hands to a renderer each frame: a list of textured
// quads in draw order.  Renderers differ only in what they do with it (the GL
// ES 2 renderer batches and draws them; the recording renderer keeps them for
// tests).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/geometry.h"

namespace eng {

class Node;
class Texture;

enum class BlendMode : std::uint8_t {
    Alpha,     // straight alpha: src*a + dst*(1-a)
    Additive,  // src*a + dst
};

struct QuadVertex {
    Vec2 pos;       // world position in points
    float u, v;     // texture coordinates, v = 0 at the top row
    Color4B color;  // colour times opacity; alpha = opacity
};

// Corner order: 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right.
struct DrawQuad {
    const Node* node = nullptr;        // the node that drew it
    const Texture* texture = nullptr;  // nullptr: a plain colour quad
    std::string frameName;             // sprite frame name, or "" (for tests)
    BlendMode blend = BlendMode::Alpha;
    // Set when an ancestor clips its children (a list view): only the part
    // of the quad inside `clip` (world points) may be drawn.
    bool clipped = false;
    Rect clip;
    QuadVertex v[4];
};

struct FrameInfo {
    Size windowPoints;          // the window in points
    float contentScaleFactor;   // pixels per point
    Color4B clearColor{0, 0, 0, 255};
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const FrameInfo& info) = 0;
    virtual void submit(const DrawQuad& quad) = 0;
    virtual void endFrame() = 0;
    // Called by platforms that never swap buffers (headless, offscreen) after
    // each frame, so the driver retires the frame's commands instead of
    // queueing them (and their memory) frame after frame.  Nothing to do for
    // a renderer without a driver behind it.
    virtual void finishFrame() {}
    // Draw calls issued by the last finished frame (batching makes it small).
    virtual unsigned drawCallsLastFrame() const = 0;
};

}  // namespace eng
