/*
 * Fills the item shop's list from the price tables and carries out purchases. setAllCoins loads
 * the counts and balance, builds the rows and reloads the list, which then asks numberOfRows and
 * rowAt for its content. A tap on a buy button runs through rowOfBuyButton to buy, which checks,
 * updates the labels and saves. The counts live in a global array, so they are shared beyond one
 * shop object.
 */
#include "game/shop/shop_layer.h"

#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/sprite.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/progress/tables/message_tables.h"
#include "game/progress/tables/shop_tables.h"
#include "game/selection/screen_flow.h"
#include "game/shell/layout.h"
#include "game/shop/shop_message_layer.h"
#include "game/shell/text_fit.h"

int _buyCountsInShop[4] = {0, 0, 0, 0};

ShopLayer* ShopLayer::create() { return eng::createAutoreleased<ShopLayer>(); }

bool ShopLayer::init() {
    if (!initShop(false)) return false;
    if (coinTab_) coinTab_->setCallback([this](eng::Ref* sender) { menuBuyTabCallback(sender); });
    if (itemTab_) itemTab_->setCallback([this](eng::Ref* sender) { menuBuyTabCallback(sender); });
    return true;
}

void ShopLayer::setAllCoins(int origin, int value) {
    DB_Get_BuyCounts(_buyCountsInShop[0], _buyCountsInShop[1], _buyCountsInShop[2], _buyCountsInShop[3]);
    showTopBar(origin, value, DB_GetCoins(), _buyCountsInShop);
    // The list asks this object for its rows, so they must be complete before reloadData. Until
    // then numberOfRows reports 0 and rowAt returns null. Rows are pushed in item order, which
    // lets a row number serve directly as the item index in buy.
    rows_ = std::make_unique<std::vector<GOODS_TOBUY_OBJ>>();
    for (int i = 0; i < itemKindCount; ++i)
        rows_->push_back({i, itemReservedValues[i], itemName(i), 0, itemPrices[i], itemPictures[i]});
    if (list_) list_->reloadData();
}

int ShopLayer::numberOfRows(eng::ListView* /*list*/) { return rows_ ? int(rows_->size()) : 0; }

eng::Node* ShopLayer::rowAt(eng::ListView* /*list*/, int n) {
    if (!rows_ || n < 0 || n >= int(rows_->size())) return nullptr;
    const GOODS_TOBUY_OBJ& row = (*rows_)[n];
    eng::Node* cell = rowCell();
    if (!cell) return nullptr;
    const float r = r_;
    if (eng::Sprite* frame = eng::Sprite::create("images/shopLayer/UIc_store_frame.png")) {
        SetSpriteScaleAndPostion(frame, s_, {0, 6 * r});
        cell->addChild(frame);
    }
    if (eng::Sprite* picture = eng::Sprite::create(row.image)) {
        SetSpriteScaleAndPostion(picture, s_, {8 * r, 12 * r});
        cell->addChild(picture);
    }
    if (eng::LabelBMFont* name = eng::LabelBMFont::create(fitText(TextBox::ShopRow, row.name), "fonts/UI_prompt_word.fnt")) {
        SetSpriteScaleAndPostion(name, s_, {184 * r, 76 * r - 6 * r});
        cell->addChild(name);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", row.price);
    if (eng::LabelAtlas* price = eng::LabelAtlas::create(text, "fonts/UI_store_coin_white_num.plist")) {
        // SetSpriteScaleAndPostion offsets by half the scaled size, which puts the lower left
        // corner at the given point only for a centred anchor.
        price->setAnchorPoint({0.5f, 0.5f});
        SetSpriteScaleAndPostion(price, s_, {686 * r, 106 * r});
        cell->addChild(price);
    }
    eng::MenuItemImage* buyButton = eng::MenuItemImage::create(
        "images/shopLayer/UIc_item_store_buy.png", "images/shopLayer/UIc_item_store_buy_click.png",
        "images/shopLayer/UIc_item_store_buy_click.png",
        [this](eng::Ref* sender) { menuListViewItemCloseCallback(sender); });
    if (buyButton) {
        SetSpriteScaleAndPostion(buyButton, s_, {640 * r, 6 * r});
        if (eng::Menu* menu = eng::Menu::create({buyButton})) {
            menu->setPosition(0, 0);
            // The row number is kept on the menu, since all rows share one callback and it
            // receives nothing but the sender.
            menu->setTag(n);
            cell->addChild(menu);
        }
    }
    return cell;
}

void ShopLayer::menuListViewItemCloseCallback(eng::Ref* sender) {
    // The purchase sound plays for a refused purchase too.
    if (isSoundEffect) eng::audio::backend().playEffect("sound/bgm_buy.ogg", false);
    buy(rowOfBuyButton(sender));
}

// Both refusals come before the first change, so a refused purchase leaves counts, labels and
// saved values as they were. A full item is reported ahead of missing coins when both apply.
void ShopLayer::buy(int i) {
    if (i < 0 || i >= itemKindCount) return;
    // The comparison is strict: a purchase made at exactly itemCountCap still goes through and
    // leaves itemCountCap + 1.
    if (_buyCountsInShop[i] > itemCountCap) {
        showShopMessage(this, messageText(MessageItemsFull));
        return;
    }
    // The balance comes from the store: another screen may have changed it.
    const int c = DB_GetCoins() - itemPrices[i];
    // Spending the last coin is allowed: a balance of 50 and a price of 50 give 0 and pass, while
    // a balance of 49 gives -1 and is refused.
    if (c < 0) {
        showShopMessage(this, messageText(MessageCoinsShort));
        return;
    }
    _buyCountsInShop[i] += 1;
    char text[16];
    std::snprintf(text, sizeof text, "%d", _buyCountsInShop[i]);
    if (countLabels_[i]) countLabels_[i]->setString(text);
    coins_ = c;
    std::snprintf(text, sizeof text, "%d", c);
    if (coinLabel_) coinLabel_->setString(text);
    DB_Set_Coins(c);
    DB_Set_BuyCounts(_buyCountsInShop);
    // A running play is told about the bought item only after the new balance and counts have been
    // stored. The cast skips the call when the shop's parent is not a play layer.
    if (origin_ == ShopFromPlay)
        if (auto* play = dynamic_cast<MapLayer*>(parent())) play->BuyGoodsCallBackByShopLayer(i, -1);
}

void ShopLayer::menuBuyTabCallback(eng::Ref* sender) {
    // The item tab shares this callback, and the shop it stands for is already open, so only the
    // coin tab leads anywhere.
    if (sender != coinTab_) return;
    handOver(NextCoinShop);
}
