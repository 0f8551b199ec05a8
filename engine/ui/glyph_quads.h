// The quads of a text label: rectangles of one texture placed in the
// label's own space.  Both label kinds lay their text out into this and draw
// it the same way.
#pragma once

#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/renderer.h"

namespace eng {

class Node;
class Texture;
struct DrawState;

struct GlyphQuad {
    Rect dst;                 // in the label's space, points, y up
    float u0, v0, u1, v1;     // texture coordinates, v = 0 at the top row
};

namespace ui {

// A quad for a rectangle of the texture given in pixels (top-left origin),
// drawn at `dst` points.
GlyphQuad glyphQuad(const Texture& texture, const Rect& srcPixels, const Rect& dst);

// Submits the quads with the node's effective colour and opacity and the
// clip of its ancestors.
void drawGlyphQuads(const Node& node, const DrawState& state, const Texture* texture, Color3B color,
                    std::uint8_t opacity, const std::vector<GlyphQuad>& quads);

}  // namespace ui
}  // namespace eng
