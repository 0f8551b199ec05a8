/*
 * Checks the bitmap font reader, the text layout and the UTF-8 decoder against numbers worked out
 * by hand. parseBMFont turns a text description into a BMFont with metrics, glyphs and kernings,
 * and layoutBMFont uses that to place glyphs, size the block and list the characters the font
 * lacks. Broken input is part of the contract: a font without usable basics is refused, a bad
 * glyph line is skipped, and both leave a log line. Damaged copies of a good font are sent through
 * both steps as well.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/bmfont.h"
#include "engine/ui/utf8.h"

namespace eng {
namespace {

// lineHeight 30; 'A' 10 wide advancing 12, 'B' 8 wide advancing 9 with a
// 2-pixel yoffset, 你 (U+4F60) 24 wide advancing 25; kerning A->B of -2.
const char* kFont =
    "info face=\"test font\" size=24 bold=0 italic=0 charset=\"\" unicode=1\r\n"
    "common lineHeight=30 base=24 scaleW=64 scaleH=64 pages=1 packed=0\r\n"
    "page id=0 file=\"test.png\"\r\n"
    "chars count=4\r\n"
    "char id=65 x=0 y=0 width=10 height=20 xoffset=1 yoffset=4 xadvance=12 page=0 chnl=15\r\n"
    "char xadvance=9 id=66 x=10 y=0 width=8 height=20 xoffset=0 yoffset=2 page=0 chnl=15\r\n"
    "char id=20320 x=0 y=20 width=24 height=24 xoffset=0 yoffset=3 xadvance=25 page=0 chnl=15\r\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=66 amount=-2\r\n"
    "somefutureline key=value\r\n";

// Uses EXPECT because a fatal ASSERT can only stand in a function that returns void.
BMFont parsed() {
    BMFont f;
    EXPECT_TRUE(parseBMFont(kFont, "fonts/test.fnt", f));
    return f;
}

TEST(BMFontParse, ReadsCommonPageGlyphsAndKernings) {
    BMFont f = parsed();
    EXPECT_EQ(f.lineHeight, 30);
    EXPECT_EQ(f.base, 24);
    // The page name stays as written in the font; the folder of the path given to the parser is
    // not put in front.
    EXPECT_EQ(f.pagePath, "test.png");
    ASSERT_EQ(f.glyphs.size(), 4u);
    const BMFontGlyph* b = f.glyph(U'B');
    ASSERT_NE(b, nullptr);  // keys in any order
    EXPECT_EQ(b->rectInPixels, Rect(10, 0, 8, 20));
    EXPECT_EQ(b->xAdvance, 9);
    EXPECT_EQ(b->yOffset, 2);
    ASSERT_NE(f.glyph(0x4F60), nullptr);
    EXPECT_EQ(f.kerning(U'A', U'B'), -2);
    // A kerning pair has a direction: only A before B is listed, so the reverse gives 0.
    EXPECT_EQ(f.kerning(U'B', U'A'), 0);
}

TEST(BMFontParse, RefusesFontsALayoutCannotUse) {
    struct Case { const char* name; const char* text; const char* logged; };
    // A missing common line and an empty text end with the same message as lineHeight=0, because
    // no positive height was read. The value 3x is refused as a whole and not read as 3.
    const Case cases[] = {
        {"no common", "page id=0 file=\"a.png\"\n", "bitmap font bad.fnt: no positive lineHeight"},
        {"zero line height", "common lineHeight=0 base=0\npage id=0 file=\"a.png\"\n",
         "bitmap font bad.fnt: no positive lineHeight"},
        {"no page", "common lineHeight=30 base=24\n", "bitmap font bad.fnt: no page 0"},
        {"bad number", "common lineHeight=3x base=24\npage id=0 file=\"a.png\"\n",
         "bitmap font bad.fnt: bad common line 1"},
        {"empty", "", "bitmap font bad.fnt: no positive lineHeight"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a message from an earlier case cannot satisfy the check.
        LogCapture logs;
        BMFont f;
        EXPECT_FALSE(parseBMFont(c.text, "bad.fnt", f)) << c.name;
        EXPECT_TRUE(logs.contains(c.logged)) << c.name;
    }
}

TEST(BMFontParse, SkipsBrokenCharLinesAndOtherPagesButKeepsTheRest) {
    LogCapture logs;
    BMFont f;
    ASSERT_TRUE(parseBMFont("common lineHeight=30 base=24\npage id=0 file=\"a.png\"\n"
                            "char id=65 x=0 y=0 width=-3 height=4 xadvance=5\n"
                            "char id=66 x=0 y=0 width=3 height=4 xadvance=5 page=1\n"
                            "char id=67 x=0 y=0 width=3 height=4 xadvance=zz\n"
                            "char id=68 x=0 y=0 width=3 height=4 xadvance=5\n",
                            "f.fnt", f));
    EXPECT_EQ(f.glyphs.size(), 1u);
    EXPECT_NE(f.glyph(U'D'), nullptr);
    EXPECT_TRUE(logs.contains("bitmap font f.fnt: bad char line 3 skipped"));
    EXPECT_TRUE(logs.contains("bitmap font f.fnt: glyphs on pages other than 0 skipped (line 4)"));
    EXPECT_TRUE(logs.contains("bitmap font f.fnt: bad char line 5 skipped"));
}

TEST(BMFontLayout, TwoLinesPlaceGlyphsFromTheTopAndSizeTheBlock) {
    BMFont f = parsed();
    // Line 0: "AB" with kerning; line 1: "你A".
    BMFontLayout l = layoutBMFont(f, "AB\n你A");
    ASSERT_EQ(l.glyphs.size(), 4u);
    EXPECT_TRUE(l.missing.empty());
    // Widest line: line 1 = 25 + 12 = 37; line 0 = 12 - 2 + 9 = 19.
    EXPECT_EQ(l.sizeInPixels, Size(37, 60));

    // y is measured up from the block's bottom: bottom = 60 - (top of line + yoffset + height).
    const PlacedGlyph& a0 = l.glyphs[0];
    EXPECT_EQ(a0.id, U'A');
    // The pen is at 0 and A has an xoffset of 1, which gives (1, 36).
    EXPECT_EQ(a0.origin, Vec2(1, 60 - (0 + 4 + 20)));
    EXPECT_EQ(a0.rectInPixels, Rect(0, 0, 10, 20));
    const PlacedGlyph& b0 = l.glyphs[1];
    // A advances the pen to 12, the kerning takes 2 back and B has no xoffset, which gives (10,
    // 38).
    EXPECT_EQ(b0.origin, Vec2(12 - 2 + 0, 60 - (0 + 2 + 20)));
    const PlacedGlyph& ni = l.glyphs[2];
    EXPECT_EQ(ni.id, char32_t(0x4F60));
    // The second line starts 30 below the top, so y is 60 - 57 = 3.
    EXPECT_EQ(ni.origin, Vec2(0, 60 - (30 + 3 + 24)));  // second line starts again at x = 0
    EXPECT_EQ(ni.size, Size(24, 24));
    const PlacedGlyph& a1 = l.glyphs[3];
    // The glyph before it advances 25 and no kerning applies to this pair, which gives (26, 6).
    EXPECT_EQ(a1.origin, Vec2(25 + 1, 60 - (30 + 4 + 20)));
}

TEST(BMFontLayout, MissingCharactersTakeNoRoomAndAreListedOnce) {
    BMFont f = parsed();
    BMFontLayout l = layoutBMFont(f, "AzAz好");
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_EQ(l.glyphs[1].origin.x, 12 + 1);  // z took no room
    // Only the two A glyphs count: 12 + 12 = 24 wide, and one line high.
    EXPECT_EQ(l.sizeInPixels, Size(24, 30));
    ASSERT_EQ(l.missing.size(), 2u);
    EXPECT_EQ(l.missing[0], U'z');
    EXPECT_EQ(l.missing[1], char32_t(0x597D));
}

TEST(BMFontLayout, EmptyLinesCountAndBlankGlyphsOnlyAdvance) {
    BMFont f = parsed();
    struct Case { const char* text; Size size; std::size_t quads; };
    // A text has one line more than it has newlines, so the empty text is still 30 high and two
    // newlines make 90. The width of "A A" is 12 + 6 + 12 = 30; the last case takes the wider of
    // 12 and 9.
    const Case cases[] = {
        {"", Size(0, 30), 0},
        {"\n", Size(0, 60), 0},
        {"A A", Size(30, 30), 2},   // the space has no quad but advances 6
        {"A\n\nB", Size(12, 90), 2},
    };
    for (const Case& c : cases) {
        BMFontLayout l = layoutBMFont(f, c.text);
        EXPECT_EQ(l.sizeInPixels, c.size) << c.text;
        EXPECT_EQ(l.glyphs.size(), c.quads) << c.text;
    }
}

TEST(BMFontParse, MangledFilesNeverBreakTheReaderOrTheLayout) {
    // Every prefix of a good file, and the file with each byte in turn
    // replaced by characters that upset a tokenizer.
    const std::string good = kFont;
    std::vector<std::string> inputs;
    // Takes prefix lengths in steps of 7; the next loop takes byte positions in steps of 5, with
    // five replacements at each.
    for (std::size_t n = 0; n <= good.size(); n += 7) inputs.push_back(good.substr(0, n));
    for (std::size_t i = 0; i < good.size(); i += 5) {
        for (char c : {'=', '"', '\n', '-', '\0'}) {
            // Starts from the good text every time, so exactly one position is overwritten in each
            // input.
            std::string s = good;
            s[i] = c;
            inputs.push_back(s);
        }
    }
    LogCapture quiet;
    for (const std::string& in : inputs) {
        BMFont f;
        // Refusing a damaged font is a valid result. A font that is accepted must have a positive
        // line height and no negative glyph sizes, since the layout relies on them.
        if (!parseBMFont(in, "m.fnt", f)) continue;
        EXPECT_GT(f.lineHeight, 0);
        for (const auto& g : f.glyphs) {
            EXPECT_GE(g.second.rectInPixels.size.width, 0);
            EXPECT_GE(g.second.rectInPixels.size.height, 0);
        }
        // The byte 0xff never occurs in UTF-8, so the layout gets malformed text together with a
        // possibly incomplete font.
        BMFontLayout l = layoutBMFont(f, "AB\n你 A\xff");
        EXPECT_GE(l.sizeInPixels.height, static_cast<float>(f.lineHeight));
    }
}

TEST(Utf8, DecodesAndReplacesMalformedSequences) {
    EXPECT_EQ(utf8::decode("a:元"), (std::vector<char32_t>{U'a', U':', 0x5143}));
    EXPECT_EQ(utf8::decode("\xF0\x9F\x98\x80"), (std::vector<char32_t>{0x1F600}));
    // Truncated, overlong, stray continuation, surrogate.
    EXPECT_EQ(utf8::decode("\xE5\x85"), (std::vector<char32_t>{utf8::kReplacement}));
    // A malformed sequence gives one replacement and not one for each byte: two bytes here, three
    // in the surrogate case below.
    EXPECT_EQ(utf8::decode("\xC0\xAF"), (std::vector<char32_t>{utf8::kReplacement}));
    // Decoding resumes right after the stray byte, so the z is kept.
    EXPECT_EQ(utf8::decode("\x80z"), (std::vector<char32_t>{utf8::kReplacement, U'z'}));
    EXPECT_EQ(utf8::decode("\xED\xA0\x80"), (std::vector<char32_t>{utf8::kReplacement}));
    EXPECT_EQ(utf8::encode(0x5143), "元");
}

}  // namespace
}  // namespace eng
