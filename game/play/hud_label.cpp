/*
 * Keeps a node's text and size in step with the atlas label it holds as a child.
 */
#include "game/play/hud_label.h"

HudLabel* HudLabel::create(const std::string& text, const std::string& fontPlist) {
    return eng::createAutoreleased<HudLabel>(text, fontPlist);
}

bool HudLabel::init(const std::string& text, const std::string& fontPlist) {
    if (!eng::Node::init()) return false;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // The atlas child does the drawing, so a fade or tint of this node must be passed down to it.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    atlas_ = eng::LabelAtlas::create(text, fontPlist);
    if (atlas_) {
        atlas_->setAnchorPoint(eng::Vec2(0, 0));
        atlas_->setPosition(eng::Vec2(0, 0));
        addChild(atlas_);
    }
    // Needed without the font too: it stores the text and sets the size to zero.
    setString(text);
    return true;
}

void HudLabel::setString(const std::string& text) {
    text_ = text;
    if (!atlas_) {
        setContentSize(eng::Size(0, 0));
        return;
    }
    atlas_->setString(text);
    setContentSize(atlas_->contentSize());
}
