/*
 * Builds the main scene and swaps the screens inside its single layer. Each change operation
 * creates a screen, gives it its level or origin and adds it; a screen that cannot be created is
 * simply not added. Only the play layer is also removed here, found through the global mapLayer.
 * The ways back from a play or a shop meet in ChangeToModeSelectLayerFromShopLayer, which picks
 * the next screen from its arguments.
 */
#include "game/shell/main_scene.h"

#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/selection/mode_select_layer.h"
#include "game/selection/screen_flow.h"
#include "game/selection/small_level_select_scene.h"

MapLayer* mapLayer = nullptr;

namespace {
// Every screen of the main scene sits at this z-order.
constexpr int kScreenZ = 2;
constexpr int kPlayCoinShopTag = 1003;
}  // namespace

MainScene* MainScene::create() { return eng::createAutoreleased<MainScene>(); }

bool MainScene::init() { return eng::Layer::init(); }

eng::Scene* MainScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    scene->setTag(kSceneTag);
    if (MainScene* layer = create()) {
        layer->setTag(kLayerTag);
        scene->addChild(layer);
        layer->addFirstScreen();
    }
    return scene;
}

eng::Scene* MainScene::sceneForStage(int bigLevelIndex, int stage) {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    scene->setTag(kSceneTag);
    if (MainScene* layer = create()) {
        layer->setTag(kLayerTag);
        scene->addChild(layer);
        // Goes through the same operation as a play started from a selection screen, so mapLayer
        // and the play layer's tag are set here too.
        layer->ChangeToMapLayer(bigLevelIndex, stage);
    }
    return scene;
}

void MainScene::addFirstScreen() {
    if (ModeSelectLayer* layer = ModeSelectLayer::create()) addChild(layer, kScreenZ);
}

void MainScene::ChangeToMapLayer(int bigLevelIndex, int stage) {
    MapLayer* layer = MapLayer::create();
    if (!layer) return;
    // Published before initExternDate runs, so code reached from there already finds the new
    // layer. When creation fails, the early return leaves the previous value in place.
    mapLayer = layer;
    layer->initExternDate(bigLevelIndex, stage);
    layer->setTag(kMapLayerTag);
    addChild(layer, kScreenZ);
}

void MainScene::ReStartMapLayer(int bigLevelIndex, int stage) {
    // The parent test limits the removal to a play layer that hangs in this very layer. It has to
    // come before ChangeToMapLayer, which points mapLayer at the new play.
    if (mapLayer && mapLayer->parent() == this) removeChild(mapLayer, true);
    if (isBackMusic) eng::audio::backend().stopAllEffects();
    ChangeToMapLayer(bigLevelIndex, stage);
}

void MainScene::ChangeToModeSelectLayerFromMapLayer(int origin, int value) {
    if (mapLayer && mapLayer->parent() == this) removeChild(mapLayer, true);
    if (isBackMusic) {
        eng::audio::backend().playMusic("sound/bgm_start.ogg", true);
        eng::audio::backend().stopAllEffects();
    }
    // With next fixed at 0 this only returns to a selection screen: origin ShopFromStages with
    // value 2 opens the stage selection of big level index 2. An origin other than the two
    // selection screens adds nothing.
    ChangeToModeSelectLayerFromShopLayer(origin, value, 0);
}

void MainScene::ChangeToModeSelectLayerFromSmallLayer(int bigLevelIndex) {
    ModeSelectLayer* layer = ModeSelectLayer::create();
    if (!layer) return;
    addChild(layer, kScreenZ);
    layer->setInitMode(bigLevelIndex);
}

bool MainScene::ChangeToShopLayer(int origin, int value) {
    eng::Layer* shop = createItemShopLayer(origin, value);
    if (!shop) return false;
    addChild(shop, kScreenZ);
    return true;
}

void MainScene::ChangeToModeSelectLayerFromShopLayer(int origin, int value, int next) {
    switch (next) {
    case 0:
        if (origin == ShopFromChapters)
            ChangeToModeSelectLayerFromSmallLayer(value);
        else if (origin == ShopFromStages)
            ChangeToSmallModeSelectLayer(value);
        break;
    case 1:
        ChangeToShopLayer(origin, value);
        break;
    case 2:
        // The tag is what callPayResult searches for on routes 3 and 4; without it a paid pack
        // would find no receiver.
        if (eng::Layer* shop = createCoinShopLayer(origin, value)) addChild(shop, kScreenZ, kCoinShopTag);
        break;
    default:
        break;
    }
}

void MainScene::ChangeToSmallModeSelectLayer(int bigLevelIndex) {
    SmallLevelSelectScene* layer = SmallLevelSelectScene::create();
    if (!layer) return;
    layer->setCurrentMode(bigLevelIndex);
    addChild(layer, kScreenZ);
}

void MainScene::ChangeToStartScene() {
    if (mapLayer && mapLayer->parent() == this) removeChild(mapLayer, true);
    if (isBackMusic) eng::audio::backend().stopAllEffects();
    // Leaves for whatever scene lies beneath this one on the director's stack; no title scene is
    // created here.
    eng::Director::instance().popScene();
    if (isBackMusic) eng::audio::backend().playMusic("sound/bgm_start.ogg", true);
}

bool MainScene::callPayResult(int pack, int route, int /*ignored*/) {
    eng::Node* shop = nullptr;
    if (route == 2) {
        if (mapLayer && mapLayer->parent() == this) shop = mapLayer->getChildByTag(kPlayCoinShopTag);
    } else if (route == 3 || route == 4) {
        shop = getChildByTag(kCoinShopTag);
    }
    // An unknown route or a closed shop leaves the pointer null, and the cast of null is null
    // again. A tagged node that is not a CoinPackReceiver ends the same way, so the caller gets
    // false and no pack is handed over.
    CoinPackReceiver* receiver = dynamic_cast<CoinPackReceiver*>(shop);
    if (!receiver) return false;
    receiver->buyForPayToDoCallback(pack);
    return true;
}
