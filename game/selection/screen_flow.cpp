/*
 * Supplies one shared table of host calls that log until real ones are installed, and finds a
 * node's MainScene layer, downwards from a parentless tagged scene or upwards through the parents.
 */
#include "game/selection/screen_flow.h"

#include "engine/core/log.h"
#include "game/shell/main_scene.h"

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
    // Starts at the node itself, so a MainScene passed in is returned directly.
    for (eng::Node* n = node; n; n = n->parent())
        if (MainScene* main = dynamic_cast<MainScene*>(n)) return main;
    return nullptr;
}
