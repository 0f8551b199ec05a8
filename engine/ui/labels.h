// Text labels: LabelAtlas (a fixed-cell digit font from a .plist) and
// LabelBMFont (a BMFont .fnt).
//
// Both take UTF-8 text, size themselves to it (content size in points, the
// font's pixels divided by the content scale factor), anchor at their centre
// like sprites, and tint and fade their glyphs with their colour and opacity
// (and with an ancestor's when cascading).  A character the font lacks is
// skipped, takes no room, and is logged once for the text that holds it.
// A font that cannot be read fails the label: create returns nullptr after a
// log line naming the file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/ui/atlas_font.h"
#include "engine/ui/bmfont.h"
#include "engine/ui/glyph_quads.h"

namespace eng {

class LabelAtlas : public Node {
public:
    // plistPath: a label-atlas description, e.g. "fonts/UI_game_complete_level.plist".
    static LabelAtlas* create(const std::string& text, const std::string& plistPath);
    bool init(const std::string& text, const std::string& plistPath);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Characters drawn for the current text.
    std::size_t drawnCount() const { return quads_.size(); }
    const AtlasFont& font() const { return *font_; }

    void draw(const DrawState& state) override;

private:
    void relayout();

    std::shared_ptr<const AtlasFont> font_;
    std::string text_;
    std::vector<GlyphQuad> quads_;
};

class LabelBMFont : public Node {
public:
    // fntPath: a BMFont text file, e.g. "fonts/UI_prompt_word.fnt".  Lines
    // break at '\n' and start at the left edge; the width follows the text.
    static LabelBMFont* create(const std::string& text, const std::string& fntPath);
    bool init(const std::string& text, const std::string& fntPath);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    std::size_t drawnCount() const { return quads_.size(); }
    const BMFont& font() const { return *font_; }
    // The glyphs of the current text as laid out (pixels, label space).
    const BMFontLayout& layout() const { return layout_; }

    void draw(const DrawState& state) override;

private:
    void relayout();

    std::shared_ptr<const BMFont> font_;
    std::string text_;
    BMFontLayout layout_;
    std::vector<GlyphQuad> quads_;
};

}  // namespace eng
