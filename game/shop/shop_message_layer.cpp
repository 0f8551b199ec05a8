/*
 * Builds a modal popup of frame, button and text, and takes it down at the end of a touch. init
 * lays out the fixed parts and keeps the window's ratios and offsets, which InitDate then uses to
 * place the label, so init has to come first. showShopMessage runs the steps in that order and
 * adds the finished popup to its parent.
 */
#include "game/shop/shop_message_layer.h"

#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "game/shell/layout.h"
#include "game/shell/text_fit.h"

ShopMessageLayer* ShopMessageLayer::create() { return eng::createAutoreleased<ShopMessageLayer>(); }

bool ShopMessageLayer::init() {
    if (!eng::Layer::init()) return false;
    enableTouch(kTouchPriority, true);
    const LayoutFrame frame = LayoutFrame::ofRunningWindow();
    win_ = frame.window;
    r_ = frame.r;
    s_ = frame.s;
    mx_ = frame.offsetX;
    my_ = frame.offsetY;

    enter_ = eng::MenuItemImage::create("images/mapLayer/UIe_enter.png", "images/mapLayer/UIe_enter_click.png",
                                        [this](eng::Ref* sender) { menuCloseCallback(sender); });
    eng::Menu* menu = nullptr;
    if (enter_) {
        enter_->setAnchorPoint({0, 0});
        enter_->setScale(s_);
        enter_->setPosition(mx_ + 588 * r_, my_ + 218 * r_);
        menu = eng::Menu::create({enter_});
        if (menu) menu->setPosition(0, 0);
    }
    frame_ = eng::Sprite::create("images/mapLayer/UIe_tishiframe.png");
    if (frame_) {
        frame_->setAnchorPoint({0, 0});
        frame_->setScale(s_);
        frame_->setPosition(mx_ + 192 * r_, my_ + 176 * r_);
        addChild(frame_);
    }
    // Added after the frame, so that at equal z-order the button is drawn on top of it.
    if (menu) addChild(menu);
    return true;
}

void ShopMessageLayer::InitDate(const std::string& text) {
    // A label from an earlier call is taken out first, so two texts never overlap.
    if (text_) text_->removeFromParentAndCleanup(true);
    text_ = eng::LabelBMFont::create(fitText(TextBox::MessagePopup, text), "fonts/UI_prompt_word.fnt");
    if (!text_) return;
    text_->setAnchorPoint({0, 1});
    text_->setScale(s_);
    // The label's height in points times the sprite scale is its drawn
    // height; centre that block in the 160-point band of the frame.
    const float h = text_->contentSize().height;
    const float k = eng::Director::instance().contentScaleFactor() == 2.0f ? 2.0f : 1.0f;
    // The anchor is the label's top left corner, so the position is its top edge, measured down
    // from the window's top. With r 1, k 1, no offset, a window height of 640 and a label 60 high,
    // the gap is (160 - 60) / 2 = 50 and y is 640 - 230 = 410.
    text_->setPosition(mx_ + 248 * r_, win_.height - (my_ + (160 * r_ - h * k * r_) / 2 + 180 * r_));
    addChild(text_);
}

void ShopMessageLayer::menuCloseCallback(eng::Ref* /*sender*/) {
    // Removal can drop the parent's reference, perhaps the last one; the local reference keeps the
    // object alive until the method returns. The parent test makes a repeated close do nothing.
    eng::RefPtr<ShopMessageLayer> keep(this);
    if (parent()) removeFromParentAndCleanup(true);
}

// Claiming the touch is what brings its end to touchEnded and, as the layer swallows touches,
// keeps it from the screen below.
bool ShopMessageLayer::touchBegan(eng::Touch* /*touch*/) { return true; }

// Any tap closes the popup, the enter button's included: the popup is asked
// before the menus, so the button itself never fires.
void ShopMessageLayer::touchEnded(eng::Touch* /*touch*/) {
    eng::RefPtr<ShopMessageLayer> keep(this);
    if (parent()) removeFromParentAndCleanup(true);
}

ShopMessageLayer* showShopMessage(eng::Node* parent, const std::string& text) {
    if (!parent) return nullptr;
    ShopMessageLayer* popup = ShopMessageLayer::create();
    if (!popup) return nullptr;
    popup->InitDate(text);
    popup->setPosition(0, 0);
    parent->addChild(popup);
    return popup;
}
