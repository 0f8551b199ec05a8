// The two shops as the other screens open them.
#include "engine/core/log.h"
#include "engine/scene/layer.h"
#include "game/selection/screen_flow.h"

// Until the shops exist the buttons that open them do nothing but say so.
eng::Layer* createItemShopLayer(int origin, int value) {
    eng::log("item shop (%d, %d) is not available", origin, value);
    return nullptr;
}

eng::Layer* createCoinShopLayer(int origin, int value) {
    eng::log("coin shop (%d, %d) is not available", origin, value);
    return nullptr;
}
