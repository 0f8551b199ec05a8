#include "game/play/hud_label.h"

#include "engine/core/display.h"
#include "engine/scene/sprite.h"

HudLabel* HudLabel::create(const std::string& text, const std::string& fontPlist) {
    return eng::createAutoreleased<HudLabel>(text, fontPlist);
}

bool HudLabel::init(const std::string& text, const std::string& fontPlist) {
    if (!eng::Node::init()) return false;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    font_ = eng::AtlasFontCache::instance().font(fontPlist);
    setString(text);
    return true;
}

void HudLabel::setString(const std::string& text) {
    if (text == text_ && childrenCount() > 0) return;
    text_ = text;
    rebuild();
}

void HudLabel::rebuild() {
    removeAllChildren(true);
    if (!font_ || !font_->texture) {
        setContentSize(eng::Size(0, 0));
        return;
    }
    float factor = eng::display::contentScaleFactor();
    if (factor <= 0) factor = 1;
    eng::AtlasLayout layout = eng::layoutAtlas(*font_, text_);
    float w = float(font_->itemWidth) / factor, h = float(font_->itemHeight) / factor;
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
        eng::Rect px = font_->cellRect(layout.cells[i], font_->texture->pixelsWide());
        eng::Rect pt(px.origin.x / factor, px.origin.y / factor, px.size.width / factor, px.size.height / factor);
        eng::Sprite* glyph = eng::Sprite::createWithTexture(font_->texture.get(), pt);
        if (!glyph) continue;
        glyph->setPosition(eng::Vec2(w * float(i) + w / 2, h / 2));
        addChild(glyph);
    }
    setContentSize(eng::Size(w * float(layout.cells.size()), h));
}
