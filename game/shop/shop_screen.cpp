/*
 * Builds the screen both shops share, keeps its coin read-out current and closes it through the
 * parent. A subclass calls initShop first and showTopBar afterwards, which stores the origin and
 * value that handOver needs to pick the right parent call. The balance watch lives from onEnter to
 * onExit. Once done_ is set, the shop has been handed over or replaced and cannot hand over again.
 */
#include "game/shop/shop_screen.h"

#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "game/play/map_layer.h"
#include "game/progress/coin_balance.h"
#include "game/progress/settings.h"
#include "game/selection/screen_flow.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"
#include "game/title/start_scene.h"

namespace {

// The parent holds the label; the returned pointer is only for later updates and is null if the
// font cannot be loaded.
eng::LabelAtlas* atlasLabel(eng::Node* parent, const char* font, float scale, eng::Vec2 pos) {
    eng::LabelAtlas* label = eng::LabelAtlas::create("0", font);
    if (!label) return nullptr;
    label->setAnchorPoint({0, 1});
    label->setScale(scale);
    label->setPosition(pos);
    parent->addChild(label);
    return label;
}

void showNumber(eng::LabelAtlas* label, int n) {
    if (!label) return;
    // Room for the longest 32-bit value, -2147483648, which takes 11 characters and the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    label->setString(text);
}

}  // namespace

// Fails only when the base layer does. A picture, button or list that cannot be created leaves a
// null member, so users of these members test them first.
bool ShopScreen::initShop(bool coinShop) {
    s_ = 1.0f;
    r_ = 0.5f;
    if (!eng::Layer::init()) return false;
    enableTouch(-127, true);
    eng::Director& director = eng::Director::instance();
    const eng::Size win = director.winSize();
    const float W = win.width, H = win.height;
    const LayoutFrame frame = LayoutFrame::forWindow(win, director.contentScaleFactor());
    r_ = frame.r;
    s_ = frame.s;
    const float r = r_;

    // The top bar takes the upper 100 of the 640 design points, the panel
    // area the 540 below; both are tiled so any window is covered.
    const float y0 = 0.84375f * H;
    // tx stretches x positions with the window width, while r scales both axes alike. Top bar
    // items use tx to keep their share of the width; the panel and tabs use r plus the offset mx.
    const float tx = W / 960;
    const int mx = frame.offsetX;
    // m1 centres the 100-point bar in the space above y0, and m2 centres the 540-point panel below
    // it. With r = 1 and H = 720, y0 is 607.5, so m1 = int(12.5 / 2) = 6 and m2 = int(67.5 / 2) =
    // 33.
    const int m1 = int((H - y0 - 100 * r) / 2);
    const int m2 = int((y0 - 540 * r) / 2);

    // Adding 1 before truncating makes the tiles reach past the edge. With r = 1, W = 1136 gives
    // int(2.18) = 2 columns, 1920 wide. An exact fit gets one spare tile.
    const int columns = int(W / (960 * r) + 1);
    const int topRows = int(0.15625f * H / (100 * r) + 1);
    const int downRows = int(y0 / (540 * r) + 1);
    for (int i = 0; i < topRows; ++i)
        for (int j = 0; j < columns; ++j)
            addPicture(this, "images/shopLayer/UIc_store_top.png", {0, 0}, s_, {960 * r * j, y0 + 100 * r * i});
    // These tiles hang down from y0 by their top edge while the bar tiles rise from it, so the two
    // areas meet at y0 without a gap.
    for (int k = 0; k < downRows; ++k)
        for (int j = 0; j < columns; ++j)
            addPicture(this, "images/shopLayer/UIc_store_down.png", {0, 1}, s_, {960 * r * j, y0 - 540 * r * k});

    addPicture(this, "images/shopLayer/UIb_triangle.png", {1, 0}, s_, {826 * tx, y0});
    addPicture(this, "images/pauseLayer/UIb_money.png", {0, 1}, s_, {30 * tx, H - (m1 + 20 * r)});
    coinLabel_ = atlasLabel(this, "fonts/UI_store_coin_yellow_num.plist", s_, {104 * tx, H - (m1 + 36 * r)});
    addPicture(this, "images/shopLayer/UIc_store_little.png", {0, 1}, s_, {378 * tx, H - (m1 + 20 * r)});
    const float d[4] = {0, 104, 210, 320};
    // The starting x moves with tx like the picture behind the counts, but the steps inside it use
    // r because the picture is scaled, not stretched. Count 2 sits (66 + 210) * r from the
    // picture's left edge.
    for (int i = 0; i < 4; ++i)
        countLabels_[i] = atlasLabel(this, "fonts/UI_store_item_yellow_num.plist", s_,
                                     {378 * tx + (66 + d[i]) * r, H - (m1 + 50 * r)});

    std::vector<eng::MenuItem*> items;
    back_ = eng::MenuItemImage::create("images/shopLayer/UIc_store_back.png",
                                       "images/shopLayer/UIc_store_back_click.png",
                                       [this](eng::Ref* sender) { menuCloseCallback(sender); });
    if (back_) {
        back_->setScale(s_);
        back_->setAnchorPoint({1, 1});
        back_->setPosition(W - 38 * tx, H - (m1 + 24 * r));
        items.push_back(back_);
    }
    // The tab of the shop on show is disabled and sits 8 points further right.
    const char* itemTabPicture = "images/shopLayer/UIc_item_store_tag.png";
    const char* coinTabPicture = "images/shopLayer/UIc_gold_store_tag.png";
    // No callback yet: the subclass attaches its own after initShop returns.
    itemTab_ = eng::MenuItemImage::create(itemTabPicture, itemTabPicture);
    coinTab_ = eng::MenuItemImage::create(coinTabPicture, coinTabPicture);
    if (itemTab_) {
        itemTab_->setScale(s_);
        itemTab_->setAnchorPoint({0, 0});
        itemTab_->setPosition(mx + (coinShop ? 842 : 850) * r, m2 + 306 * r);
        itemTab_->setEnabled(coinShop);
        items.push_back(itemTab_);
    }
    if (coinTab_) {
        coinTab_->setScale(s_);
        coinTab_->setAnchorPoint({0, 0});
        coinTab_->setPosition(mx + (coinShop ? 850 : 842) * r, m2 + 132 * r);
        coinTab_->setEnabled(!coinShop);
        items.push_back(coinTab_);
    }
    if (eng::Menu* menu = eng::Menu::createWithItems(items)) {
        // With the menu at the origin, the item positions above are layer coordinates.
        menu->setPosition(0, 0);
        addChild(menu);
    }

    addPicture(this, coinShop ? "images/shopLayer/UIc_gold_store.png" : "images/shopLayer/UIc_item_store.png", {0, 0}, s_,
         {mx + 28 * r, m2 + 14 * r});
    // This object is the list's delegate, so rows come from the subclass. The view is 400 points
    // high and a row 152, so about two and a half rows show at once.
    list_ = eng::ListView::create(eng::ListDirection::Vertical, {780 * r, 400 * r}, this);
    if (list_) {
        list_->setAnchorPoint({0, 0});
        list_->setPosition(mx + 56 * r, m2 + 70 * r);
        addChild(list_);
    }
    return true;
}

// counts must point to at least four values. Labels that were not created are skipped.
void ShopScreen::showTopBar(int origin, int value, int coins, const int* counts) {
    origin_ = origin;
    value_ = value;
    coins_ = coins;
    showNumber(coinLabel_, coins);
    for (int i = 0; i < 4; ++i) showNumber(countLabels_[i], counts[i]);
}

bool ShopScreen::touchBegan(eng::Touch* /*touch*/) { return true; }

void ShopScreen::onEnter() {
    eng::Layer::onEnter();
    // 0 stands for no watch, so entering twice without an exit does not register a second one.
    if (!balanceWatch_)
        balanceWatch_ = watchCoinBalance([this](int coins) {
            coins_ = coins;
            showNumber(coinLabel_, coins);
        });
}

void ShopScreen::onExit() {
    // The watch's callback captures this, so it must not outlive the layer's time on screen.
    // Clearing the id lets the next onEnter register again.
    unwatchCoinBalance(balanceWatch_);
    balanceWatch_ = 0;
    eng::Layer::onExit();
}

void ShopScreen::trans(eng::Ref* /*sender*/) {}

// Must give the same size as rowCell, or the list's spacing and the cells would disagree.
eng::Size ShopScreen::rowSize(eng::ListView* list, int /*row*/) {
    return {list ? list->viewSize().width : 780 * r_, 152 * r_};
}

eng::Node* ShopScreen::rowCell() const {
    eng::Node* cell = eng::Node::create();
    if (cell) cell->setContentSize({list_ ? list_->viewSize().width : 780 * r_, 152 * r_});
    return cell;
}

// Follows the structure rowAt builds: cell, then menu, then button. A row with another nesting
// would not be found.
eng::MenuItemImage* ShopScreen::buyButton(int row) const {
    eng::Node* cell = list_ ? list_->rowNode(row) : nullptr;
    if (!cell) return nullptr;
    for (eng::Node* child : cell->children())
        if (auto* menu = dynamic_cast<eng::Menu*>(child))
            for (eng::Node* item : menu->children())
                if (auto* button = dynamic_cast<eng::MenuItemImage*>(item)) return button;
    return nullptr;
}

void ShopScreen::menuCloseCallback(eng::Ref* /*sender*/) { handOver(NextBack); }

void ShopScreen::handOver(int next) {
    // One hand-over per shop, even if a second press slips in.
    if (done_) return;
    done_ = true;
    if (isSoundEffect) eng::audio::backend().playEffect("sound/bgm_click.ogg", false);
    // The parent's callback may remove this layer; the extra reference keeps it alive for the
    // parent() test at the end.
    eng::RefPtr<ShopScreen> keep(this);
    eng::Node* up = parent();
    // The origin decides which type the parent must be. If the cast fails, nobody is told, but the
    // shop still leaves.
    switch (origin_) {
    case ShopFromTitle:
        if (auto* title = dynamic_cast<StartScene*>(up)) title->BuyGoodsCallBackByShopLayer(next);
        break;
    case ShopFromPlay:
        if (auto* play = dynamic_cast<MapLayer*>(up)) play->BuyGoodsCallBackByShopLayer(-1, next);
        break;
    case ShopFromChapters:
    case ShopFromStages:
        if (auto* main = dynamic_cast<MainScene*>(up)) main->ChangeToModeSelectLayerFromShopLayer(origin_, value_, next);
        break;
    default:
        break;
    }
    // The callback may already have taken the shop out, hence the test.
    if (parent()) removeFromParentAndCleanup(true);
}

// Returns -1 for a sender that is no node or has no parent, so callers must check the range before
// indexing.
int rowOfBuyButton(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item || !item->parent()) return -1;
    return item->parent()->tag();
}
