// The play on a window that changes size while it runs.  Nothing of the
// play is rebuilt: its map, hero, walks in flight, clock, steps and goods
// stay in the play's own points (laid out for the width it was created at),
// and the whole layer is drawn scaled by the new width over that width, so
// the map fills the window exactly as a play created for it would.  Only
// the window in the play's points changes height: the HUD's top band moves
// to the new top edge, the scroll is kept inside the map, and the overlays
// lay themselves out again for the new window.
#include <cmath>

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

void MapLayer::onWindowResized(const eng::Size& window) {
    if (!(builtWidth_ > 0) || !(window.width > 0) || !(window.height > 0)) {
        eng::Layer::onWindowResized(window);
        return;
    }
    const eng::Size old = winSize_;
    viewScale_ = window.width / builtWidth_;
    winSize_ = eng::Size(builtWidth_, window.height / viewScale_);
    setContentSize(winSize_);
    relayoutHud(old);

    // The scroll stays inside the map for the new window (the same bounds
    // as a drag).
    const eng::Vec2 was = position();
    const eng::Vec2 next = clampedToMap(was);
    if (TopLayer && TopLayer->parent() == this) TopLayer->setPosition(TopLayer->position() + (was - next));
    setPosition(next);
    // Where the door sequence returns the view to.
    _orginPoint = clampedToMap(_orginPoint);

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
