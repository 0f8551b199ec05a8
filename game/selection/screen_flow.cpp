#include "game/selection/screen_flow.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/selection/mode_select_layer.h"
#include "game/selection/small_level_select_scene.h"
#include "game/shell/main_scene.h"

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
