// The small popup that says why a purchase with coins was refused (the item
// is full, or the coins do not reach).  It closes at the next tap anywhere
// and, while it is up, nothing else on the screen hears a touch.
#pragma once

#include <string>

#include "engine/scene/layer.h"
#include "engine/ui/labels.h"
#include "engine/ui/menu.h"

class ShopMessageLayer : public eng::Layer {
public:
    // Ahead of the list views (-129), the menus (-128) and the full-screen
    // layers (-127), so the popup hears every touch first.
    static constexpr int kTouchPriority = -228;

    static ShopMessageLayer* create();
    bool init() override;

    // The message, centred vertically in the frame.  Called once.
    void InitDate(const std::string& text);
    // The window changed size: built again in its place for the new size,
    // showing what it showed (shop_resize.cpp).
    void onWindowResized(const eng::Size& window) override;
    void menuCloseCallback(eng::Ref* sender);

    bool touchBegan(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

    eng::LabelBMFont* textLabel() const { return text_; }
    eng::Sprite* frameSprite() const { return frame_; }
    eng::MenuItemImage* enterButton() const { return enter_; }

private:
    float s_ = 1, r_ = 1;
    int mx_ = 0, my_ = 0;
    eng::Size win_;
    eng::Sprite* frame_ = nullptr;
    eng::MenuItemImage* enter_ = nullptr;
    eng::LabelBMFont* text_ = nullptr;
};

// Shows a refusal popup at (0, 0) on `parent`; nullptr when it cannot be built.
ShopMessageLayer* showShopMessage(eng::Node* parent, const std::string& text);
