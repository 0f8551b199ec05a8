// The GL ES 2 renderer on SDL's offscreen driver: what reaches the pixels
// (placement, scale factor, colour, opacity, blending, texture orientation,
// clipping) and how quads batch into draw calls.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <GLES2/gl2.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/resources/sprite_frame.h"
#include "gl_test_support.h"

namespace eng::test {
namespace {

// Draws small scenes into an offscreen window and checks the pixels read back, the draw call count
// or the number of live GL textures. A test builds quads, submits them to the harness's renderer
// between begin and end, then samples single pixels, with y counted upwards from the bottom row.
// The batching fixture extends this one with two sheets and checks how state changes cut a frame
// into draw calls. Later tests put pictures into a shared page, or drop textures, the renderer or
// the context, and check what is uploaded or freed.
class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test draws without a
        // renderer, while TearDown still runs.
        if (!h.open(64, 48)) GTEST_FAIL() << "no offscreen GL ES 2: " << h.error;
    }
    // TearDown runs before the fixture's fields are destroyed, so textures left in the pool are
    // let go while h and its renderer still exist.
    void TearDown() override { AutoreleasePool::instance().drain(); }
    // gtest builds a new fixture object for each test, so the absolute counts of live textures
    // below start from a fresh renderer.
    GlHarness h;
};

TEST_F(GlRendererTest, ColourQuadCoversItsRectInPointsOnly) {
    h.begin(Color4B(0, 0, 255, 255));
    h.renderer->submit(quad(Rect(10, 20, 16, 8), nullptr, Color4B(255, 0, 0, 255)));
    h.end();
    ASSERT_EQ(h.pw, 64);
    ASSERT_EQ(h.ph, 48);
    struct Case { int x, y; bool inside; };
    // The quad spans x 10 to 25 and y 20 to 27 in pixels, as the scale is 1. The outside probes
    // sit one pixel beyond each side: 9 and 26 across, 19 and 28 up.
    const Case cases[] = {{10, 20, true}, {25, 27, true}, {18, 24, true},  // corners and centre
                          {9, 20, false}, {26, 20, false}, {10, 19, false}, {10, 28, false}};
    for (const Case& c : cases) {
        Pixel p = h.at(c.x, c.y);
        if (c.inside)
            EXPECT_TRUE(near(p, 255, 0, 0)) << c.x << "," << c.y << " " << p;
        else
            EXPECT_TRUE(near(p, 0, 0, 255)) << c.x << "," << c.y << " " << p;
    }
    EXPECT_EQ(h.at(0, 0).a, 255);
}

TEST_F(GlRendererTest, OpacityAndBlendModes) {
    struct Case {
        const char* what;
        BlendMode blend;
        Color4B src;
        int r, g, b;
    };
    // Expected values blend over opaque blue. Half opacity gives red 255 * 128/255 = 128 and
    // leaves blue 255 * 127/255 = 127. Additive leaves the blue at 255 and adds the source scaled
    // by its alpha, so half green adds 128.
    const Case cases[] = {
        {"opaque alpha", BlendMode::Alpha, Color4B(255, 0, 0, 255), 255, 0, 0},
        {"half opacity", BlendMode::Alpha, Color4B(255, 0, 0, 128), 128, 0, 127},
        {"invisible", BlendMode::Alpha, Color4B(255, 0, 0, 0), 0, 0, 255},
        {"additive", BlendMode::Additive, Color4B(255, 0, 0, 255), 255, 0, 255},
        {"additive half", BlendMode::Additive, Color4B(0, 255, 0, 128), 0, 128, 255},
    };
    for (const Case& c : cases) {
        h.begin(Color4B(0, 0, 255, 255));
        DrawQuad q = quad(Rect(0, 0, 64, 48), nullptr, c.src);
        q.blend = c.blend;
        h.renderer->submit(q);
        h.end();
        EXPECT_TRUE(near(h.at(30, 30), c.r, c.g, c.b)) << c.what << " " << h.at(30, 30);
        // The window has to stay opaque under a half transparent quad. Blending alpha with the
        // same factors as straight colour would leave about 64 + 127 = 191 here.
        EXPECT_EQ(h.at(30, 30).a, 255) << c.what;
    }
}

TEST_F(GlRendererTest, TextureTopRowIsDrawnAtTheTopAndFlipsWithItsUvs) {
    // 2×2 texture: red, green on the top row; blue, white below.
    std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    RefPtr<Texture> tex(Texture::createWithRGBA(2, 2, px, "quadrants"));
    ASSERT_TRUE(tex);
    struct Case {
        const char* what;
        bool flipX, flipY;
        Color4B topLeft, bottomRight;
    };
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), white(255, 255, 255, 255);
    const Case cases[] = {{"plain", false, false, red, white},
                          {"flip x", true, false, green, blue},
                          {"flip y", false, true, blue, green},
                          {"flip both", true, true, white, red}};
    for (const Case& c : cases) {
        DrawQuad q = quad(Rect(0, 0, 40, 40), tex.get());
        // The quad's coordinates run from 0 to 1, so 1 - u swaps left and right and 1 - v swaps
        // top and bottom without moving a corner.
        for (QuadVertex& v : q.v) {
            if (c.flipX) v.u = 1 - v.u;
            if (c.flipY) v.v = 1 - v.v;
        }
        h.begin();
        h.renderer->submit(q);
        h.end();
        // Each texel covers 20 pixels, with centres at 10 and 30. Probes at 5 and 35 lie outside
        // those centres, where clamped filtering gives one pure texel and no mix.
        Pixel tl = h.at(5, 35), br = h.at(35, 5);
        EXPECT_TRUE(near(tl, c.topLeft.r, c.topLeft.g, c.topLeft.b)) << c.what << " top-left " << tl;
        EXPECT_TRUE(near(br, c.bottomRight.r, c.bottomRight.g, c.bottomRight.b)) << c.what << " bottom-right " << br;
    }
}

TEST_F(GlRendererTest, VertexColourTintsTheTexture) {
    // White texels leave the vertex colour unchanged when multiplied, so the pixel must equal the
    // tint itself.
    RefPtr<Texture> tex(solidTexture(4, 4, Color4B(255, 255, 255, 255)));
    h.begin();
    h.renderer->submit(quad(Rect(0, 0, 64, 48), tex.get(), Color4B(255, 128, 0, 255)));
    h.end();
    EXPECT_TRUE(near(h.at(32, 24), 255, 128, 0)) << h.at(32, 24);
}

TEST_F(GlRendererTest, MagnifiedEdgesFadeOutWithoutADarkFringe) {
    // One opaque white texel beside a transparent black one, stretched over
    // the window on white: the filtered edge must stay white.  (Filtering
    // straight alpha would mix in the black and draw a grey seam.)
    std::vector<std::uint8_t> px = {255, 255, 255, 255, 0, 0, 0, 0};
    // Stretched over 64 pixels, the two texel centres fall at x = 16 and x = 48. The whole blend
    // happens between them, and outside them the picture is flat.
    RefPtr<Texture> tex(Texture::createWithRGBA(2, 1, px, "edge"));
    h.begin(Color4B(255, 255, 255, 255));
    h.renderer->submit(quad(Rect(0, 0, 64, 48), tex.get()));
    h.end();
    for (int x = 0; x < 64; x += 4) EXPECT_TRUE(near(h.at(x, 24), 255, 255, 255, 3)) << x << " " << h.at(x, 24);
    // Over black the same edge is a smooth ramp from white to black.
    h.begin(Color4B(0, 0, 0, 255));
    h.renderer->submit(quad(Rect(0, 0, 64, 48), tex.get()));
    h.end();
    EXPECT_TRUE(near(h.at(2, 24), 255, 255, 255, 3)) << h.at(2, 24);
    EXPECT_TRUE(near(h.at(61, 24), 0, 0, 0, 3)) << h.at(61, 24);
    // Pixel 32 has its centre at 32.5, which is 16.5/32 of the way from the white texel to the
    // clear one. That leaves about 0.48 * 255 = 123, so the tolerance is 8 and not 3.
    EXPECT_TRUE(near(h.at(32, 24), 128, 128, 128, 8)) << h.at(32, 24);
}

TEST_F(GlRendererTest, TilesJoinWithoutASeamAtFractionalPlacesAndScales) {
    // Two copies of a picture side by side, magnified 6.85 times and joined
    // at x = 30.7 points (between pixels), as the map's background tiles and
    // the pause overlay's repeated parts are on wide windows.  Edges are
    // clamped: a tile's last pixels show its own edge texels (never the
    // opposite edge, as wrapping would), and no background shows between.
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    // The strip reads red, green, green, blue. Its two ends share no colour channel, so a wrapped
    // edge shows up as red on the right or blue on the left.
    std::vector<std::uint8_t> px;
    for (const Color4B& c : {red, green, green, blue}) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    RefPtr<Texture> tex(Texture::createWithRGBA(4, 1, px, "strip"));
    const float x0 = 3.3f, w = 27.4f;
    h.begin(Color4B(0, 0, 0, 255));
    h.renderer->submit(quad(Rect(x0, 0, w, 48), tex.get()));
    h.renderer->submit(quad(Rect(x0 + w, 0, w, 48), tex.get()));
    h.end();
    // The tiles cover 3.3 to 58.1, so pixels 4 to 57 lie wholly inside them and the join at 30.7
    // falls within the loop.
    for (int x = 4; x < 58; ++x) {
        const Pixel p = h.at(x, 24);
        // Each texel's channels add up to 255, and so does any mix of two neighbours. A lower sum
        // means that the black background came through.
        EXPECT_GT(p.r + p.g + p.b, 200) << "background shows at " << x << " " << p;
        // Distance of the pixel's centre from the left edge of its own tile. Pixel 30 gives 27.2,
        // the end of the first tile; pixel 31 gives 28.2 - 27.4 = 0.8, the start of the second.
        const float local = std::fmod(static_cast<float>(x) + 0.5f - x0, w);
        // Filtering carries red only up to 0.375 of the width and blue only from 0.625 on, so the
        // limits of 0.6 and 0.4 leave both out of the checked zones when edges are clamped.
        if (local > w * 0.6f) {
            EXPECT_LE(p.r, 3) << "the right edge wraps to the left one at " << x << " " << p;
        }
        if (local < w * 0.4f) {
            EXPECT_LE(p.b, 3) << "the left edge wraps to the right one at " << x << " " << p;
        }
    }
}

TEST_F(GlRendererTest, RotatedQuadFillsBothTriangles) {
    // A diamond (a square turned 45 degrees) around (32, 24).
    DrawQuad q = quad(Rect(0, 0, 1, 1), nullptr, Color4B(0, 255, 0, 255));
    // Corners are stored bottom-left, bottom-right, top-left, top-right. Keeping that order while
    // turning the square keeps the two triangles joined along a diagonal.
    q.v[0].pos = Vec2(32, 8);   // bottom-left corner went to the bottom
    q.v[1].pos = Vec2(48, 24);  // bottom-right to the right
    q.v[2].pos = Vec2(16, 24);  // top-left to the left
    q.v[3].pos = Vec2(32, 40);  // top-right to the top
    h.begin();
    h.renderer->submit(q);
    h.end();
    // One probe near each corner and one in the centre: whichever diagonal splits the quad, a
    // missing triangle leaves at least one of them black.
    for (Vec2 p : {Vec2(32, 12), Vec2(44, 24), Vec2(20, 24), Vec2(32, 36), Vec2(32, 24)})
        EXPECT_TRUE(near(h.at(static_cast<int>(p.x), static_cast<int>(p.y)), 0, 255, 0)) << p.x << "," << p.y;
    // Both points are inside the diamond's bounding box but outside the diamond: 14 + 14 = 28 from
    // the centre, where the edge is at 16. They catch a quad drawn as its upright box.
    for (Vec2 p : {Vec2(18, 10), Vec2(46, 38)})
        EXPECT_TRUE(near(h.at(static_cast<int>(p.x), static_cast<int>(p.y)), 0, 0, 0)) << p.x << "," << p.y;
}

TEST_F(GlRendererTest, ClipRectangleLimitsTheQuad) {
    h.begin();
    DrawQuad q = quad(Rect(0, 0, 64, 48), nullptr, Color4B(255, 255, 0, 255));
    q.clipped = true;
    // The clip keeps x 8 to 23 and y 8 to 17. The quad fills the window, so every yellow edge seen
    // below comes from the clip and not from the quad.
    q.clip = Rect(8, 8, 16, 10);
    h.renderer->submit(q);
    // This quad lies wholly outside the previous clip, so it would vanish if the scissor stayed
    // on.
    h.renderer->submit(quad(Rect(40, 0, 8, 8), nullptr, Color4B(0, 255, 0, 255)));  // unclipped again
    h.end();
    EXPECT_TRUE(near(h.at(8, 8), 255, 255, 0));
    EXPECT_TRUE(near(h.at(23, 17), 255, 255, 0));
    EXPECT_TRUE(near(h.at(7, 8), 0, 0, 0));
    EXPECT_TRUE(near(h.at(24, 17), 0, 0, 0));
    EXPECT_TRUE(near(h.at(23, 18), 0, 0, 0));
    EXPECT_TRUE(near(h.at(44, 4), 0, 255, 0)) << "the scissor must not leak into the next batch";
}

TEST(GlRendererScale, ScaleFactorMapsPointsToPixels) {
    GlHarness h;
    // 32 x 24 points at scale 2 make a 64 x 48 pixel target. Quads and clips are given in points,
    // while the probes are in pixels.
    ASSERT_TRUE(h.open(32, 24, 2)) << h.error;
    h.begin(Color4B(0, 0, 0, 255));
    h.renderer->submit(quad(Rect(4, 4, 8, 6), nullptr, Color4B(255, 255, 255, 255)));
    DrawQuad clipped = quad(Rect(0, 0, 32, 24), nullptr, Color4B(255, 0, 0, 255));
    clipped.clipped = true;
    clipped.clip = Rect(20, 10, 5, 5);
    h.renderer->submit(clipped);
    h.end();
    ASSERT_EQ(h.pw, 64);
    ASSERT_EQ(h.ph, 48);
    // Points 4 to 12 across and 4 to 10 up become pixels 8 to 23 and 8 to 19, so 24 and 20 are the
    // first ones outside.
    EXPECT_TRUE(near(h.at(8, 8), 255, 255, 255));
    EXPECT_TRUE(near(h.at(23, 19), 255, 255, 255));
    EXPECT_TRUE(near(h.at(24, 19), 0, 0, 0));
    EXPECT_TRUE(near(h.at(23, 20), 0, 0, 0));
    EXPECT_TRUE(near(h.at(7, 8), 0, 0, 0));
    // The clip rectangle scales too: points 20..25 are pixels 40..50.
    EXPECT_TRUE(near(h.at(40, 20), 255, 0, 0));
    EXPECT_TRUE(near(h.at(49, 29), 255, 0, 0));
    EXPECT_TRUE(near(h.at(50, 29), 0, 0, 0));
    EXPECT_TRUE(near(h.at(39, 20), 0, 0, 0));
    // This test has no fixture to drain the pool, so it does so itself while its own harness is
    // still alive.
    AutoreleasePool::instance().drain();
}

// --- batching --------------------------------------------------------------

class GlBatchTest : public GlRendererTest {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns only from that function; the lines after this
        // call still run.
        GlRendererTest::SetUp();
        a.reset(solidTexture(8, 8, Color4B(255, 0, 0, 255), "sheet_a"));
        b.reset(solidTexture(8, 8, Color4B(0, 255, 0, 255), "sheet_b"));
    }
    unsigned draw(const std::vector<DrawQuad>& quads) {
        h.begin();
        for (const DrawQuad& q : quads) h.renderer->submit(q);
        // Only the counters matter here and no pixels are compared, so the frame is ended on the
        // renderer directly.
        h.renderer->endFrame();
        return h.renderer->drawCallsLastFrame();
    }
    DrawQuad on(const RefPtr<Texture>& t, int i = 0) {
        // The remainders keep x at 59 or less and y at 39 or less, so each 4 x 4 quad stays inside
        // the 64 x 48 window whatever i is.
        return quad(Rect(static_cast<float>(i % 60), static_cast<float>(i % 40), 4, 4), t.get());
    }
    // Fields of a derived class are destroyed before those of its base, so both sheets are let go
    // before h takes the renderer down.
    RefPtr<Texture> a, b;
};

TEST_F(GlBatchTest, FiveHundredSpritesOfOneSheetAreOneDrawCall) {
    std::vector<DrawQuad> quads;
    for (int i = 0; i < 500; ++i) quads.push_back(on(a, i));
    EXPECT_EQ(draw(quads), 1u);
    EXPECT_EQ(h.renderer->quadsLastFrame(), 500u);
}

TEST_F(GlBatchTest, DrawCallsFollowChangesOfTextureBlendAndClip) {
    struct Case {
        const char* what;
        std::vector<DrawQuad> quads;
        unsigned calls;
    };
    // Both lists hold the same 500 quads and differ only in order. Alternating sheets changes the
    // texture at each quad, giving 500 calls; grouping changes it once, giving 2.
    std::vector<DrawQuad> interleaved, grouped;
    for (int i = 0; i < 250; ++i) {
        interleaved.push_back(on(a, i));
        interleaved.push_back(on(b, i));
    }
    for (int i = 0; i < 250; ++i) grouped.push_back(on(a, i));
    for (int i = 0; i < 250; ++i) grouped.push_back(on(b, i));
    DrawQuad additive = on(a);
    additive.blend = BlendMode::Additive;
    DrawQuad clip1 = on(a), clip2 = on(a);
    // The two clips differ only in width, so being clipped in both is not enough to share a batch:
    // the rectangles must match as well.
    clip1.clipped = clip2.clipped = true;
    clip1.clip = Rect(0, 0, 10, 10);
    clip2.clip = Rect(0, 0, 20, 10);
    DrawQuad colour = quad(Rect(0, 0, 5, 5));

    // Quads are never reordered to save calls, since that could change what covers what. In "a b a
    // runs" the last quad uses the first sheet again but still needs a third call.
    const Case cases[] = {
        {"nothing", {}, 0},
        {"two sheets interleaved", interleaved, 500},
        {"two sheets grouped", grouped, 2},
        {"a b a runs", {on(a), on(a), on(b), on(b), on(b), on(a)}, 3},
        {"blend change", {on(a), additive, additive, on(a)}, 3},
        {"clip change", {on(a), clip1, clip1, clip2, on(a)}, 4},
        {"colour quads batch together", {colour, colour, colour}, 1},
        {"colour between sprites", {on(a), colour, on(a)}, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(draw(c.quads), c.calls) << c.what;
}

TEST_F(GlBatchTest, BatchesLargerThanSixteenBitIndicesSplitAndStillDrawEverything) {
    // 16-bit indices reach 65,536 vertices, which at four to a quad is 16,384 quads. 20,000 quads
    // overflow one batch and fit in two.
    std::vector<DrawQuad> quads(20000, quad(Rect(0, 0, 1, 1), a.get()));
    // The other quads cover only the pixel at the origin, so red at (52, 32) can come from this
    // last quad alone.
    quads.back() = quad(Rect(50, 30, 6, 6), a.get());  // the last quad of the second batch
    h.begin();
    for (const DrawQuad& q : quads) h.renderer->submit(q);
    h.end();
    EXPECT_EQ(h.renderer->drawCallsLastFrame(), 2u);
    EXPECT_TRUE(near(h.at(52, 32), 255, 0, 0)) << h.at(52, 32);
}

// --- shared pages -----------------------------------------------------------

// A picture whose neighbouring pixels all differ in colour and alpha, so
// filtering that reads a neighbour's pixel (or the page's) shows.
Texture* patterned(int w, int ht, int seed) {
    // Red steps by 50 along x and green by 70 along y, wrapping past 255: x = 6 with seed 0 gives
    // 300, stored as 44. Alpha stays between 56 and 255, so no pixel is fully transparent and each
    // can affect the result.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < ht; ++y)
        for (int x = 0; x < w; ++x)
            px.insert(px.end(), {static_cast<std::uint8_t>(x * 50 + seed), static_cast<std::uint8_t>(y * 70 + seed * 3),
                                 static_cast<std::uint8_t>((x + y) * 90 + seed),
                                 static_cast<std::uint8_t>(255 - ((x * 37 + y * 61 + seed) % 200))});
    return Texture::createWithRGBA(w, ht, std::move(px), "patterned" + std::to_string(seed));
}

TEST_F(GlRendererTest, PicturesInAPageDrawTheSamePixelsAsTexturesOfTheirOwn) {
    const int sizes[][2] = {{5, 3}, {16, 9}, {1, 1}, {7, 12}};
    RefPtr<Texture> page(Texture::createPage(1));
    std::vector<RefPtr<Texture>> own, paged;
    for (int i = 0; i < 4; ++i) {
        // The same size and seed give two textures with equal pixels, one drawn alone and one
        // through the page, so any difference comes from the sharing.
        own.emplace_back(patterned(sizes[i][0], sizes[i][1], i * 40));
        paged.emplace_back(patterned(sizes[i][0], sizes[i][1], i * 40));
        // The last goes in after the page was first drawn: the page grows
        // and goes up again.
        if (i < 3) {
            ASSERT_TRUE(page->place(paged.back().get()));
        }
    }
    struct Case {
        const char* what;
        Rect r;
        float u0, v0, u1, v1;  // the part of the picture drawn
    };
    const Case cases[] = {
        {"scaled up", Rect(2, 3, 50, 40), 0, 0, 1, 1},
        {"scaled down", Rect(1.5f, 1.25f, 3, 2), 0, 0, 1, 1},
        {"off the pixel grid", Rect(10.3f, 7.6f, 17.2f, 11.7f), 0, 0, 1, 1},
        {"a part, like a sheet frame", Rect(4, 4, 40, 30), 0.2f, 0.25f, 0.8f, 0.75f},
    };
    const auto draw = [&](const Texture* t, const Case& c) {
        DrawQuad q = quad(c.r, t);
        // Coordinates follow the corner order bottom-left, bottom-right, top-left, top-right. v
        // grows downwards in the picture, so the bottom corners take v1.
        const float uv[4][2] = {{c.u0, c.v1}, {c.u1, c.v1}, {c.u0, c.v0}, {c.u1, c.v0}};
        for (int k = 0; k < 4; ++k) q.v[k].u = uv[k][0], q.v[k].v = uv[k][1];
        h.begin(Color4B(30, 60, 90, 255));
        h.renderer->submit(q);
        h.end();
        // Returned by value, so the first picture's pixels survive the second draw they are
        // compared with.
        return h.pixels;
    };
    // Round 0 draws the three pictures placed so far. Round 1 adds the fourth and draws all of
    // them again, so the earlier ones are also checked after the page has changed.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            ASSERT_TRUE(page->place(paged[3].get()));
        }
        for (int i = 0; i < (round == 0 ? 3 : 4); ++i)
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.what) + ", picture " + std::to_string(i) + ", round " + std::to_string(round));
                ASSERT_EQ(paged[static_cast<std::size_t>(i)]->drawnTexture(), page.get());
                const std::vector<std::uint8_t> alone = draw(own[static_cast<std::size_t>(i)].get(), c);
                const std::vector<std::uint8_t> shared = draw(paged[static_cast<std::size_t>(i)].get(), c);
                ASSERT_EQ(alone.size(), shared.size());
                int worst = 0;
                for (std::size_t k = 0; k < alone.size(); ++k) worst = std::max(worst, std::abs(alone[k] - shared[k]));
                // Texture coordinates moved into the page may round a hair
                // differently; a neighbour's pixel would be off by far more.
                EXPECT_LE(worst, 1);
            }
    }
    // Pictures placed in the page get no GL texture of their own, and uploading the page again
    // must not leave its old one counted.
    EXPECT_EQ(h.renderer->liveTextures(), 5u) << "four textures of their own and one page";
}

TEST_F(GlRendererTest, PicturesOfOnePageBatchIntoOneDrawCall) {
    RefPtr<Texture> page(Texture::createPage(1));
    RefPtr<Texture> a(patterned(4, 4, 1)), b(patterned(6, 3, 2)), alone(patterned(4, 4, 3));
    ASSERT_TRUE(page->place(a.get()));
    ASSERT_TRUE(page->place(b.get()));
    const struct {
        const char* what;
        std::vector<const Texture*> textures;
        unsigned calls;
    } cases[] = {
        {"two pictures of a page, interleaved", {a.get(), b.get(), a.get(), b.get()}, 1},
        {"a texture of its own between them", {a.get(), alone.get(), b.get()}, 3},
    };
    for (const auto& c : cases) {
        h.begin();
        float x = 0;
        // x advances before each use, so the quads start at 5, 10, 15 and so on. At 4 points wide
        // they never overlap.
        for (const Texture* t : c.textures) h.renderer->submit(quad(Rect(x += 5, 5, 4, 4), t));
        h.end();
        EXPECT_EQ(h.renderer->drawCallsLastFrame(), c.calls) << c.what;
    }
}

// Lazily loaded pictures of one page, as the app loads them: a page holds a
// screen's buttons, most of whose pressed states are never drawn at start.
class LazyPageTest : public GlRendererTest {
protected:
    void SetUp() override {
        GlRendererTest::SetUp();
        char dir[] = "/tmp/pelvar-lazy-page-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        files::setContentRoot(dir_);
        Texture::setDecodeOnFirstUse(true);
    }
    void TearDown() override {
        Texture::setDecodeOnFirstUse(false);
        TextureCache::instance().removeAllTextures();
        GlRendererTest::TearDown();
        files::setContentRoot("");
        ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
    }
    // A patterned picture written as a PNG, and the same pixels as a
    // texture of its own to compare with.
    Texture* write(const std::string& file, int w, int ht, int seed) {
        RefPtr<Texture> own(patterned(w, ht, seed));
        EXPECT_NE(stbi_write_png((dir_ + "/" + file).c_str(), w, ht, 4, own->pixels().data(), w * 4), 0);
        owns_.push_back(own);
        return own.get();
    }
    std::vector<std::uint8_t> drawn(const Texture* t) {
        h.begin(Color4B(30, 60, 90, 255));
        h.renderer->submit(quad(Rect(3, 2, 40, 30), t));
        h.end();
        return h.pixels;
    }
    static int worst(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int w = a.size() == b.size() ? 0 : 255;
        for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) w = std::max(w, std::abs(a[k] - b[k]));
        return w;
    }
    std::string dir_;
    std::vector<RefPtr<Texture>> owns_;
};

TEST_F(LazyPageTest, EachPictureOfAPageIsDecodedAndUploadedOnItsOwnFirstDraw) {
    const Texture* ownA = write("a.png", 12, 9, 1);
    const Texture* ownB = write("b.png", 7, 15, 2);
    const Texture* ownC = write("c.png", 20, 4, 3);
    auto& cache = TextureCache::instance();
    Texture* a = cache.addImage("a.png");
    Texture* b = cache.addImage("b.png");
    Texture* c = cache.addImage("c.png");
    ASSERT_TRUE(a && b && c);
    ASSERT_NE(a->page(), nullptr);
    ASSERT_EQ(b->page(), a->page());
    ASSERT_EQ(c->page(), a->page());

    EXPECT_LE(worst(drawn(a), drawn(ownA)), 1);
    EXPECT_EQ(a->decodeCount(), 1u);
    EXPECT_FALSE(a->isDecoded()) << "once uploaded, the GPU holds the only copy";
    EXPECT_EQ(b->decodeCount(), 0u) << "a picture of the page not drawn yet is not decoded";
    EXPECT_EQ(c->decodeCount(), 0u);

    // The next goes into its own place; the first stays as it was.
    EXPECT_LE(worst(drawn(b), drawn(ownB)), 1);
    EXPECT_EQ(b->decodeCount(), 1u);
    EXPECT_EQ(c->decodeCount(), 0u);
    EXPECT_LE(worst(drawn(a), drawn(ownA)), 1);
    EXPECT_EQ(a->decodeCount(), 1u) << "drawn again from the GPU's copy";

    // Two new pictures in one frame: both go up at that frame's end.
    const std::uint32_t generation = a->page()->generation();
    const Texture* ownD = write("d.png", 9, 9, 4);
    Texture* d = cache.addImage("d.png");
    ASSERT_EQ(d->page(), a->page());
    ASSERT_NE(a->page()->generation(), generation) << "the page grew";
    h.begin(Color4B(30, 60, 90, 255));
    h.renderer->submit(quad(Rect(0, 0, 30, 20), c));
    h.renderer->submit(quad(Rect(32, 20, 30, 20), d));
    h.end();
    const std::vector<std::uint8_t> shared = h.pixels;
    EXPECT_EQ(h.renderer->drawCallsLastFrame(), 1u);
    h.begin(Color4B(30, 60, 90, 255));
    h.renderer->submit(quad(Rect(0, 0, 30, 20), ownC));
    h.renderer->submit(quad(Rect(32, 20, 30, 20), ownD));
    h.end();
    EXPECT_LE(worst(shared, h.pixels), 1);
    EXPECT_EQ(h.renderer->liveTextures(), 5u) << "four textures of their own and one page";
    // The page grew for them: its GL texture grew on the GPU with the
    // pictures drawn before still in it, none decoded again.
    EXPECT_LE(worst(drawn(a), drawn(ownA)), 1);
    EXPECT_LE(worst(drawn(b), drawn(ownB)), 1);
    EXPECT_EQ(a->decodeCount(), 1u);
    EXPECT_EQ(b->decodeCount(), 1u);

    // A lost context: the page is made again with every picture drawn so
    // far, decoded from its file again, though only one of them is drawn
    // next; a picture never drawn stays undecoded.
    write("e.png", 5, 5, 5);
    Texture* never = cache.addImage("e.png");
    ASSERT_TRUE(never);
    ASSERT_EQ(never->page(), a->page());
    ASSERT_TRUE(h.renderer->contextRecreated());
    EXPECT_LE(worst(drawn(b), drawn(ownB)), 1);
    for (const Texture* t : {a, b, c, d}) {
        EXPECT_EQ(t->decodeCount(), 2u) << t->name();
        EXPECT_FALSE(t->isDecoded()) << t->name();
    }
    EXPECT_EQ(never->decodeCount(), 0u);
    EXPECT_LE(worst(drawn(a), drawn(ownA)), 1);
    EXPECT_LE(worst(drawn(c), drawn(ownC)), 1);
    EXPECT_LE(worst(drawn(d), drawn(ownD)), 1);
}

// Textures keep no pixels once uploaded: a renderer made anew after the
// upload (or one whose context was lost) decodes the files again and draws
// the same pixels, for a picture of its own and for one in a page alike.
TEST_F(LazyPageTest, ARendererMadeAfterTheUploadDecodesTheFilesAgainAndDrawsTheSame) {
    write("big.png", 600, 500, 7);  // too large for a page
    write("small.png", 12, 9, 8);
    auto& cache = TextureCache::instance();
    Texture* big = cache.addImage("big.png");
    Texture* small = cache.addImage("small.png");
    ASSERT_TRUE(big && small);
    ASSERT_EQ(big->page(), nullptr);
    ASSERT_NE(small->page(), nullptr);
    const auto frame = [&] {
        h.begin(Color4B(30, 60, 90, 255));
        h.renderer->submit(quad(Rect(0, 0, 64, 48), big));
        h.renderer->submit(quad(Rect(3, 2, 40, 30), small));
        h.end();
        return h.pixels;
    };
    const std::vector<std::uint8_t> first = frame();
    for (const Texture* t : {big, small}) {
        EXPECT_EQ(t->decodeCount(), 1u) << t->name();
        EXPECT_FALSE(t->isDecoded()) << t->name() << ": the GPU holds the only copy";
    }
    for (const char* how : {"a new renderer", "a lost context"}) {
        SCOPED_TRACE(how);
        const unsigned before = big->decodeCount();
        if (std::string(how) == "a new renderer") {
            h.renderer = std::make_unique<GlRenderer>();
            ASSERT_TRUE(h.renderer->init());
        } else {
            ASSERT_TRUE(h.renderer->contextRecreated());
        }
        EXPECT_EQ(worst(frame(), first), 0);
        for (const Texture* t : {big, small}) {
            EXPECT_EQ(t->decodeCount(), before + 1) << t->name();
            EXPECT_FALSE(t->isDecoded()) << t->name();
        }
        EXPECT_EQ(worst(frame(), first), 0);
        EXPECT_EQ(big->decodeCount(), before + 1) << "once per renderer";
    }
}

TEST_F(LazyPageTest, APictureThatDoesNotDecodeDrawsClearAndIsReportedOnce) {
    const Texture* ownA = write("a.png", 12, 9, 1);
    write("broken.png", 10, 10, 2);
    std::string bytes;
    ASSERT_TRUE(files::readText("broken.png", bytes));
    const auto idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    bytes[idat + 4] = static_cast<char>(0xff);  // the compressed body's header
    {
        std::FILE* f = std::fopen((dir_ + "/broken.png").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::vector<std::string> lines;
    const LogSink was = setLogSink([&](const LogLine& l) { lines.push_back(l.message); });
    auto& cache = TextureCache::instance();
    Texture* a = cache.addImage("a.png");
    Texture* broken = cache.addImage("broken.png");
    ASSERT_TRUE(a && broken);
    ASSERT_EQ(broken->page(), a->page());
    // Both new in one frame, so they are decoded together (on worker
    // threads when there are several): the failure is still one line.
    for (int frame = 0; frame < 3; ++frame) {
        h.begin(Color4B(30, 60, 90, 255));
        h.renderer->submit(quad(Rect(3, 2, 40, 30), broken));
        h.renderer->submit(quad(Rect(3, 2, 40, 30), a));
        h.end();
    }
    setLogSink(was);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken.png"), std::string::npos) << lines[0];
    EXPECT_EQ(h.renderer->drawCallsLastFrame(), 1u) << "one page, one call";
    EXPECT_LE(worst(h.pixels, drawn(ownA)), 1) << "the broken picture is clear, under the good one";
}

// A renderer that makes its context only when its first frame ends (the
// offscreen platform's start): that frame's pictures, loaded lazily,
// decode meanwhile and the frame draws as it would have.
TEST_F(LazyPageTest, AContextMadeAtTheFirstFrameDrawsThatFrameAlike) {
    const Texture* own = write("a.png", 12, 9, 1);
    write("b.png", 600, 500, 2);  // too large for a page: a texture of its own
    auto& cache = TextureCache::instance();
    Texture* a = cache.addImage("a.png");
    Texture* big = cache.addImage("b.png");
    ASSERT_TRUE(a && big);
    ASSERT_EQ(big->page(), nullptr);
    const auto frame = [&](GlRenderer& r) {
        FrameInfo fi;
        fi.windowPoints = h.points;
        fi.contentScaleFactor = 1;
        fi.clearColor = Color4B(30, 60, 90, 255);
        r.beginFrame(fi);
        r.submit(quad(Rect(0, 0, 64, 48), big));
        r.submit(quad(Rect(3, 2, 40, 30), a));
        r.endFrame();
        int w = 0, ht = 0;
        std::vector<std::uint8_t> px;
        EXPECT_TRUE(r.readPixels(w, ht, px));
        return px;
    };
    const std::vector<std::uint8_t> opened = frame(*h.renderer);

    // The same frame again from a renderer with no context yet.
    h.renderer.reset();
    AutoreleasePool::instance().drain();
    h.surface.reset();
    bool askedForContext = false;
    auto late = std::make_unique<GlRenderer>();
    EXPECT_FALSE(late->ready());
    late->openContextAtFirstFrame([&] {
        askedForContext = true;
        SurfaceOptions o;
        o.widthPoints = 64;
        o.heightPoints = 48;
        o.offscreen = true;
        o.resizable = false;
        h.surface = SdlGlSurface::open(o, &h.error);
        return h.surface != nullptr;
    });
    const std::vector<std::uint8_t> lateFrame = frame(*late);
    EXPECT_TRUE(askedForContext);
    EXPECT_TRUE(late->ready());
    EXPECT_TRUE(late->openPendingContext()) << "already open";
    EXPECT_EQ(worst(lateFrame, opened), 0);
    EXPECT_EQ(late->drawCallsLastFrame(), 2u);
    h.renderer = std::move(late);
    EXPECT_LE(worst(drawn(a), drawn(own)), 1);

    // No context to be had: nothing is drawn, nothing breaks.
    auto none = std::make_unique<GlRenderer>();
    none->openContextAtFirstFrame([] { return false; });
    FrameInfo fi;
    fi.windowPoints = h.points;
    fi.contentScaleFactor = 1;
    none->beginFrame(fi);
    none->submit(quad(Rect(3, 2, 40, 30), a));
    none->endFrame();
    EXPECT_FALSE(none->ready());
    EXPECT_EQ(none->drawCallsLastFrame(), 0u);
    EXPECT_FALSE(none->openPendingContext());
}

// --- texture lifetime -------------------------------------------------------

TEST_F(GlRendererTest, TexturesUploadOnceAndAreFreedWithTheTexture) {
    Texture* raw = solidTexture(4, 4, Color4B(9, 9, 9, 255), "lifetime");
    // The explicit retain is the only reference left once the pool is drained, which the count of
    // 1 confirms. The release further down therefore destroys the texture.
    raw->retain();
    AutoreleasePool::instance().drain();
    ASSERT_EQ(raw->referenceCount(), 1u);
    for (int frame = 0; frame < 3; ++frame) {
        h.begin();
        h.renderer->submit(quad(Rect(0, 0, 4, 4), raw));
        h.renderer->submit(quad(Rect(4, 4, 4, 4), raw));
        h.end();
    }
    // The name is copied out first because raw must not be read after its last release.
    const std::uint32_t name = raw->backendHandle;
    ASSERT_NE(name, 0u);
    EXPECT_EQ(h.renderer->liveTextures(), 1u);
    EXPECT_TRUE(glIsTexture(name));

    raw->release();  // the cache dropped it
    // No frame runs between the release and these checks, so the GL name has to go with the
    // texture itself and not at the next draw.
    EXPECT_EQ(h.renderer->liveTextures(), 0u);
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(GlRendererTest, RemovingATextureFromTheCacheFreesItsGlName) {
    files::setContentRoot(PELVAR_RENDER_FIXTURES);
    Texture* tex = TextureCache::instance().addImage("content/images/test/1/map.png");
    ASSERT_NE(tex, nullptr);
    // With the pool drained, the cache is what keeps tex alive, so removing the key can free it.
    AutoreleasePool::instance().drain();
    h.begin();
    h.renderer->submit(quad(Rect(0, 0, 64, 48), tex));
    h.end();
    // A small picture lies in a shared page: the GL name is the page's, and
    // the page goes with its last picture.
    const std::uint32_t name = tex->drawnTexture()->backendHandle;
    ASSERT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));
    // The key must be the same string that addImage was given, content/ prefix included, as the
    // content root is set one folder higher here.
    TextureCache::instance().removeTextureForKey("content/images/test/1/map.png");
    AutoreleasePool::instance().drain();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(h.renderer->liveTextures(), 0u);
}

TEST_F(GlRendererTest, TextureOutlivingTheRendererIsUploadedAgainByTheNextOne) {
    RefPtr<Texture> tex(solidTexture(4, 4, Color4B(0, 200, 0, 255), "survivor"));
    h.begin();
    h.renderer->submit(quad(Rect(0, 0, 64, 48), tex.get()));
    h.end();
    ASSERT_NE(tex->backendHandle, 0u);

    h.renderer = std::make_unique<GlRenderer>();
    ASSERT_TRUE(h.renderer->init());
    EXPECT_EQ(tex->backendHandle, 0u);
    h.begin();
    h.renderer->submit(quad(Rect(0, 0, 64, 48), tex.get()));
    h.end();
    EXPECT_TRUE(near(h.at(10, 10), 0, 200, 0)) << h.at(10, 10);
    EXPECT_TRUE(tex->isDecoded()) << "pixels made in memory are kept: nothing could make them again";
}

TEST_F(GlRendererTest, ContextRecreationUploadsTexturesAgain) {
    RefPtr<Texture> tex(solidTexture(4, 4, Color4B(200, 0, 200, 255), "recreated"));
    h.begin();
    h.renderer->submit(quad(Rect(0, 0, 64, 48), tex.get()));
    h.end();
    h.renderer->contextRecreated();
    // The count drops to 0 although tex is still held: the old names belonged to the lost context.
    // The next submit uploads the pixels again, which the colour check confirms.
    EXPECT_EQ(h.renderer->liveTextures(), 0u);
    h.begin();
    h.renderer->submit(quad(Rect(0, 0, 64, 48), tex.get()));
    h.end();
    EXPECT_EQ(h.renderer->liveTextures(), 1u);
    EXPECT_TRUE(near(h.at(10, 10), 200, 0, 200)) << h.at(10, 10);
}

}  // namespace
}  // namespace eng::test
