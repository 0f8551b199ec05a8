// The item shop: the four items (tip, step, time, clean) for coins, one at
// a time, capped at 99 each.  Opened from the title, from the result
// overlay of a play, and from the chapter and stage selections; its back
// button returns there and its coin tab switches to the coin shop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/shop/shop_screen.h"

// One row of the item shop.
struct GOODS_TOBUY_OBJ {
    int index;          // item 0..3
    int reserved1;      // 0, 15, 19, 20; nothing depends on it
    std::string name;   // description shown in the row
    int reserved2;      // 0
    int price;          // coins
    std::string image;  // item picture
};

// The owned counts as the item shop sees them, item order; loaded when a
// shop is filled, written back after every purchase.
extern int _buyCountsInShop[4];

class ShopLayer : public ShopScreen {
public:
    static ShopLayer* create();
    bool init() override;

    // Where the shop was opened from (ShopOrigin) and the value handed back
    // on close; reads the balance and counts from the saved settings and
    // builds the rows.  Called once, right after creation.
    void setAllCoins(int origin, int value);

    // The buy button of a row.
    void menuListViewItemCloseCallback(eng::Ref* sender);
    // The coin tab (the item tab is disabled here).
    void menuBuyTabCallback(eng::Ref* sender);

    int numberOfRows(eng::ListView* list) override;
    eng::Node* rowAt(eng::ListView* list, int row) override;

    const std::vector<GOODS_TOBUY_OBJ>* rows() const { return rows_.get(); }

private:
    void buy(int item);

    std::unique_ptr<std::vector<GOODS_TOBUY_OBJ>> rows_;
};
