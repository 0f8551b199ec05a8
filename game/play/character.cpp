/*
 * Steps a sprite through its walking pictures as its position changes, and derives its cell and
 * facing from position and rotation. setPosition calls nextFrame, which looks up "walk" in the
 * shared animation cache, so initAnimation must have run before the picture can change. Without
 * that animation the index and the change counter still advance.
 */
#include "game/play/character.h"

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/sprite_frame.h"
#include "game/play/rules/walk.h"
#include "game/shell/layout.h"

Character* Character::create(const std::string& frameName) {
    return eng::createAutoreleased<Character>(frameName);
}

Character* Character::createBlank() { return eng::createAutoreleased<Character>(); }

bool Character::init(const std::string& frameName) { return initWithSpriteFrameName(frameName); }

bool Character::init() { return eng::Sprite::init(); }

Character::~Character() = default;

bool Character::initAnimation() {
    frameIndex_ = 1;
    std::vector<eng::SpriteFrame*> frames;
    auto& cache = eng::SpriteFrameCache::instance();
    for (int i = 1; i <= 8; ++i) {
        std::string name = "CH" + std::to_string(i) + ".png";
        frames.push_back(cache.findSpriteFrame(name));
    }
    bool any = false;
    for (auto* f : frames) any = any || f;
    if (any) {
        // Animation::create drops (and logs) the frames that are missing.
        eng::AnimationCache::instance().addAnimation(eng::Animation::create(frames, 0.2f), "walk");
    } else {
        // With no picture found, an earlier "walk" must go too, or nextFrame would show its
        // frames.
        eng::AnimationCache::instance().removeAnimationByName("walk");
    }
    return true;
}

unsigned Character::opositeSideOfSide(unsigned s) { return rules::opositeSideOfSide(s); }

void Character::rotateToSide(Side s) { setRotation(float(int(s) * 90)); }

// The division truncates, so a turn in progress counts as the last full quarter reached: 135
// degrees gives 1.
unsigned Character::rotationSide() const { return unsigned(int(rotation() / 90.0f)); }

void Character::nextFrame() {
    eng::Animation* walk = eng::AnimationCache::instance().animationByName("walk");
    // Missing pictures are dropped from the animation, so it may hold fewer than eight frames.
    if (walk && frameIndex_ >= 0 && std::size_t(frameIndex_) < walk->frames().size())
        setDisplayFrame(walk->frames()[std::size_t(frameIndex_)].get());
    ++frameIndex_;
    if (frameIndex_ > 7) frameIndex_ = 0;
}

void Character::setPosition(const eng::Vec2& p) {
    eng::Sprite::setPosition(p);
    // Measured from the last frame change, not the last call, so small steps add up: at 0.5 points
    // a call the fourth one changes the frame.
    if (lastFramePos_.distance(p) >= 2.0f) {
        nextFrame();
        ++frameChanges_;
        lastFramePos_ = p;
    }
}

eng::Vec2 Character::getGridPosition() const {
    float t = TILE_SIZE();
    return {position().x / t, position().y / t};
}

eng::Vec2 Character::lookingAtGridPosition() const {
    eng::Vec2 g = getGridPosition();
    switch (opositeSideOfSide(rotationSide())) {
        case 0: g.y -= 1; break;
        case 1: g.x -= 1; break;
        case 2: g.y += 1; break;
        case 3: g.x += 1; break;
        default: break;
    }
    return g;
}

bool Character::isBussy() const { return numberOfRunningActions() > 0; }
