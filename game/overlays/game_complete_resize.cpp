// The result overlay on a window that changes size: built again in its
// place, laid out for the new window, showing the same result.
#include "engine/scene/director.h"
#include "game/overlays/game_complete_layer.h"

void GameCompleteLayer::onWindowResized(const eng::Size& window) {
    eng::Node* parent = this->parent();
    if (!parent || done_) {
        eng::Layer::onWindowResized(window);
        return;
    }
    eng::RefPtr<GameCompleteLayer> self(this);  // alive until this returns
    GameCompleteLayer* fresh = create();
    if (!fresh) {
        eng::Layer::onWindowResized(window);
        return;
    }
    fresh->InitGameResult(level_, success_, stars_, hearts_, coins_, score_);
    if (hint_ && fresh->hint_) fresh->hint_->setString(hint_->getString());
    fresh->handler_ = handler_;
    fresh->setTag(tag());
    fresh->setPosition(position());
    fresh->setScale(scale());
    done_ = true;
    parent->addChild(fresh, zOrder(), tag());
    parent->removeChild(this, true);
}
