// The help and about pages as the title screen opens them.
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/selection/screen_flow.h"

// Until the pages exist the buttons that open them do nothing but say so.
eng::Scene* createInfoPageScene(const std::vector<std::string>& pages) {
    eng::log("info pages (%zu) are not available", pages.size());
    return nullptr;
}
