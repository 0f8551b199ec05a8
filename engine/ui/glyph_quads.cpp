/*
 * Converts pixel rectangles of a texture into quads with normalised texture coordinates, and
 * submits such quads to the renderer under a node's transform, clip, colour and opacity.
 */
#include "engine/ui/glyph_quads.h"

#include "engine/resources/texture.h"
#include "engine/scene/node.h"

namespace eng::ui {

GlyphQuad glyphQuad(const Texture& texture, const Rect& src, const Rect& dst) {
    // A dimension of 0 is replaced by 1 to avoid dividing by zero. Otherwise pixels 32 to 64 of a
    // 256-pixel-wide texture give u from 0.125 to 0.25.
    const float w = texture.pixelsWide() > 0 ? static_cast<float>(texture.pixelsWide()) : 1.0f;
    const float h = texture.pixelsHigh() > 0 ? static_cast<float>(texture.pixelsHigh()) : 1.0f;
    return GlyphQuad{dst, src.minX() / w, src.minY() / h, src.maxX() / w, src.maxY() / h};
}

void drawGlyphQuads(const Node& node, const DrawState& state, const Texture* texture, Color3B color,
                    std::uint8_t opacity, const std::vector<GlyphQuad>& quads) {
    if (!state.renderer || !texture || quads.empty()) return;
    const Color4B c(color.r, color.g, color.b, opacity);
    for (const GlyphQuad& g : quads) {
        DrawQuad q;
        q.node = &node;
        q.texture = texture;
        q.blend = BlendMode::Alpha;
        q.clipped = state.clipped;
        q.clip = state.clip;
        const Rect& r = g.dst;
        // The label's y points up while v grows downwards, so the lower corners take v1 and the
        // upper ones v0; swapping them would draw glyphs upside down. Vertex order is lower left,
        // lower right, upper left, upper right.
        q.v[0] = QuadVertex{state.transform.apply(Vec2(r.minX(), r.minY())), g.u0, g.v1, c};
        q.v[1] = QuadVertex{state.transform.apply(Vec2(r.maxX(), r.minY())), g.u1, g.v1, c};
        q.v[2] = QuadVertex{state.transform.apply(Vec2(r.minX(), r.maxY())), g.u0, g.v0, c};
        q.v[3] = QuadVertex{state.transform.apply(Vec2(r.maxX(), r.maxY())), g.u1, g.v0, c};
        state.renderer->submit(q);
    }
}

}  // namespace eng::ui
