// A mascot ball of the title screen: a sprite that is also a touch handler,
// so a tap on it reaches its target without a layer-wide handler.  It
// registers at priority 0 while it is on screen, after the menus (-128), so
// a ball drifting over a button never takes the button's tap; a ball claims
// only touches that start on it, and only until its first completed tap.
#pragma once

#include <functional>
#include <string>

#include "engine/input/touch.h"
#include "engine/scene/sprite.h"

class JiecaoBallSprite : public eng::Sprite, public eng::TargetedTouchDelegate {
public:
    static constexpr int kTouchPriority = 0;

    // A ball showing a frame of the sprite-frame cache; nullptr when the
    // frame is missing.
    static JiecaoBallSprite* createWithSpriteFrameName(const std::string& frameName);
    bool init(const std::string& frameName);

    // The method a completed tap calls on the target with the tapped ball.
    // The target is not retained: it is the node the ball lives in.
    template <class T>
    void setSelectorWithTarget(T* target, void (T::*selector)(eng::Node*)) {
        target_ = target;
        selector_ = target && selector ? std::function<void(eng::Node*)>([target, selector](eng::Node* ball) {
            (target->*selector)(ball);
        })
                                       : nullptr;
    }
    const void* target() const { return target_; }

    // Whether a touch lies on the ball: in its own coordinates, inside
    // (0, 0, content width, content height).
    bool isTouchInside(const eng::Touch* touch) const;
    // Set when a touch that began on the ball ends, on the ball or off it; a
    // used ball claims no touch.  A cancelled touch leaves the ball as it was.
    bool isUsed() const { return used_; }

    void onEnter() override;
    void onExit() override;

    bool touchBegan(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

private:
    const void* target_ = nullptr;
    std::function<void(eng::Node*)> selector_;
    bool used_ = false;
    bool registered_ = false;
};
