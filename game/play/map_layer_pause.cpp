// The pause overlay and the shops opened in play: the play's side of a
// purchase, of a shop switching tabs, and of a paid coin pack.
#include <vector>

#include "engine/core/log.h"
#include "game/overlays/game_complete_layer.h"
#include "game/overlays/pause_layer.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/selection/screen_flow.h"

namespace {
constexpr int kCoinShopTag = 1003;
}  // namespace

void MapLayer::openPauseLayer() {
    eng::log("play: pause overlay");
    PauseLayer* layer = PauseLayer::create();
    if (!layer) {
        // Without the overlay nothing could resume the play (a play without
        // a maze keeps the back key as its way out).
        if (gridLoaded_) callbackGameContinue();
        return;
    }
    // A play without a maze has nothing to continue.
    if (!gridLoaded_ && layer->continueButton()) layer->continueButton()->setVisible(false);
    layer->setPosition(overlayPosition());
    addChild(layer, PauseLayer::kZOrder);
}

void MapLayer::closePauseLayer() {
    std::vector<eng::Node*> open;
    for (eng::Node* child : children())
        if (dynamic_cast<PauseLayer*>(child)) open.push_back(child);
    for (eng::Node* layer : open) {
        eng::log("play: pause overlay closed, the play has ended");
        layer->removeFromParentAndCleanup(true);
    }
}

bool MapLayer::changeToShopPayLayer() {
    eng::Layer* shop = createCoinShopLayer(ShopFromPlay, 0);
    if (!shop) return false;
    shop->setPosition(overlayPosition());
    addChild(shop, GameCompleteLayer::kZOrder, kCoinShopTag);
    return true;
}

void MapLayer::removeShopPayLayerFromThis(int pack) {
    if (auto* shop = dynamic_cast<CoinPackReceiver*>(getChildByTag(kCoinShopTag))) shop->buyForPayToDoCallback(pack);
}

void MapLayer::BuyGoodsCallBackByShopLayer(int a, int b) {
    if (a != -1) {
        DB_Get_BuyCounts(extenSkillCount[0], extenSkillCount[1], extenSkillCount[2], extenSkillCount[3]);
        for (int i = 0; i < 4; ++i) FreshLables(extenSkillLabels[i], extenSkillCount[i]);
        return;
    }
    bool opened = false;
    switch (b) {
    case 0:
        break;
    case 1:
        opened = changeToShopLayer();
        break;
    case 2:
        opened = changeToShopPayLayer();
        break;
    default:
        return;
    }
    // Back from the shops, or a shop that could not be built: the result
    // overlay again, so the play always keeps a way out.
    if (!opened)
        changeToCompleteLayer(currentLevel, isCompleteSuccess, CompleteResult, CompleteRedStarResult, addCoins,
                              addScore);
}
