#include "game/selection/screen_flow.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/selection/mode_select_layer.h"
#include "game/selection/small_level_select_scene.h"
#include "game/shell/main_scene.h"

namespace {
constexpr int kScreenZ = 2;
constexpr int kPlayCoinShopTag = 1003;
}  // namespace

// The shops and the info pages join the game in their own screens; until
// then the buttons that open them do nothing but say so.
eng::Layer* createItemShopLayer(int origin, int value) {
    eng::log("item shop (%d, %d) is not available", origin, value);
    return nullptr;
}

eng::Layer* createCoinShopLayer(int origin, int value) {
    eng::log("coin shop (%d, %d) is not available", origin, value);
    return nullptr;
}

eng::Scene* createInfoPageScene(const std::vector<std::string>& pages) {
    eng::log("info pages (%zu) are not available", pages.size());
    return nullptr;
}

HostCalls& hostCalls() {
    static HostCalls calls{
        [](int) { eng::platformLog(eng::LogPriority::Debug, "main", "function Share() was not found"); },
        [] { eng::platformLog(eng::LogPriority::Debug, "main", "function Share() was not found"); },
    };
    return calls;
}

MainScene* mainSceneOf(eng::Node* node) {
    if (node && node->tag() == MainScene::kSceneTag && !node->parent())
        return dynamic_cast<MainScene*>(node->getChildByTag(MainScene::kLayerTag));
    for (eng::Node* n = node; n; n = n->parent())
        if (MainScene* main = dynamic_cast<MainScene*>(n)) return main;
    return nullptr;
}

void flowShowChapterSelection(MainScene* main, bool setRow, int row) {
    if (!main) return;
    ModeSelectLayer* layer = ModeSelectLayer::create();
    if (!layer) return;
    main->addChild(layer, kScreenZ);
    if (setRow) layer->setInitMode(row);
}

void flowShowStageSelection(MainScene* main, int bigLevelIndex) {
    if (!main) return;
    SmallLevelSelectScene* layer = SmallLevelSelectScene::create();
    if (!layer) return;
    layer->setCurrentMode(bigLevelIndex);
    main->addChild(layer, kScreenZ);
}

bool flowShowShop(MainScene* main, int origin, int value) {
    if (!main) return false;
    eng::Layer* shop = createItemShopLayer(origin, value);
    if (!shop) return false;
    main->addChild(shop, kScreenZ);
    return true;
}

void flowBackFromShop(MainScene* main, int origin, int value, int next) {
    if (!main) return;
    switch (next) {
    case 0:
        if (origin == ShopFromChapters)
            flowShowChapterSelection(main, true, value);
        else if (origin == ShopFromStages)
            flowShowStageSelection(main, value);
        break;
    case 1:
        flowShowShop(main, origin, value);
        break;
    case 2:
        if (eng::Layer* shop = createCoinShopLayer(origin, value)) main->addChild(shop, kScreenZ, MainScene::kCoinShopTag);
        break;
    default:
        break;
    }
}

void flowLeavePlayToSelection(MainScene* main, int origin, int value) {
    if (!main) return;
    if (mapLayer && mapLayer->parent() == main) main->removeChild(mapLayer, true);
    if (isBackMusic) {
        eng::audio::backend().playMusic("sound/bgm_start.ogg", true);
        eng::audio::backend().stopAllEffects();
    }
    flowBackFromShop(main, origin, value, 0);
}

bool flowPayResultToMainScene(MainScene* main, int pack, int route) {
    if (!main) return false;
    eng::Node* shop = nullptr;
    if (route == 2) {
        if (mapLayer && mapLayer->parent() == main) shop = mapLayer->getChildByTag(kPlayCoinShopTag);
    } else if (route == 3 || route == 4) {
        shop = main->getChildByTag(MainScene::kCoinShopTag);
    }
    CoinPackReceiver* receiver = dynamic_cast<CoinPackReceiver*>(shop);
    if (!receiver) return false;
    receiver->buyForPayToDoCallback(pack);
    return true;
}
