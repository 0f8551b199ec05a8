/*
 * Sets one arrow sprite apart with dark copies of its own picture as children behind it and an
 * endless pulse of its scale. The outline children are also the only record that an arrow is
 * marked. Marking clears an earlier mark first, so outlines never pile up, and restScale is the
 * size both calls settle the arrow at.
 */
#include "game/play/arrow_cues.h"

#include "engine/scene/actions.h"
#include "engine/scene/sprite.h"

namespace {
// Eight copies of the arrow's own picture, a few points off in every
// direction and dark, make an outline of even width around any arrow shape.
constexpr float kOutline = 3.5f;
const eng::Color3B kOutlineColour(40, 22, 8);
constexpr float kPulse = 1.22f;
constexpr float kHalfBeat = 0.35f;
}  // namespace

void markHintArrow(eng::Sprite* arrow, float restScale) {
    if (!arrow) return;
    clearHintMark(arrow, restScale);
    if (eng::SpriteFrame* frame = arrow->displayFrame()) {
        const eng::Size size = arrow->contentSize();
        // The diagonal copies lie as far out as the straight ones: 3.5 * 0.7071 is about 2.47 on
        // each axis.
        const float d = kOutline, e = kOutline * 0.7071f;
        const eng::Vec2 offsets[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {e, e}, {-e, e}, {e, -e}, {-e, -e}};
        for (const eng::Vec2& o : offsets) {
            eng::Sprite* copy = eng::Sprite::createWithSpriteFrame(frame);
            if (!copy) continue;
            copy->setColor(kOutlineColour);
            copy->setPosition(size.width / 2 + o.x, size.height / 2 + o.y);
            arrow->addChild(copy, -1, kHintOutlineTag);
        }
    }
    eng::Action* pulse = eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(kHalfBeat, restScale * kPulse), eng::ScaleTo::create(kHalfBeat, restScale)));
    if (pulse) {
        pulse->setTag(kHintPulseActionTag);
        arrow->runAction(pulse);
    }
}

void clearHintMark(eng::Sprite* arrow, float restScale) {
    if (!arrow) return;
    if (!isHintMarked(arrow)) return;
    arrow->stopActionByTag(kHintPulseActionTag);
    while (arrow->getChildByTag(kHintOutlineTag)) arrow->removeChildByTag(kHintOutlineTag, true);
    // The pulse can stop anywhere between restScale and 1.22 times it.
    arrow->setScale(restScale);
}

bool isHintMarked(const eng::Sprite* arrow) { return arrow && arrow->getChildByTag(kHintOutlineTag); }
