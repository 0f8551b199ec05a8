// The title on a window that changes size: it is built again in its place
// for the new size (everything on it is laid out from the window), and what
// the player had open or running carries over.
#include "engine/scene/director.h"
#include "game/progress/settings.h"
#include "game/title/start_scene.h"

bool StartScene::rebuilding_ = false;

namespace {
// Children at this z-order or above were opened over the title (the shops);
// they move to the new title and lay themselves out there.
constexpr int kOpenedOverTitleZ = 5;
}  // namespace

void StartScene::onWindowResized(const eng::Size& window) {
    eng::Node* parent = this->parent();
    if (!parent) {
        eng::Layer::onWindowResized(window);
        return;
    }
    eng::RefPtr<StartScene> self(this);  // alive until this returns
    rebuilding_ = true;
    StartScene* fresh = create();
    rebuilding_ = false;
    if (!fresh) {
        eng::Layer::onWindowResized(window);
        return;
    }
    if (settingsOpen_) {
        fresh->settingsOpen_ = true;
        if (fresh->banner_) fresh->banner_->setVisible(true);
        if (fresh->soundItem_) fresh->soundItem_->setVisible(true);
        fresh->showOptionSwitches(true);
    }
    if (menu_ && !menu_->isEnabled() && fresh->menu_) fresh->menu_->setEnabled(false);

    // A coin that was floating up had been earned: credit it now rather
    // than lose it with the old title.
    int coinsInFlight = 0;
    std::vector<eng::RefPtr<eng::Node>> opened;
    for (eng::Node* child : children()) {
        const int t = child->tag();
        if (t >= kFirstBallTag + kCoinTagOffset && t < kFirstBallTag + kCoinTagOffset + kBallCount) ++coinsInFlight;
        if (child->zOrder() >= kOpenedOverTitleZ) opened.emplace_back(child);
    }
    if (coinsInFlight > 0) DB_Set_Coins(DB_GetCoins() + coinsInFlight);

    parent->addChild(fresh, zOrder(), tag());
    for (auto& node : opened) {
        const int z = node->zOrder(), t = node->tag();
        removeChild(node.get(), false);
        fresh->addChild(node.get(), z, t);
    }
    parent->removeChild(this, true);
    for (auto& node : opened) node->onWindowResized(window);
}
