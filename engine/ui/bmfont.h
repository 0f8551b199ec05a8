// BMFont text fonts (.fnt + one page .png) and their line layout.
//
// Contract: a font is parsed once per path and shared by every label that
// uses it (BMFontCache).  Parsing never throws; a file that cannot be read or
// lacks what a layout needs (a positive lineHeight, page 0) is refused with
// one log line naming the file.  Lines of the file that are not understood
// are ignored, so fonts written by newer tools still load.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/resources/texture.h"

namespace eng {

struct BMFontGlyph {
    char32_t id = 0;
    Rect rectInPixels;  // in the page, top-left origin
    int xOffset = 0;    // from the pen to the glyph's left edge
    int yOffset = 0;    // from the line's top down to the glyph's top edge
    int xAdvance = 0;   // pen movement after the glyph
};

struct BMFont {
    std::string path;      // the .fnt as the game named it
    std::string pagePath;  // page 0, relative to the .fnt's folder
    int lineHeight = 0;
    int base = 0;
    std::unordered_map<char32_t, BMFontGlyph> glyphs;
    std::map<std::pair<char32_t, char32_t>, int> kernings;
    RefPtr<Texture> page;  // null when parsed without loading the page

    const BMFontGlyph* glyph(char32_t cp) const;
    int kerning(char32_t first, char32_t second) const;
};

// Parses .fnt text.  `name` names the file in the log line on failure.
// Does not load the page texture.
bool parseBMFont(const std::string& text, const std::string& name, BMFont& out);

// One glyph of a laid-out text, in pixels of the label's own space: origin
// at the lower left of the text block, y up.
struct PlacedGlyph {
    char32_t id = 0;
    Rect rectInPixels;  // source rectangle in the page, top-left origin
    Vec2 origin;        // lower-left corner of the glyph quad
    Size size;
};

struct BMFontLayout {
    std::vector<PlacedGlyph> glyphs;
    Size sizeInPixels;              // widest line's advance sum x lines * lineHeight
    std::vector<char32_t> missing;  // characters the font lacks, each once, in text order
};

// Lays out UTF-8 text: lines break at '\n', every line starts at x = 0 and
// line i has its top i * lineHeight below the block's top.  Characters the
// font lacks take no room.  An empty text is one empty line.
BMFontLayout layoutBMFont(const BMFont& font, const std::string& utf8Text);

class BMFontCache {
public:
    static BMFontCache& instance();
    // The parsed font with its page loaded; nullptr (logged) on failure.
    // Failures are not cached, so a font written later can still load.
    std::shared_ptr<const BMFont> font(const std::string& fntPath);
    void remove(const std::string& fntPath);
    void clear();
    std::size_t count() const { return fonts_.size(); }

private:
    std::map<std::string, std::shared_ptr<const BMFont>> fonts_;
};

}  // namespace eng
