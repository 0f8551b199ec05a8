// What the item shop and the coin shop share: the two tabs of one shop
// screen.  Both show the same top bar (coin balance and the four owned item
// counts), the same back button and the same list of rows in a panel; each
// tab disables its own tab button.  Either one is opened with a shop origin
// and a value (see ShopOrigin) and hands both back to its parent when it
// closes, so the parent knows where the player goes next.
#pragma once

#include "engine/scene/layer.h"
#include "engine/ui/labels.h"
#include "engine/ui/list_view.h"
#include "engine/ui/menu.h"

class ShopScreen : public eng::Layer, public eng::ListViewDelegate {
public:
    // What the parent is asked for when a shop closes: back where the shop
    // was opened from, the item shop, the coin shop.
    enum Next { NextBack = 0, NextItemShop = 1, NextCoinShop = 2 };

    bool touchBegan(eng::Touch* touch) override;
    // While on the screen the balance read-out follows every change of the
    // stored balance (a coin pack credited while this shop shows).
    void onEnter() override;
    void onExit() override;
    // The window changed size: built again in its place for the new size,
    // showing what it showed (shop_resize.cpp).
    void onWindowResized(const eng::Size& window) override;
    // The tab buttons' other job; nothing.
    virtual void trans(eng::Ref* sender);

    eng::Size rowSize(eng::ListView* list, int row) override;

    // The back button.
    void menuCloseCallback(eng::Ref* sender);

    int origin() const { return origin_; }
    int value() const { return value_; }
    int coins() const { return coins_; }
    eng::LabelAtlas* coinLabel() const { return coinLabel_; }
    eng::LabelAtlas* countLabel(int item) const { return item >= 0 && item < 4 ? countLabels_[item] : nullptr; }
    eng::ListView* listView() const { return list_; }
    eng::MenuItemImage* backButton() const { return back_; }
    eng::MenuItemImage* itemTab() const { return itemTab_; }
    eng::MenuItemImage* coinTab() const { return coinTab_; }
    // The buy button of a loaded row, or nullptr.
    eng::MenuItemImage* buyButton(int row) const;

protected:
    // Builds the screen; `coinShop` picks the panel and which tab is the
    // current (disabled) one.
    bool initShop(bool coinShop);
    // Stores origin and value and shows the balance and counts.
    void showTopBar(int origin, int value, int coins, const int* counts);
    // The row cell every row is built in, 152 design points high.
    eng::Node* rowCell() const;
    // Plays the click, asks the parent for `next` and leaves.
    void handOver(int next);

    float s_ = 1.0f, r_ = 0.5f;
    int coins_ = 0;
    int value_ = 0;
    int origin_ = 0;
    eng::ListView* list_ = nullptr;
    eng::LabelAtlas* countLabels_[4] = {nullptr, nullptr, nullptr, nullptr};
    eng::LabelAtlas* coinLabel_ = nullptr;
    eng::MenuItemImage* back_ = nullptr;
    eng::MenuItemImage* itemTab_ = nullptr;
    eng::MenuItemImage* coinTab_ = nullptr;

private:
    bool done_ = false;
    int balanceWatch_ = 0;
};

// The menu of a row's buy button carries the row index as its tag.
int rowOfBuyButton(eng::Ref* sender);
