// The shops and their message popup on a window that changes size: each is
// built again in its place for the new size, opened from the same screen,
// scrolled to the same row, with an open popup carried over.
#include "game/selection/screen_flow.h"
#include "game/shell/layout.h"
#include "game/shop/shop_message_layer.h"
#include "game/shop/shop_pay_layer.h"
#include "game/shop/shop_screen.h"

void ShopScreen::onWindowResized(const eng::Size& window) {
    if (!parent() || done_) {
        eng::Layer::onWindowResized(window);
        return;
    }
    eng::RefPtr<ShopScreen> self(this);
    const bool coinShop = dynamic_cast<ShopPayLayer*>(this) != nullptr;
    auto* fresh = dynamic_cast<ShopScreen*>(coinShop ? createCoinShopLayer(origin_, value_)
                                                     : createItemShopLayer(origin_, value_));
    if (!fresh) {
        eng::Layer::onWindowResized(window);
        return;
    }
    if (list_ && fresh->list_) fresh->list_->scrollToRow(list_->frontRow(), false);
    // A popup open over the shop moves to the new one and lays itself out.
    std::vector<eng::RefPtr<eng::Node>> popups;
    for (eng::Node* child : children())
        if (dynamic_cast<ShopMessageLayer*>(child)) popups.emplace_back(child);
    for (auto& popup : popups) {
        const int z = popup->zOrder(), t = popup->tag();
        removeChild(popup.get(), false);
        fresh->addChild(popup.get(), z, t);
    }
    done_ = true;
    replaceInParent(this, fresh);
    for (auto& popup : popups) popup->onWindowResized(window);
}

void ShopMessageLayer::onWindowResized(const eng::Size& window) {
    if (!parent() || !text_) {
        eng::Layer::onWindowResized(window);
        return;
    }
    eng::RefPtr<ShopMessageLayer> self(this);
    ShopMessageLayer* fresh = create();
    if (!fresh) {
        eng::Layer::onWindowResized(window);
        return;
    }
    fresh->InitDate(text_->getString());
    replaceInParent(this, fresh);
}
