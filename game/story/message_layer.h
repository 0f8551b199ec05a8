// The message overlay of a play: a framed text of a line or a few lines
// with an enter button.  Any tap closes it, the enter button too; the play
// underneath keeps running (the clock does not stop for a message).
//
// The play layer adds it at z-order 50 at the position of its HUD layer
// `TopLayer`, so its coordinates are window coordinates:
//
//     if (MessageLayer* m = MessageLayer::create()) {
//         m->InitCallBack("...");
//         m->setPosition(TopLayer->getPosition());
//         addChild(m, 50);
//     }
#pragma once

#include <string>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/labels.h"
#include "engine/ui/menu.h"

class MessageLayer : public eng::Layer {
public:
    static constexpr int kZOrder = 50;

    // Builds the frame and the enter button; null when the layer cannot be
    // initialised.
    static MessageLayer* create();
    bool init() override;
    ~MessageLayer() override;

    // Adds the text ("\n" breaks a line); the block is centred vertically
    // in the frame whatever the number of lines.
    void InitCallBack(const std::string& text);
    // The enter button: removes the overlay.
    void menuCloseCallback(eng::Ref* sender);

    bool touchBegan(eng::Touch* touch) override;
    // The window changed size: built again in its place for the new size,
    // showing what it showed (story_resize.cpp).
    void onWindowResized(const eng::Size& window) override;
    void touchEnded(eng::Touch* touch) override;

    eng::Menu* menu() const { return menu_; }
    eng::MenuItemImage* closeItem() const { return closeItem_; }
    eng::Sprite* frameSprite() const { return frame_; }
    eng::LabelBMFont* textLabel() const { return label_; }

private:
    void close();

    eng::Menu* menu_ = nullptr;
    eng::MenuItemImage* closeItem_ = nullptr;
    eng::Sprite* frame_ = nullptr;
    eng::LabelBMFont* label_ = nullptr;
    float s_ = 1, r_ = 1;
    int mx_ = 0, my_ = 0;
    eng::Size win_;
    bool closed_ = false;
};

// The nodes of the message overlay created last (null once it is gone).
extern eng::Menu* pMenu;
extern eng::MenuItemImage* messageCloseItem;
extern eng::Sprite* messageSpriteBack;
extern eng::LabelBMFont* messageLabelString;
