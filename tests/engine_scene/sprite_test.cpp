#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/sprite.h"
#include "scene_fixture.h"

namespace {

using eng::Color4B;
using eng::Rect;
using eng::Size;
using eng::Sprite;
using eng::SpriteFrame;
using eng::Vec2;
using scene_test::SceneTest;

class SpriteTest : public SceneTest {};

// The texel at a quad corner: half a texel from the corner towards the
// middle of the quad's texture area (uc, vc).
Color4B cornerTexel(const eng::Texture& t, float u, float v, float uc, float vc) {
    // A corner lies exactly on the border between texels, where rounding could pick either side.
    // With 6 texels and a quad from 1/6 to 3/6, the low corner moves to 1.5 texels and reads texel
    // 1, the high one moves to 2.5 and reads texel 2.
    auto inward = [](float x, float centre, int size) {
        float step = 0.5f / static_cast<float>(size);
        return x + (centre > x ? step : -step);
    };
    int x = static_cast<int>(std::floor(inward(u, uc, t.pixelsWide()) * static_cast<float>(t.pixelsWide())));
    int y = static_cast<int>(std::floor(inward(v, vc, t.pixelsHigh()) * static_cast<float>(t.pixelsHigh())));
    const auto& p = t.pixels();
    // Pixels are stored row by row, four bytes each.
    std::size_t i = static_cast<std::size_t>((y * t.pixelsWide() + x) * 4);
    return Color4B(p[i], p[i + 1], p[i + 2], p[i + 3]);
}

TEST_F(SpriteTest, QuadCornersShowThePictureUprightForRotatedAndFlippedFrames) {
    // A 2 x 3 picture with four marked corners, stored at (1, 1) of a 6 x 6
    // texture either as is or turned a quarter clockwise.
    const Color4B TL(255, 0, 0, 255), TR(0, 255, 0, 255), BL(0, 0, 255, 255), BR(255, 255, 0, 255);
    struct Case {
        bool rotated, flipX, flipY;
    };
    // Six of the eight combinations; both flips together are tried on the rotated frame only.
    for (const Case c : {Case{false, false, false}, Case{false, true, false}, Case{false, false, true},
                         Case{true, false, false}, Case{true, true, false}, Case{true, true, true}}) {
        // Unmarked pixels stay all zero, so a quad corner that misses its marked pixel matches
        // none of the four colours.
        std::vector<std::uint8_t> px(6 * 6 * 4, 0);
        auto put = [&](int x, int y, Color4B col) {
            std::size_t i = static_cast<std::size_t>((y * 6 + x) * 4);
            px[i] = col.r; px[i + 1] = col.g; px[i + 2] = col.b; px[i + 3] = col.a;
        };
        // Picture pixel (x, y), y down, 2 wide and 3 high.
        auto place = [&](int x, int y, Color4B col) {
            // The top-left pixel (0, 0) goes to (3, 1) and the bottom-left (0, 2) to (1, 1), so
            // the picture's left edge becomes the top edge of the stored block.
            if (c.rotated)
                put(1 + (3 - 1 - y), 1 + x, col);  // turned clockwise: 3 wide, 2 high
            else
                put(1 + x, 1 + y, col);
        };
        place(0, 0, TL);
        place(1, 0, TR);
        place(0, 2, BL);
        place(1, 2, BR);
        auto* tex = eng::Texture::createWithRGBA(6, 6, px, "corners");
        // The rectangle keeps the upright size of 2 x 3 even when the stored block is 3 wide and 2
        // high; the rotated flag says how to read it.
        auto* frame = SpriteFrame::create(tex, Rect(1, 1, 2, 3), c.rotated, Vec2(), Size(2, 3), "corners.png");
        ASSERT_NE(frame, nullptr);
        auto* s = Sprite::createWithSpriteFrame(frame);
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        eng::DrawState st;
        eng::DrawQuad q = s->makeQuad(st);
        // Corner order: bottom-left, bottom-right, top-left, top-right.
        std::array<Color4B, 4> expected = {BL, BR, TL, TR};
        // Swaps left and right within each row, and the next line swaps the two rows. Both
        // together turn BL, BR, TL, TR into TR, TL, BR, BL.
        if (c.flipX) expected = {expected[1], expected[0], expected[3], expected[2]};
        if (c.flipY) expected = {expected[2], expected[3], expected[0], expected[1]};
        // The mean of the four corners is the middle of the texture area in whatever order
        // rotation or flipping leaves them.
        const float uc = (q.v[0].u + q.v[1].u + q.v[2].u + q.v[3].u) / 4;
        const float vc = (q.v[0].v + q.v[1].v + q.v[2].v + q.v[3].v) / 4;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cornerTexel(*tex, q.v[i].u, q.v[i].v, uc, vc), expected[static_cast<std::size_t>(i)])
                << "rotated " << c.rotated << " flipX " << c.flipX << " flipY " << c.flipY << " corner " << i;
        // Upright on screen: the quad is 2 wide and 3 high whatever the storage.
        EXPECT_FLOAT_EQ(q.v[1].pos.x - q.v[0].pos.x, 2);
        EXPECT_FLOAT_EQ(q.v[2].pos.y - q.v[0].pos.y, 3);
    }
}

TEST_F(SpriteTest, TrimmedFrameLandsWhereTheUntrimmedPictureWouldBe) {
    eng::Scene* scene = startScene();
    auto* tex = scene_test::solidTexture(64, 64, "sheet");
    // A 20 x 30 visible part of a 40 x 40 picture, its centre 3 right of and
    // 2 below the picture's centre.
    auto* frame = SpriteFrame::create(tex, Rect(10, 20, 20, 30), false, Vec2(3, -2), Size(40, 40), "trim.png");
    auto* s = Sprite::createWithSpriteFrame(frame);
    // The content size is that of the untrimmed picture, so anchors and layout do not depend on
    // how much was trimmed away.
    EXPECT_EQ(s->contentSize(), Size(40, 40));
    s->setPosition(100, 100);
    scene->addChild(s);
    frames(1);
    auto quads = recorder.findByFrameName("trim.png");
    ASSERT_EQ(quads.size(), 1u);
    // The picture's centre is at (100, 100), so the visible part is centred on (103, 98) and
    // starts at (103 - 10, 98 - 15) = (93, 83). Flipped, the centre is at 97 and the left edge at
    // 87.
    EXPECT_EQ(quads[0]->bounds(), Rect(93, 83, 20, 30));
    EXPECT_EQ(quads[0]->textureName, "sheet");
    // Flipped horizontally the offset mirrors too.
    s->setFlipX(true);
    frames(1);
    EXPECT_EQ(recorder.findByFrameName("trim.png")[0]->bounds(), Rect(87, 83, 20, 30));
}

TEST_F(SpriteTest, PointsFollowTheContentScaleFactor) {
    // Has to be set before the sprites are made, as their sizes in points are worked out from it.
    director().setContentScaleFactor(2);
    auto* tex = scene_test::solidTexture(64, 64, "sheet");
    auto* frame = SpriteFrame::create(tex, Rect(0, 0, 40, 20), false, Vec2(4, 0), Size(48, 20), "hd.png");
    auto* s = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(s->contentSize(), Size(24, 10));
    // In points the offset is 2 and the visible part 20 x 10. Its centre is at 12 + 2 = 14 across,
    // so it starts at 14 - 10 = 4.
    EXPECT_EQ(s->quadRect(), Rect(4, 0, 20, 10));
    // A rectangle of a texture is given in points.
    auto* part = Sprite::createWithTexture(tex, Rect(8, 8, 16, 16));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->displayFrame()->rectInPixels(), Rect(16, 16, 32, 32));
    // 20 + 16 = 36 points is 72 pixels, past the 64 of the texture. Read as pixels, the same
    // rectangle would have fitted.
    EXPECT_EQ(Sprite::createWithTexture(tex, Rect(20, 0, 16, 16)), nullptr);  // outside
}

// Each factory returns null rather than a sprite without a picture, so callers have to check the
// result. The capture only requires that something was logged, not one line per failure.
TEST_F(SpriteTest, FactoriesFailWithoutAnObjectForMissingPicturesAndFrames) {
    eng::LogCapture logs;
    EXPECT_EQ(Sprite::create("images/none/missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_FALSE(logs.lines().empty());
}

TEST_F(SpriteTest, FrameNameSpritesComeFromTheCacheAndDisplayFrameSwapsThePicture) {
    eng::Scene* scene = startScene();
    auto* tex = scene_test::solidTexture(32, 16, "walk");
    auto* f1 = SpriteFrame::create(tex, Rect(0, 0, 16, 16), false, Vec2(), Size(16, 16), "CH1.png");
    auto* f2 = SpriteFrame::create(tex, Rect(16, 0, 16, 16), false, Vec2(), Size(16, 16), "CH2.png");
    eng::SpriteFrameCache::instance().addSpriteFrame(f1, "CH1.png");
    eng::SpriteFrameCache::instance().addSpriteFrame(f2, "CH2.png");
    auto* s = Sprite::createWithSpriteFrameName("CH1.png");
    ASSERT_NE(s, nullptr);
    scene->addChild(s);
    frames(1);
    EXPECT_EQ(recorder.findByFrameName("CH1.png").size(), 1u);
    s->setDisplayFrame(f2);
    EXPECT_TRUE(s->isFrameDisplayed(f2));
    frames(1);
    // The sprite stays the same node; the old frame name vanishes from the very next frame drawn.
    EXPECT_EQ(recorder.findByFrameName("CH1.png").size(), 0u);
    EXPECT_EQ(recorder.findByFrameName("CH2.png").size(), 1u);
    // A whole other picture: the content size follows it.
    s->setTexture(scene_test::solidTexture(30, 12, "images/other.png"));
    // The sprite was 16 x 16 before. A sprite that shows a whole texture is recorded under the
    // texture's name, which is what the search below relies on.
    EXPECT_EQ(s->contentSize(), Size(30, 12));
    frames(1);
    EXPECT_EQ(recorder.findByFrameName("images/other.png").size(), 1u);
    // The cache is a single shared instance, so the names are taken out again to keep them from
    // later tests.
    eng::SpriteFrameCache::instance().removeSpriteFrameByName("CH1.png");
    eng::SpriteFrameCache::instance().removeSpriteFrameByName("CH2.png");
}

// The recorder names each quad's picture and frame as they were when it
// was drawn, after the sprites, frames and textures are gone, and when the
// textures of neighbouring quads alternate.
TEST_F(SpriteTest, RecordedQuadsKeepTheirNamesAfterWhatDrewThemIsGone) {
    eng::Scene* scene = startScene();
    auto* a = scene_test::solidTexture(8, 8, "images/a_picture_with_a_long_name.png");
    auto* b = scene_test::solidTexture(8, 8, "images/b.png");
    const char* expected[][2] = {{"images/a_picture_with_a_long_name.png", "a frame named at some length.png"},
                                 {"images/b.png", "b1"},
                                 {"images/a_picture_with_a_long_name.png", ""},
                                 {"images/b.png", "b2"}};
    std::vector<Sprite*> sprites;
    for (const auto& e : expected) {
        eng::Texture* tex = e[0][7] == 'a' ? a : b;
        Sprite* s = e[1][0] ? Sprite::createWithSpriteFrame(SpriteFrame::create(
                                  tex, Rect(0, 0, 8, 8), false, Vec2(), Size(8, 8), e[1]))
                            : Sprite::createWithTexture(tex);
        scene->addChild(s);
        sprites.push_back(s);
    }
    frames(1);
    for (Sprite* s : sprites) s->removeFromParent();
    eng::AutoreleasePool::instance().drain();  // sprites, frames and textures freed
    ASSERT_EQ(recorder.quadCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const eng::RecordedQuad& q = recorder.quads()[i];
        EXPECT_EQ(q.textureName, expected[i][0]) << i;
        EXPECT_EQ(q.textureFile, expected[i][0]) << i;
        EXPECT_EQ(q.quad.frameName, expected[i][1]) << i;
    }
    EXPECT_EQ(recorder.indexOfFrame("b2"), 3);
    EXPECT_EQ(recorder.findByTextureName("images/b.png").size(), 2u);
    EXPECT_EQ(recorder.drawCallsLastFrame(), 4u);
}

TEST_F(SpriteTest, BatchTakesOnlySpritesOfItsTextureAndTheyDrawInOneCall) {
    eng::Scene* scene = startScene();
    auto* tex = scene_test::solidTexture(8, 8, "batch");
    auto* other = scene_test::solidTexture(8, 8, "other");
    auto* batch = eng::SpriteBatchNode::createWithTexture(tex);
    scene->addChild(batch);
    for (int i = 0; i < 5; ++i) batch->addChild(Sprite::createWithTexture(tex));
    // Starts after the five accepted sprites, so the two lines counted below belong to the two
    // refused children: a sprite of another texture and a node that is no sprite.
    eng::LogCapture logs;
    batch->addChild(Sprite::createWithTexture(other));
    batch->addChild(eng::Node::create());
    EXPECT_EQ(batch->childrenCount(), 5u);
    EXPECT_EQ(logs.lines().size(), 2u);
    frames(1);
    EXPECT_EQ(recorder.quadCount(), 5u);
    // Five quads but one call, since the children share the batch's texture.
    EXPECT_EQ(recorder.drawCallsLastFrame(), 1u);
}

// Only quads that reach into the window are handed to the renderer; the
// test is made on the world bounds, so a parent's move, scale or turn
// counts, and a quad touching the edge still draws.
TEST_F(SpriteTest, QuadsWhollyOutsideTheWindowAreNotSubmitted) {
    struct Case {
        const char* what;
        Vec2 position;  // of the 20 x 10 sprite's centre, in its parent
        float parentScale, parentTurn;
        Vec2 parentPosition;
        bool drawn;
    };
    const Case cases[] = {
        {"inside", {480, 320}, 1, 0, {0, 0}, true},
        {"half off the left", {0, 320}, 1, 0, {0, 0}, true},
        {"touching the left edge", {-10, 320}, 1, 0, {0, 0}, true},
        {"just past the left edge", {-10.5f, 320}, 1, 0, {0, 0}, false},
        {"past the right edge", {971, 320}, 1, 0, {0, 0}, false},
        {"touching the top edge", {480, 645}, 1, 0, {0, 0}, true},
        {"past the top edge", {480, 646}, 1, 0, {0, 0}, false},
        {"below the bottom", {480, -6}, 1, 0, {0, 0}, false},
        {"off the window, brought in by the parent", {1500, 320}, 1, 0, {-1000, 0}, true},
        {"inside the parent, moved out by it", {480, 320}, 1, 0, {0, 700}, false},
        {"off the window, scaled in by the parent", {1200, 600}, 0.5f, 0, {0, 0}, true},
        {"turned into the window by the parent", {-300, 320}, 1, 180, {480, 320}, true},
        {"turned out of the window by the parent", {0, 400}, 1, 180, {480, 320}, false},
        {"a quarter turn keeps it in", {0, 400}, 1, 90, {480, 320}, true},
        {"a quarter turn takes it out", {0, 700}, 1, 90, {480, 320}, false},
    };
    eng::Scene* scene = startScene();
    auto* tex = scene_test::solidTexture(20, 10, "box");
    std::vector<const Sprite*> sprites;
    for (const Case& c : cases) {
        auto* parent = eng::Node::create();
        parent->setPosition(c.parentPosition);
        parent->setScale(c.parentScale);
        parent->setRotation(c.parentTurn);
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(c.position);
        parent->addChild(s);
        scene->addChild(parent);
        sprites.push_back(s);
    }
    frames(1);
    int lastIndex = -1;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int index = recorder.indexOfNode(sprites[i]);
        EXPECT_EQ(index >= 0, cases[i].drawn) << cases[i].what;
        if (index < 0) continue;
        EXPECT_GT(index, lastIndex) << cases[i].what << ": draw order kept";
        lastIndex = index;
    }
    EXPECT_EQ(recorder.drawCallsLastFrame(), 1u);
}

TEST_F(SpriteTest, ColourLayerDrawsOneColourQuadOfItsSize) {
    eng::Scene* scene = startScene();
    auto* layer = eng::LayerColor::create(Color4B(10, 20, 30, 40), 200, 100);
    layer->setPosition(5, 6);
    scene->addChild(layer);
    frames(1);
    ASSERT_EQ(recorder.quadCount(), 1u);
    const auto& q = recorder.quads()[0];
    EXPECT_EQ(q.quad.texture, nullptr);
    // The position is the lower-left corner, as a layer's anchor is (0, 0).
    EXPECT_EQ(q.bounds(), Rect(5, 6, 200, 100));
    EXPECT_EQ(q.color(), Color4B(10, 20, 30, 40));
    // Opacity replaces only the alpha of 40; the red, green and blue values stay.
    layer->setOpacity(0);
    EXPECT_EQ(layer->color4B(), Color4B(10, 20, 30, 0));
}

}  // namespace
