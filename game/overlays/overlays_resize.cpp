// The overlays of a play on a window that changes size: each is built again
// in its place, laid out for the new window, showing what it showed.
#include "engine/scene/director.h"
#include "game/overlays/game_complete_layer.h"
#include "game/overlays/pause_layer.h"
#include "game/shell/layout.h"

void GameCompleteLayer::onWindowResized(const eng::Size& window) {
    if (!parent() || done_) {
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
    done_ = true;
    replaceInParent(this, fresh);
}

void PauseLayer::onWindowResized(const eng::Size& window) {
    if (!parent() || done_) {
        eng::Layer::onWindowResized(window);
        return;
    }
    eng::RefPtr<PauseLayer> self(this);
    PauseLayer* fresh = create();  // counts and balance come from the store again
    if (!fresh) {
        eng::Layer::onWindowResized(window);
        return;
    }
    fresh->hintIndex_ = hintIndex_;
    if (hint_ && fresh->hint_) fresh->hint_->setString(hint_->getString());
    done_ = true;
    replaceInParent(this, fresh);
}
