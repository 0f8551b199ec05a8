// The two shops as the other screens open them: created, filled with their
// origin and value, ready to be added by the opener.
#include "engine/scene/layer.h"
#include "game/selection/screen_flow.h"
#include "game/shop/shop_layer.h"
#include "game/shop/shop_pay_layer.h"

eng::Layer* createItemShopLayer(int origin, int value) {
    ShopLayer* shop = ShopLayer::create();
    if (!shop) return nullptr;
    shop->setAllCoins(origin, value);
    return shop;
}

eng::Layer* createCoinShopLayer(int origin, int value) {
    ShopPayLayer* shop = ShopPayLayer::create();
    if (!shop) return nullptr;
    shop->setAllCoins(origin, value);
    return shop;
}
