/*
 * Checks the two label types from creation to the quads they draw. A label is created from a text
 * and a font file, added to the fixture's scene and drawn by frame(), after which the recorder
 * gives back the quads belonging to that node. Sizes can be read straight after create() or
 * setString(), while quads need a frame first. Expected positions are in points with y upwards,
 * whereas texture coordinates run down from the top of the picture.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/labels.h"
#include "ui_fixture.h"

namespace eng {
namespace {

using LabelTest = testing::UiScene;

TEST_F(LabelTest, AtlasLabelSizesToItsTextAndDrawsEachCell) {
    LabelAtlas* label = LabelAtlas::create("1:2元", "fonts/digits.plist");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->contentSize(), Size(16, 6));
    label->setAnchorPoint(Vec2(0, 1));
    label->setPosition(Vec2(50, 100));
    scene->addChild(label);
    frame();
    auto quads = recorder.findByNode(label);
    ASSERT_EQ(quads.size(), 4u);
    // Anchor (0, 1): the top-left corner at (50, 100); cells 4 wide.
    EXPECT_EQ(quads[0]->bounds(), Rect(50, 94, 4, 6));
    // The fourth cell starts at 50 + 3 * 4 = 62, and its bottom is 100 - 6 = 94.
    EXPECT_EQ(quads[3]->bounds(), Rect(62, 94, 4, 6));
    EXPECT_EQ(quads[0]->textureName, "fonts/digits.png");
    // ':' is cell 10: column 2, row 2 of the 16 x 18 picture.
    const QuadVertex& topLeft = quads[1]->quad.v[2];
    // Vertex 2 is the top-left corner: column 2 starts at pixel 8 of 16, and row 2 at pixel 12 of
    // 18.
    EXPECT_FLOAT_EQ(topLeft.u, 8.0f / 16.0f);
    EXPECT_FLOAT_EQ(topLeft.v, 12.0f / 18.0f);
    // 元 is cell 11.
    EXPECT_FLOAT_EQ(quads[3]->quad.v[3].u, 1.0f);

    label->setString("20");
    EXPECT_EQ(label->contentSize(), Size(8, 6));
    frame();
    // The size changed at once with setString(), and the next frame draws two quads, with none
    // left over from the longer text.
    EXPECT_EQ(recorder.findByNode(label).size(), 2u);
}

TEST_F(LabelTest, AtlasCharacterMissingFromTheAtlasIsSkippedAndLoggedOnce) {
    LogCapture logs;
    LabelAtlas* label = LabelAtlas::create("-5x5-", "fonts/digits.plist");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->contentSize(), Size(8, 6));
    EXPECT_EQ(label->drawnCount(), 2u);
    // The message lists each missing character once, in order of first appearance, so the second
    // '-' adds nothing. The width of 8 comes from the two fives alone.
    EXPECT_EQ(logs.count("label atlas fonts/digits.plist: \"-x\" not in the atlas, skipped (text \"-5x5-\")"), 1u);
    label->setString("-5x5-");  // the same text again logs nothing more
    EXPECT_EQ(logs.lines().size(), 1u);
}

// A label is not created without its font. small.plist can be read but is refused because its
// texture has too few cells; the other two files do not exist.
TEST_F(LabelTest, LabelsFailWithoutTheirFont) {
    LogCapture logs;
    EXPECT_EQ(LabelAtlas::create("1", "fonts/small.plist"), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "fonts/absent.plist"), nullptr);
    EXPECT_EQ(LabelBMFont::create("A", "fonts/absent.fnt"), nullptr);
    EXPECT_TRUE(logs.contains("label atlas fonts/absent.plist: cannot read the file"));
    EXPECT_TRUE(logs.contains("bitmap font fonts/absent.fnt: cannot read the file"));
}

TEST_F(LabelTest, BitmapLabelLaysOutTwoLinesFromTheTop) {
    LabelBMFont* label = LabelBMFont::create("AB\n你", "fonts/test.fnt");
    ASSERT_NE(label, nullptr);
    // Widest line: A 12 + B 9 = 21; second line 25.  Two lines of 30.
    EXPECT_EQ(label->contentSize(), Size(25, 60));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(200, 300));
    scene->addChild(label);
    frame();
    auto quads = recorder.findByNode(label);
    // The line break takes no quad, so four characters give three.
    ASSERT_EQ(quads.size(), 3u);
    // The label's bottom is at y = 300 and it is 60 high, which puts the top of the first line at
    // 360.
    EXPECT_EQ(quads[0]->textureName, "fonts/test.png");
    // A: xoffset 1, yoffset 4, 10 x 20, on the first line (top at y = 360).
    EXPECT_EQ(quads[0]->bounds(), Rect(201, 360 - 4 - 20, 10, 20));
    // B: pen 12, yoffset 2, 8 x 20.
    EXPECT_EQ(quads[1]->bounds(), Rect(212, 360 - 2 - 20, 8, 20));
    // 你 starts the second line at x = 0, top 30 lower, yoffset 3.
    EXPECT_EQ(quads[2]->bounds(), Rect(200, 330 - 3 - 24, 24, 24));
    // Its picture is the glyph rectangle (0, 20, 24, 24) of the 64 x 64 page.
    EXPECT_FLOAT_EQ(quads[2]->quad.v[2].v, 20.0f / 64.0f);
    // Vertex 1 lies on the right edge, and the glyph spans pixels 0 to 24 of the page's 64.
    EXPECT_FLOAT_EQ(quads[2]->quad.v[1].u, 24.0f / 64.0f);
}

TEST_F(LabelTest, BitmapLabelSkipsMissingGlyphsAndSharesTheFont) {
    LogCapture logs;
    LabelBMFont* a = LabelBMFont::create("A好A", "fonts/test.fnt");
    LabelBMFont* b = LabelBMFont::create("B", "fonts/test.fnt");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Two A's advance 12 each. The missing character between them advances nothing, so the second
    // A follows directly.
    EXPECT_EQ(a->contentSize(), Size(24, 30));
    EXPECT_EQ(a->drawnCount(), 2u);
    EXPECT_TRUE(logs.contains("bitmap font fonts/test.fnt: \"好\" missing, skipped (text \"A好A\")"));
    // Comparing addresses shows that both labels use one font object, not two equal copies.
    EXPECT_EQ(&a->font(), &b->font());
    EXPECT_EQ(BMFontCache::instance().count(), 1u);
    a->setString("");
    EXPECT_EQ(a->contentSize(), Size(0, 30));
    EXPECT_EQ(a->drawnCount(), 0u);
}

TEST_F(LabelTest, ColourAndOpacityTintTheGlyphsAndCascadeFromParents) {
    LabelBMFont* bm = LabelBMFont::create("A", "fonts/test.fnt");
    LabelAtlas* at = LabelAtlas::create("1", "fonts/digits.plist");
    // Both pointers are checked before either label is touched, since create() returns null on
    // failure.
    ASSERT_TRUE(bm && at);
    bm->setColor(Color3B(255, 0, 0));
    bm->setOpacity(128);
    Node* fader = Node::create();
    // The atlas label never sets an opacity of its own, so the 51 found in its quad can only have
    // come down from this parent.
    fader->setCascadeOpacityEnabled(true);
    fader->setOpacity(51);
    fader->addChild(at);
    scene->addChild(bm);
    scene->addChild(fader);
    frame();
    auto q = recorder.findByNode(bm);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]->color(), Color4B(255, 0, 0, 128));
    auto qa = recorder.findByNode(at);
    ASSERT_EQ(qa.size(), 1u);
    EXPECT_EQ(qa[0]->opacity(), 51);
}

TEST_F(LabelTest, GlyphsUnderAClippingParentCarryItsClip) {
    Node* window = Node::create();
    window->setContentSize(Size(30, 20));
    window->setPosition(Vec2(10, 10));
    window->setClipsChildren(true);
    LabelAtlas* at = LabelAtlas::create("12", "fonts/digits.plist");
    LabelBMFont* bm = LabelBMFont::create("AB", "fonts/test.fnt");
    ASSERT_TRUE(at && bm);
    window->addChild(at);
    window->addChild(bm);
    scene->addChild(window);
    frame();
    for (const Node* label : {static_cast<Node*>(at), static_cast<Node*>(bm)}) {
        auto quads = recorder.findByNode(label);
        ASSERT_EQ(quads.size(), 2u);
        for (const RecordedQuad* q : quads) {
            EXPECT_TRUE(q->quad.clipped);
            // The clip is the window's rectangle in world points, its position plus its size. Each
            // glyph carries it whole, even in the atlas label, which is smaller than the window.
            EXPECT_EQ(q->quad.clip, Rect(10, 10, 30, 20));
        }
    }
}

TEST_F(LabelTest, SizesAreInPointsAtAContentScaleFactorOfTwo) {
    Director::instance().setContentScaleFactor(2);
    LabelAtlas* at = LabelAtlas::create("12", "fonts/digits.plist");
    LabelBMFont* bm = LabelBMFont::create("A\nA", "fonts/test.fnt");
    ASSERT_TRUE(at && bm);
    // Pixel sizes are halved: two cells of 4 x 6 are 8 x 6 pixels, hence 4 x 3 points. For the
    // bitmap label, 12 x 60 pixels give 6 x 30.
    EXPECT_EQ(at->contentSize(), Size(4, 3));
    EXPECT_EQ(bm->contentSize(), Size(6, 30));
}

}  // namespace
}  // namespace eng
