// Shared pieces of the GL tests: an offscreen GL ES 2 surface with a renderer,
// quad builders, pixel reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/sdl_gl_surface.h"
#include "engine/resources/texture.h"

namespace eng::test {

struct Pixel {
    int r, g, b, a;
};

inline bool near(const Pixel& p, int r, int g, int b, int tol = 2) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// An offscreen window of w × h points at a scale factor, with a renderer.
class GlHarness {
public:
    bool open(int w, int h, float scale = 1) {
        SurfaceOptions o;
        o.widthPoints = w;
        o.heightPoints = h;
        o.scaleFactor = scale;
        o.offscreen = true;
        o.resizable = false;
        renderer.reset();
        surface = SdlGlSurface::open(o, &error);
        if (!surface) return false;
        renderer = std::make_unique<GlRenderer>();
        points = Size(static_cast<float>(w), static_cast<float>(h));
        this->scale = scale;
        return renderer->init();
    }
    void begin(Color4B clear = Color4B(0, 0, 0, 255)) {
        FrameInfo fi;
        fi.windowPoints = points;
        fi.contentScaleFactor = scale;
        fi.clearColor = clear;
        renderer->beginFrame(fi);
    }
    void end() {
        renderer->endFrame();
        ASSERT_TRUE(renderer->readPixels(pw, ph, pixels));
    }
    // Pixel at (x, y) in pixels, y up from the bottom (like world points).
    Pixel at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(ph - 1 - y) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    std::unique_ptr<SdlGlSurface> surface;
    std::unique_ptr<GlRenderer> renderer;
    std::string error;
    Size points;
    float scale = 1;
    int pw = 0, ph = 0;
    std::vector<std::uint8_t> pixels;
};

// An axis-aligned quad over rect r (points) with the whole texture on it.
inline DrawQuad quad(Rect r, const Texture* tex = nullptr, Color4B c = Color4B(255, 255, 255, 255)) {
    DrawQuad q;
    q.texture = tex;
    const Vec2 p[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i) q.v[i] = QuadVertex{p[i], uv[i][0], uv[i][1], c};
    return q;
}

// A texture of one colour, or of four quadrant colours (top-left,
// top-right, bottom-left, bottom-right) when size is 2.
inline Texture* solidTexture(int w, int h, Color4B c, const std::string& name = "solid") {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    return Texture::createWithRGBA(w, h, std::move(px), name);
}

}  // namespace eng::test
