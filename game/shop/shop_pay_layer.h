// The coin shop: three packs of coins sold for real money.  The game takes
// no payment itself: a buy button asks the host to run the payment, and a
// payment the host reports later comes back through buyForPayToDoCallback,
// which credits the pack's coins.  Reached from the item shop's coin tab;
// its item tab switches back.  The opener tags it so the host's report can
// find it: 902 on the title, 1003 on the play layer, 1002 on the main scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/selection/screen_flow.h"
#include "game/shop/shop_screen.h"

// One row of the coin shop.
struct GOODS_TOBUY_PAY_OBJ {
    int index;          // pack 0..2, also the index sent to the host
    std::string name;   // the pack's title
    bool enabled;       // whether its buy button can be pressed
    int price;          // yuan
    std::string image;  // pack picture
    int badge;          // 0 none, 1 or 2 a badge picture
};

class ShopPayLayer : public ShopScreen, public CoinPackReceiver {
public:
    static ShopPayLayer* create();
    bool init() override;

    // As the item shop's: origin, value, balance and counts from the store,
    // and the three pack rows.
    void setAllCoins(int origin, int value);

    // A pack's buy button: asks the host to run the payment; nothing is
    // credited until the host reports it.
    void menuListViewItemCloseCallback(eng::Ref* sender);
    // The host reported a completed payment for `pack`: its coins are added
    // to the stored balance, once per report.
    void buyForPayToDoCallback(int pack) override;
    // The item tab (the coin tab is disabled here).
    void menuFearuredTabCallback(eng::Ref* sender);

    int numberOfRows(eng::ListView* list) override;
    eng::Node* rowAt(eng::ListView* list, int row) override;

    const std::vector<GOODS_TOBUY_PAY_OBJ>* rows() const { return rows_.get(); }

private:
    std::unique_ptr<std::vector<GOODS_TOBUY_PAY_OBJ>> rows_;
};
