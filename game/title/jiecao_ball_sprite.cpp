/*
 * Makes a sprite that takes one tap and passes itself to a stored selector. It is registered with
 * the touch dispatcher only between onEnter and onExit, and used_ retires it after its first
 * finished touch.
 */
#include "game/title/jiecao_ball_sprite.h"

#include "engine/scene/director.h"

JiecaoBallSprite* JiecaoBallSprite::createWithSpriteFrameName(const std::string& frameName) {
    return eng::createAutoreleased<JiecaoBallSprite>(frameName);
}

bool JiecaoBallSprite::init(const std::string& frameName) { return initWithSpriteFrameName(frameName); }

bool JiecaoBallSprite::isTouchInside(const eng::Touch* touch) const {
    if (!touch) return false;
    const eng::Vec2 p = convertTouchToNodeSpace(touch);
    const eng::Size size = contentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

void JiecaoBallSprite::onEnter() {
    eng::Sprite::onEnter();
    // The flag keeps registration and removal paired, so a repeated enter does not add the
    // delegate twice.
    if (!registered_) {
        eng::Director::instance().touchDispatcher().addTargetedDelegate(this, kTouchPriority, true);
        registered_ = true;
    }
}

void JiecaoBallSprite::onExit() {
    if (registered_) {
        eng::Director::instance().touchDispatcher().removeDelegate(this);
        registered_ = false;
    }
    eng::Sprite::onExit();
}

bool JiecaoBallSprite::touchBegan(eng::Touch* touch) { return !used_ && isVisible() && isTouchInside(touch); }

void JiecaoBallSprite::touchEnded(eng::Touch* touch) {
    // Measured before the selector runs; a finger that slid off uses the ball up without calling
    // the selector.
    const bool inside = isTouchInside(touch);
    used_ = true;
    // The selector may remove this ball; the dispatcher holds it meanwhile.
    if (inside && selector_) selector_(this);
}
