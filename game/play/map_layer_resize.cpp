// The play on a window that changes size while it runs.  Nothing of the
// play is rebuilt: its map, hero, walks in flight, clock, steps and goods
// stay in the play's own points (laid out for the width it was created at),
// and the whole layer is drawn scaled by the new width over that width, so
// the map fills the window exactly as a play created for it would.  Only
// the window in the play's points changes height: the HUD's top band moves
// to the new top edge, the scroll is kept inside the map, and the overlays
// lay themselves out again for the new window.  A window moved to a screen
// of another content scale factor keeps its pictures' sizes on the screen.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/actions.h"
#include "engine/scene/director.h"
#include "engine/ui/labels.h"
#include "game/play/arrow_cues.h"
#include "game/play/map_layer.h"
#include "game/story/mode_detail_message_layer.h"
#include "game/story/tip_layer.h"
#include "game/shell/layout.h"

eng::Affine MapLayer::nodeToParentTransform() const {
    eng::Affine t = eng::Layer::nodeToParentTransform();
    if (viewScale_ == 1) return t;
    // The view scale applies after the layer's own transform (its scroll
    // position is in the play's points too).
    const float k = viewScale_;
    t.a *= k;
    t.b *= k;
    t.c *= k;
    t.d *= k;
    t.tx *= k;
    t.ty *= k;
    return t;
}

bool MapLayer::isOverlay(const eng::Node* child) const {
    return child && child != TopLayer && dynamic_cast<const eng::Layer*>(child) != nullptr;
}

void MapLayer::addChild(eng::Node* child, int zOrder, int tag) {
    // An overlay lays itself out in window points: undo the view scale.
    if (viewScale_ != 1 && isOverlay(child)) child->setScale(1.0f / viewScale_);
    eng::Layer::addChild(child, zOrder, tag);
}

void MapLayer::relayoutHud(eng::Size old) {
    if (!TopLayer || TopLayer->parent() != this) return;
    TopLayer->setContentSize(winSize_);
    const float r = mapDistanceRat;
    const float dH = winSize_.height - old.height;
    for (eng::Node* child : TopLayer->children()) {
        const eng::Rect box = child->boundingBox();
        // A picture over the whole play area (the time-out warning) is
        // stretched to the new area.
        if (std::fabs(box.size.width - old.width) < 1 && std::fabs(box.size.height - old.height) < 1 &&
            child->contentSize().height > 0) {
            child->setScaleY(winSize_.height / child->contentSize().height);
            continue;
        }
        // The top band hangs from the top edge, the item bar stands on the
        // bottom edge, anything between (the mechanism pictures) keeps its
        // place in the middle.
        const float y = child->position().y;
        if (y >= old.height - 120 * r)
            child->setPosition(child->position().x, y + dH);
        else if (y > 120 * r)
            child->setPosition(child->position().x, y + dH / 2);
    }
}

namespace {

bool drawsAPicture(const eng::Node* node) {
    return dynamic_cast<const eng::Sprite*>(node) || dynamic_cast<const HudLabel*>(node) ||
           dynamic_cast<const eng::LabelAtlas*>(node) || dynamic_cast<const eng::LabelBMFont*>(node);
}

// A label lays its text out again (setting the same text is a no-op).
template <typename Label>
void retext(Label* label) {
    const std::string text = label->getString();
    label->setString("");
    label->setString(text);
}

// A picture or a text sizes itself from its texture in points, at the
// content scale factor in force when it last took its frame or its text:
// it takes them again to be measured at the factor of now.
void remeasure(eng::Node* node) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
        if (sprite->displayFrame()) sprite->setDisplayFrame(sprite->displayFrame());
    } else if (auto* hud = dynamic_cast<HudLabel*>(node)) {
        const std::string text = hud->getString();
        if (hud->atlas()) hud->atlas()->setString("");
        hud->setString(text);
    } else if (auto* atlas = dynamic_cast<eng::LabelAtlas*>(node)) {
        retext(atlas);
    } else if (auto* text = dynamic_cast<eng::LabelBMFont*>(node)) {
        retext(text);
    }
}

// Under a picture, positions are in the picture's own points, which are k
// times smaller now: children keep their scale and move closer in.
void rescaleUnder(eng::Node* node, float k, bool underPicture) {
    for (eng::Node* child : node->children()) {
        const bool picture = drawsAPicture(child);
        if (underPicture) child->setPosition(child->position() * (1.0f / k));
        if (picture) {
            remeasure(child);
            if (!underPicture) {
                child->setScaleX(child->scaleX() * k);
                child->setScaleY(child->scaleY() * k);
            }
        }
        // A read-out's text is its own.
        if (!dynamic_cast<HudLabel*>(child)) rescaleUnder(child, k, underPicture || picture);
    }
}

}  // namespace

// A texture w pixels wide is w / factor points wide, so at a new factor every
// picture of the play would be drawn k = new / old times too small.  The
// play keeps its points (its map, walks and scroll), so its pictures take k
// times their scale instead, as a play created at the new factor would give
// them; the scale animations follow mapScaleRat (PlayScaleTo).
void MapLayer::rescalePictures(float k) {
    if (!(k > 0) || k == 1) return;
    mapScaleRat *= k;
    for (eng::Node* child : children()) {
        if (isOverlay(child)) continue;  // they lay themselves out again
        const bool picture = drawsAPicture(child);
        if (picture) {
            remeasure(child);
            child->setScaleX(child->scaleX() * k);
            child->setScaleY(child->scaleY() * k);
        }
        rescaleUnder(child, k, picture);
    }
    // The hint arrow's pulse runs between two scales of its own.
    for (auto& [key, arrows] : allSpriteMap)
        for (eng::Sprite* arrow : arrows)
            if (isHintMarked(arrow)) markHintArrow(arrow, mapScaleRat);
}

void MapLayer::onWindowResized(const eng::Size& window) {
    if (!(builtWidth_ > 0) || !(window.width > 0) || !(window.height > 0)) {
        eng::Layer::onWindowResized(window);
        return;
    }
    const float factor = eng::Director::instance().contentScaleFactor();
    if (factor != pictureFactor_) {
        rescalePictures(factor / pictureFactor_);
        pictureFactor_ = factor;
    }
    const eng::Size old = winSize_;
    viewScale_ = window.width / builtWidth_;
    winSize_ = eng::Size(builtWidth_, window.height / viewScale_);
    setContentSize(winSize_);
    relayoutHud(old);
    // A collectible on its way to the top band lands where its silhouette
    // stands now, in the time its flight had left.
    if (TopLayer && TopLayer->parent() == this)
        for (int taken = 1; taken <= 3; ++taken) {
            eng::Node* flying = TopLayer->getChildByTag(kTakenCollectibleTag + taken);
            auto* flight = flying ? dynamic_cast<eng::MoveTo*>(flying->getActionByTag(kCollectibleFlightTag)) : nullptr;
            if (!flight || flight->isDone()) continue;
            const float left = std::max(0.0f, float(flight->duration() - flight->elapsed()));
            flying->stopAction(flight);
            if (eng::Action* again = flying->runAction(eng::MoveTo::create(left, collectibleSlot(taken - 1))))
                again->setTag(kCollectibleFlightTag);
        }

    // The scroll stays inside the map for the new window (the same bounds
    // as a drag).
    const eng::Vec2 was = position();
    const eng::Vec2 next = clampedToMap(was);
    if (TopLayer && TopLayer->parent() == this) TopLayer->setPosition(TopLayer->position() + (was - next));
    setPosition(next);
    // Where the door sequence returns the view to.
    _orginPoint = clampedToMap(_orginPoint);
    // The countdown stands in the middle of the window, and the stamp at its
    // place in it, whatever the window and the scroll are now.
    if (eng::Node* countdown = getChildByTag(kCountdownTag)) countdown->setPosition(countdownPosition(countdown));
    if (eng::Node* stamp = getChildByTag(kStampTag)) stamp->setPosition(stampPosition());

    // A tutorial board open now points at the play: it is shown again for
    // the view as it is now.
    std::vector<eng::RefPtr<eng::Node>> boards;
    for (eng::Node* child : children())
        if (dynamic_cast<TipLayer*>(child) || dynamic_cast<ModeDetailMessageLayer*>(child)) boards.emplace_back(child);
    for (auto& board : boards) {
        removeChild(board.get(), true);
        if (teachingIndex > 0) {
            --teachingIndex;
            SetTeaching();
        }
    }

    // Overlays: drawn at window scale where the HUD is, then laid out again.
    std::vector<eng::RefPtr<eng::Node>> overlays;
    for (eng::Node* child : children())
        if (isOverlay(child) && !dynamic_cast<TipLayer*>(child) && !dynamic_cast<ModeDetailMessageLayer*>(child))
            overlays.emplace_back(child);
    for (auto& overlay : overlays) {
        overlay->setScale(1.0f / viewScale_);
        overlay->setPosition(overlayPosition());
        if (overlay->parent() == this) overlay->onWindowResized(window);
    }
}
