/*
 * Checks how font descriptions become usable fonts and how text is mapped to atlas cells. Parsing
 * and layout run on plist values built in memory, so those tests need no files or fixture. The
 * cache tests load real files under the fixture folder and go through singleton caches, which
 * therefore have to be emptied around each test. Refused input is checked twice over: by the empty
 * or false result and by the exact log line naming the file.
 */
#include <gtest/gtest.h>

#include "engine/core/ref.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/resources/plist.h"
#include "engine/resources/sprite_frame.h"
#include "engine/ui/atlas_font.h"
#include "engine/ui/bmfont.h"

namespace eng {
namespace {

// The caches outlive a single test, so they are cleared on both sides of it. Otherwise the checks
// on count() and on load-time log lines would depend on which tests ran earlier.
struct FontFiles : ::testing::Test {
    void SetUp() override {
        files::setContentRoot(UI_FIXTURES_DIR);
        BMFontCache::instance().clear();
        AtlasFontCache::instance().clear();
    }
    void TearDown() override {
        BMFontCache::instance().clear();
        AtlasFontCache::instance().clear();
        TextureCache::instance().removeAllTextures();
        // No frame runs here to drain the pool the textures went through.
        AutoreleasePool::instance().drain();
    }
};

// Builds a complete description with 4 x 6 cells, so that a caller can spoil one field and leave
// the rest valid.
PlistValue atlasPlist(const char* chars, std::int64_t w = 4, std::int64_t h = 6) {
    PlistValue d = PlistValue::makeDict();
    d.set("version", PlistValue::makeInteger(1));
    d.set("textureFilename", PlistValue::makeString("digits.png"));
    d.set("itemWidth", PlistValue::makeInteger(w));
    d.set("itemHeight", PlistValue::makeInteger(h));
    d.set("characters", PlistValue::makeString(chars));
    return d;
}

TEST(AtlasFontParse, CellsFollowAtlasOrderRowsFromTheTop) {
    AtlasFont f;
    ASSERT_TRUE(parseAtlasFont(atlasPlist("0123456789:元"), "fonts/n.plist", f));
    EXPECT_EQ(f.texturePath, "fonts/digits.png");  // relative to the plist's folder
    // Ten digits, the colon and 元 make 12. The count is in characters, not bytes, as 元 takes three
    // bytes in UTF-8.
    EXPECT_EQ(f.characters.size(), 12u);
    // 16-pixel-wide texture: 4 columns of 4.
    EXPECT_EQ(f.cellRect(f.cellOf.at(U'0'), 16), Rect(0, 0, 4, 6));
    // Cell 5 in 4 columns: 5 % 4 = 1 gives x = 4, and 5 / 4 = 1 gives y = 6, measured down from
    // the top.
    EXPECT_EQ(f.cellRect(f.cellOf.at(U'5'), 16), Rect(4, 6, 4, 6));
    EXPECT_EQ(f.cellRect(f.cellOf.at(U':'), 16), Rect(8, 12, 4, 6));
    EXPECT_EQ(f.cellRect(f.cellOf.at(0x5143), 16), Rect(12, 12, 4, 6));
}

TEST(AtlasFontParse, RefusesIncompleteDescriptions) {
    struct Case { const char* name; PlistValue plist; const char* logged; };
    PlistValue noTexture = atlasPlist("01");
    noTexture.set("textureFilename", PlistValue::makeString(""));
    PlistValue noChars = atlasPlist("");
    const Case cases[] = {
        {"not a dictionary", PlistValue::makeArray(), "label atlas bad.plist: not a dictionary"},
        {"no texture", noTexture, "label atlas bad.plist: no textureFilename"},
        {"zero width", atlasPlist("01", 0, 6), "label atlas bad.plist: itemWidth and itemHeight must be positive"},
        {"negative height", atlasPlist("01", 4, -6), "label atlas bad.plist: itemWidth and itemHeight must be positive"},
        {"no characters", noChars, "label atlas bad.plist: no characters"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case. Two cases expect the same message, and a shared capture
        // would let the first one satisfy the second.
        LogCapture logs;
        AtlasFont f;
        EXPECT_FALSE(parseAtlasFont(c.plist, "bad.plist", f)) << c.name;
        EXPECT_TRUE(logs.contains(c.logged)) << c.name;
    }
}

TEST(AtlasFontLayout, SizeCountsDrawnCharactersOnly) {
    AtlasFont f;
    ASSERT_TRUE(parseAtlasFont(atlasPlist("0123456789:元"), "fonts/n.plist", f));
    struct Case { const char* text; std::vector<int> cells; std::size_t missing; };
    const Case cases[] = {
        {"1:20", {1, 10, 2, 0}, 0},
        {"99元", {9, 9, 11}, 0},
        {"", {}, 0},
        {"-5x5", {5, 5}, 2},
    };
    for (const Case& c : cases) {
        AtlasLayout l = layoutAtlas(f, c.text);
        EXPECT_EQ(l.cells, c.cells) << c.text;
        EXPECT_EQ(l.missing.size(), c.missing) << c.text;
        // Missing characters leave no gap: "-5x5" draws two cells and is 8 wide, not 16. The
        // height is one cell whatever the text.
        EXPECT_EQ(l.sizeInPixels, Size(4.0f * c.cells.size(), 6)) << c.text;
    }
}

TEST_F(FontFiles, AtlasFontLoadsOnceWithItsTexture) {
    auto a = AtlasFontCache::instance().font("fonts/digits.plist");
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->texture);
    EXPECT_EQ(a->texture->pixelsWide(), 16);
    // Equal handles mean the second request got the stored font, not a second parse of the same
    // file.
    EXPECT_EQ(AtlasFontCache::instance().font("fonts/digits.plist"), a);
}

TEST_F(FontFiles, AtlasFontContentErrorsNameTheFile) {
    struct Case { const char* path; const char* logged; };
    // The last case parses well and fails only against its picture: 8 x 6 pixels hold two cells of
    // 4 x 6, while its text needs 12.
    const Case cases[] = {
        {"fonts/missing.plist", "label atlas fonts/missing.plist: cannot read the file"},
        {"fonts/nowidth.plist", "label atlas fonts/nowidth.plist: itemWidth and itemHeight must be positive"},
        {"fonts/small.plist",
         "label atlas fonts/small.plist: texture fonts/small.png (8x6) holds fewer than 12 cells of 4x6"},
    };
    for (const Case& c : cases) {
        LogCapture logs;
        EXPECT_FALSE(AtlasFontCache::instance().font(c.path)) << c.path;
        EXPECT_TRUE(logs.contains(c.logged)) << c.path;
    }
}

TEST_F(FontFiles, BMFontLoadsOnceAndDropsGlyphsOutsideItsPage) {
    // The capture has to exist before the load, because the skipped glyph is logged while the font
    // is being read.
    LogCapture logs;
    auto f = BMFontCache::instance().font("fonts/test.fnt");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->pagePath, "fonts/test.png");
    ASSERT_TRUE(f->page);
    // A glyph outside the page costs only itself; the other four stay usable and the font still
    // loads.
    EXPECT_EQ(f->glyphs.size(), 4u);
    EXPECT_EQ(f->glyph(U'Z'), nullptr);
    EXPECT_TRUE(logs.contains("bitmap font fonts/test.fnt: glyph U+005A lies outside its page, skipped"));
    EXPECT_EQ(BMFontCache::instance().font("fonts/test.fnt"), f);
    EXPECT_EQ(BMFontCache::instance().count(), 1u);
}

TEST_F(FontFiles, BMFontWithoutItsFileOrPageIsRefused) {
    LogCapture logs;
    EXPECT_FALSE(BMFontCache::instance().font("fonts/none.fnt"));
    EXPECT_TRUE(logs.contains("bitmap font fonts/none.fnt: cannot read the file"));
    EXPECT_FALSE(BMFontCache::instance().font("fonts/nopage.fnt"));
    EXPECT_TRUE(logs.contains("bitmap font fonts/nopage.fnt: cannot load its page fonts/nothere.png"));
    // Neither failure leaves an entry behind, whether the description or only its page was
    // missing.
    EXPECT_EQ(BMFontCache::instance().count(), 0u);
}

}  // namespace
}  // namespace eng
