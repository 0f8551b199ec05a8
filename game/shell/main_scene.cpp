#include "game/shell/main_scene.h"

#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"

MapLayer* mapLayer = nullptr;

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
        layer->ChangeToMapLayer(bigLevelIndex, stage);
    }
    return scene;
}

// The chapter selection joins here when it exists.
void MainScene::addFirstScreen() {}

void MainScene::ChangeToMapLayer(int bigLevelIndex, int stage) {
    MapLayer* layer = MapLayer::create();
    if (!layer) return;
    mapLayer = layer;
    layer->initExternDate(bigLevelIndex, stage);
    layer->setTag(kMapLayerTag);
    addChild(layer, 2);
}

void MainScene::ReStartMapLayer(int bigLevelIndex, int stage) {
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
    ChangeToModeSelectLayerFromShopLayer(origin, value, 0);
}

void MainScene::ChangeToModeSelectLayerFromSmallLayer(int /*bigLevelIndex*/) {}
void MainScene::ChangeToShopLayer(int /*origin*/, int /*value*/) {}
void MainScene::ChangeToModeSelectLayerFromShopLayer(int /*origin*/, int /*value*/, int /*next*/) {}
void MainScene::ChangeToSmallModeSelectLayer(int /*bigLevelIndex*/) {}

void MainScene::ChangeToStartScene() {
    if (mapLayer && mapLayer->parent() == this) removeChild(mapLayer, true);
    if (isBackMusic) eng::audio::backend().stopAllEffects();
    eng::Director::instance().popScene();
    if (isBackMusic) eng::audio::backend().playMusic("sound/bgm_start.ogg", true);
}

void MainScene::callPayResult(int /*pack*/, int /*route*/, int /*ignored*/) {}
