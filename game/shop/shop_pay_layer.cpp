/*
 * Lists the coin packs as rows and carries a purchase through in two separate steps. A buy button
 * only passes the pack's index to the host; the balance changes later, when buyForPayToDoCallback
 * receives a pack index. setAllCoins has to follow create(), since the list has no rows until it
 * has run. The shared base class builds the screen and does the closing.
 */
#include "game/shop/shop_pay_layer.h"

#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/sprite.h"
#include "game/progress/coin_balance.h"
#include "game/progress/settings.h"
#include "game/progress/tables/message_tables.h"
#include "game/progress/tables/shop_tables.h"
#include "game/shell/layout.h"
#include "game/shell/text_fit.h"

ShopPayLayer* ShopPayLayer::create() { return eng::createAutoreleased<ShopPayLayer>(); }

bool ShopPayLayer::init() {
    if (!initShop(true)) return false;
    // initShop creates the tabs without callbacks, so they are attached here. Both use the same
    // handler, which tells them apart by sender.
    if (itemTab_) itemTab_->setCallback([this](eng::Ref* sender) { menuFearuredTabCallback(sender); });
    if (coinTab_) coinTab_->setCallback([this](eng::Ref* sender) { menuFearuredTabCallback(sender); });
    return true;
}

void ShopPayLayer::setAllCoins(int origin, int value) {
    // The coin shop shows the counts but never changes them.
    int counts[4] = {0, 0, 0, 0};
    DB_Get_BuyCounts(counts[0], counts[1], counts[2], counts[3]);
    showTopBar(origin, value, DB_GetCoins(), counts);
    // A fresh vector replaces the old one, so calling this again does not append the packs twice.
    rows_ = std::make_unique<std::vector<GOODS_TOBUY_PAY_OBJ>>();
    for (int i = 0; i < coinPackCount; ++i)
        rows_->push_back({i, coinPackName(i), true, coinPackPrices[i], coinPackPictures[i], coinPackBadges[i]});
    if (list_) list_->reloadData();
}

int ShopPayLayer::numberOfRows(eng::ListView* /*list*/) { return rows_ ? int(rows_->size()) : 0; }

eng::Node* ShopPayLayer::rowAt(eng::ListView* /*list*/, int n) {
    if (!rows_ || n < 0 || n >= int(rows_->size())) return nullptr;
    const GOODS_TOBUY_PAY_OBJ& row = (*rows_)[n];
    eng::Node* cell = rowCell();
    if (!cell) return nullptr;
    const float r = r_;
    if (eng::Sprite* frame = eng::Sprite::create("images/shopLayer/UIc_store_rmb_frame.png")) {
        SetSpriteScaleAndPostion(frame, s_, {0, 6 * r});
        cell->addChild(frame);
    }
    if (eng::Sprite* picture = eng::Sprite::create(row.image)) {
        SetSpriteScaleAndPostion(picture, s_, {8 * r, 12 * r});
        cell->addChild(picture);
    }
    // The test also guards the index into coinPackBadgePictures; 0 means no picture.
    if (row.badge == 1 || row.badge == 2) {
        if (eng::Sprite* badge = eng::Sprite::create(coinPackBadgePictures[row.badge])) {
            SetSpriteScaleAndPostion(badge, s_, {10 * r, 70 * r});
            cell->addChild(badge);
        }
    }
    if (eng::LabelBMFont* name = eng::LabelBMFont::create(fitText(TextBox::ShopRow, row.name), "fonts/UI_prompt_word.fnt")) {
        SetSpriteScaleAndPostion(name, s_, {184 * r, 70 * r});
        cell->addChild(name);
    }
    char text[24];
    std::snprintf(text, sizeof text, messageText(MessagePackPrice), row.price);
    if (eng::LabelAtlas* price = eng::LabelAtlas::create(text, "fonts/UI_store_coin_white_num.plist")) {
        price->setAnchorPoint({0.5f, 0.5f});
        SetSpriteScaleAndPostion(price, s_, {686 * r, 106 * r});
        cell->addChild(price);
    }
    eng::MenuItemImage* buyButton = eng::MenuItemImage::create(
        "images/shopLayer/UIc_gold_store_buy.png", "images/shopLayer/UIc_gold_store_buy_click.png",
        "images/shopLayer/UIc_gold_store_buy_click.png",
        [this](eng::Ref* sender) { menuListViewItemCloseCallback(sender); });
    if (buyButton) {
        SetSpriteScaleAndPostion(buyButton, s_, {640 * r, 6 * r});
        buyButton->setEnabled(row.enabled);
        if (eng::Menu* menu = eng::Menu::create({buyButton})) {
            menu->setPosition(0, 0);
            // The tag goes on the menu, not the button, because rowOfBuyButton reads it from the
            // button's parent.
            menu->setTag(n);
            cell->addChild(menu);
        }
    }
    return cell;
}

void ShopPayLayer::menuListViewItemCloseCallback(eng::Ref* sender) {
    if (isSoundEffect) eng::audio::backend().playEffect("sound/bgm_buy.ogg", false);
    // Row and pack index are the same number because setAllCoins pushes the packs in order from 0.
    // The -1 for an unusable sender fails the range test below.
    const int i = rowOfBuyButton(sender);
    if (i < 0 || i >= coinPackCount) return;
    eng::log("call android jni for pay ,index:%d", i);
    if (hostCalls().share) hostCalls().share(i);
}

void ShopPayLayer::buyForPayToDoCallback(int pack) {
    // Only the three packs on sale carry coins; any other index the host
    // might report credits nothing.
    if (pack < 0 || pack >= coinPackCount) {
        eng::log("coin shop: no coin pack %d, nothing credited", pack);
        return;
    }
    // Starts from the stored balance, not from coins_, which is only the copy on show. With 300
    // stored, a pack of 500 coins would give 800.
    const int c = DB_GetCoins() + coinPackCoins[pack];
    DB_Set_Coins(c);
    coins_ = c;
    char text[16];
    std::snprintf(text, sizeof text, "%d", c);
    // Set directly because the balance watch exists only between onEnter and onExit; a report may
    // arrive outside that time.
    if (coinLabel_) coinLabel_->setString(text);
    coinBalanceChanged();
}

void ShopPayLayer::menuFearuredTabCallback(eng::Ref* sender) {
    if (sender != itemTab_) return;
    handOver(NextItemShop);
}
