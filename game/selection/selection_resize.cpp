// The chapter list and the stage grid on a window that changes size: each
// is built again in its place for the new size, on the same chapter.
#include "game/selection/mode_select_layer.h"
#include "game/selection/small_level_select_scene.h"
#include "game/shell/layout.h"

void ModeSelectLayer::onWindowResized(const eng::Size& window) {
    if (!parent()) {
        eng::Layer::onWindowResized(window);
        return;
    }
    eng::RefPtr<ModeSelectLayer> self(this);
    ModeSelectLayer* fresh = create();
    if (!fresh) {
        eng::Layer::onWindowResized(window);
        return;
    }
    if (list_) fresh->setInitMode(list_->frontRow());
    replaceInParent(this, fresh);
}

void SmallLevelSelectScene::onWindowResized(const eng::Size& window) {
    if (!parent()) {
        eng::Layer::onWindowResized(window);
        return;
    }
    eng::RefPtr<SmallLevelSelectScene> self(this);
    SmallLevelSelectScene* fresh = create();
    if (!fresh) {
        eng::Layer::onWindowResized(window);
        return;
    }
    fresh->setCurrentMode(m_);
    replaceInParent(this, fresh);
}
