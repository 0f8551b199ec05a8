/*
 * Both label kinds take a shared font from its cache, lay the text out in font pixels, scale the
 * result to points and keep it as quads that draw submits each time. That work happens in
 * relayout, run by init and again when setString brings a different text. init must succeed before
 * anything else is used, because relayout and draw dereference font_ unchecked; create ensures
 * this by returning only initialised labels.
 */
#include "engine/ui/labels.h"

#include "engine/core/display.h"
#include "engine/core/log.h"
#include "engine/resources/texture.h"
#include "engine/ui/utf8.h"

namespace eng {
namespace {

// Points per pixel of the font's own picture: a high-resolution font has
// every cell, glyph and metric doubled and lays text out at the same size.
float pointsPerPixel(const Texture* texture) {
    // A picture with 2 pixels per point gives 0.5, so a 64-pixel cell is laid out 32 points wide.
    // Without a texture the display's scale stands in, and a factor that is not positive falls
    // back to 1.
    const float f = texture ? texture->pixelsPerPoint() : display::contentScaleFactor();
    return f > 0 ? 1.0f / f : 1.0f;
}

std::string joined(const std::vector<char32_t>& cps) {
    std::string out;
    for (char32_t c : cps) out += utf8::encode(c);
    return out;
}

}  // namespace

// --- LabelAtlas ----------------------------------------------------------------

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& plistPath) {
    auto* label = new (std::nothrow) LabelAtlas();
    // On success the label goes to the autorelease pool, so a caller that keeps it must retain it
    // or add it to a parent. On failure it is deleted here; deleting null after a failed
    // allocation does nothing.
    if (label && label->init(text, plistPath)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelAtlas::init(const std::string& text, const std::string& plistPath) {
    if (!Node::init()) return false;
    font_ = AtlasFontCache::instance().font(plistPath);
    if (!font_) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    relayout();
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    // An unchanged text keeps its quads, and its missing characters are not logged again.
    if (text == text_) return;
    text_ = text;
    relayout();
}

void LabelAtlas::relayout() {
    const AtlasLayout l = layoutAtlas(*font_, text_);
    if (!l.missing.empty()) {
        log("label atlas %s: \"%s\" not in the atlas, skipped (text \"%s\")", font_->path.c_str(),
            joined(l.missing).c_str(), text_.c_str());
    }
    const float k = pointsPerPixel(font_->texture.get());
    const float w = static_cast<float>(font_->itemWidth) * k;
    const float h = static_cast<float>(font_->itemHeight) * k;
    quads_.clear();
    quads_.reserve(l.cells.size());
    const Texture& tex = *font_->texture;
    // i counts drawn cells rather than characters of the text, so skipped characters leave no gap.
    // The source rectangle stays in pixels, as glyphQuad divides by the texture's pixel size; only
    // the destination is in points.
    for (std::size_t i = 0; i < l.cells.size(); ++i) {
        const Rect src = font_->cellRect(l.cells[i], tex.pixelsWide());
        quads_.push_back(ui::glyphQuad(tex, src, Rect(static_cast<float>(i) * w, 0, w, h)));
    }
    setContentSize(Size(l.sizeInPixels.width * k, l.sizeInPixels.height * k));
}

void LabelAtlas::draw(const DrawState& state) {
    // Colour and opacity are worked out at draw time and are not stored in the quads, so a tint or
    // fade needs no relayout.
    ui::drawGlyphQuads(*this, state, font_->texture.get(), effectiveColor(state), effectiveOpacity(state), quads_);
}

// --- LabelBMFont ---------------------------------------------------------------

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntPath) {
    auto* label = new (std::nothrow) LabelBMFont();
    if (label && label->init(text, fntPath)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelBMFont::init(const std::string& text, const std::string& fntPath) {
    if (!Node::init()) return false;
    font_ = BMFontCache::instance().font(fntPath);
    if (!font_) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    relayout();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void LabelBMFont::relayout() {
    // Kept as a member in pixels because layout() hands it out; the quads below are its scaled
    // copy.
    layout_ = layoutBMFont(*font_, text_);
    if (!layout_.missing.empty()) {
        log("bitmap font %s: \"%s\" missing, skipped (text \"%s\")", font_->path.c_str(),
            joined(layout_.missing).c_str(), text_.c_str());
    }
    const float k = pointsPerPixel(font_->page.get());
    quads_.clear();
    quads_.reserve(layout_.glyphs.size());
    const Texture& tex = *font_->page;
    for (const PlacedGlyph& g : layout_.glyphs) {
        const Rect dst(g.origin.x * k, g.origin.y * k, g.size.width * k, g.size.height * k);
        quads_.push_back(ui::glyphQuad(tex, g.rectInPixels, dst));
    }
    // The size comes from pen advances and line heights, not from the quads' bounds, so a glyph
    // whose offsets push it outward can reach past the content box. drawnCount() can also be lower
    // than the number of characters, as spaces without area have no quad.
    setContentSize(Size(layout_.sizeInPixels.width * k, layout_.sizeInPixels.height * k));
}

void LabelBMFont::draw(const DrawState& state) {
    ui::drawGlyphQuads(*this, state, font_->page.get(), effectiveColor(state), effectiveOpacity(state), quads_);
}

}  // namespace eng
