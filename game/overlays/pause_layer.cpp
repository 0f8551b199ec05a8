#include "game/overlays/pause_layer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "game/play/map_layer.h"
#include "game/progress/coin_balance.h"
#include "game/progress/settings.h"
#include "game/progress/tables/hint_tables.h"
#include "game/progress/tables/message_tables.h"
#include "game/progress/tables/shop_tables.h"
#include "game/shell/layout.h"
#include "game/shop/shop_message_layer.h"

// Working copy of the four item counts, indexed by the buy buttons' tags. It is global, so each
// init() overwrites it from the store.
int _buyCountsInPause[4] = {0, 0, 0, 0};

namespace {

// The label is already a child of the parent when it is returned; null means it could not be
// created and nothing was added.
eng::LabelAtlas* number(eng::Node* parent, int n, const char* font, eng::Vec2 anchor, float scale, eng::Vec2 pos) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    eng::LabelAtlas* label = eng::LabelAtlas::create(text, font);
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setScale(scale);
    label->setPosition(pos);
    parent->addChild(label);
    return label;
}

// Unlike number(), this adds the item to no parent: init() collects the buttons into one menu.
eng::MenuItemImage* button(const char* normal, const char* pressed, float scale, eng::Vec2 anchor, eng::Vec2 pos,
                           eng::MenuItem::Callback callback) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(normal, pressed, std::move(callback));
    if (!item) return nullptr;
    item->setAnchorPoint(anchor);
    item->setScale(scale);
    item->setPosition(pos);
    return item;
}

// The smallest touch area of a button, in points.
constexpr float kMinTouchPoints = 44;

}  // namespace

PauseLayer* PauseLayer::create() { return eng::createAutoreleased<PauseLayer>(); }

bool PauseLayer::init() {
    if (!eng::Layer::init()) return false;
    enableTouch(-127, true);
    eng::Director& director = eng::Director::instance();
    const eng::Size win = director.winSize();
    const float W = win.width, H = win.height;
    const LayoutFrame frame = LayoutFrame::forWindow(win, director.contentScaleFactor());
    r_ = frame.r;
    s_ = frame.s;
    const float r = r_, s = s_;

    // The item panel takes the left 76.875 % of the window, the exits the
    // rest; each part centres its own share of the design area.
    const float xS = W * 0.76875f;
    const int xL = int((xS - 738 * r) / 2);
    const int yB = int((H - 640 * r) / 2);
    const int xR = int((W - xS - 222 * r) / 2);

    const int rows = int(H / (640 * r)) + 1;
    const int leftColumns = int(xS / (738 * r)) + 1;
    const int rightColumns = int((W - xS) / (222 * r)) + 1;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < leftColumns; ++j)
            addPicture(this, "images/pauseLayer/UIb_background_left.png", {1, 0}, s, {xS - 738 * r * j, 640 * r * i});
    for (int k = 0; k < rows; ++k)
        for (int l = 0; l < rightColumns; ++l)
            addPicture(this, "images/pauseLayer/UIb_background_right.png", {0, 0}, s, {xS + 222 * r * l, 640 * r * k});
    addPicture(this, "images/pauseLayer/UIb_triangle.png", {0, 0}, s, {xS, yB + 300 * r});

    coinIcon_ = addPicture(this, "images/pauseLayer/UIb_money.png", {0, 1}, s, {xL + 30 * r, H - (yB + 20 * r)});
    coins_ = number(this, DB_GetCoins(), "fonts/UI_store_coin_yellow_num.plist", {0, 1}, s,
                    {xL + 104 * r, H - (yB + 36 * r)});
    itemsHeader_ = addPicture(this, "images/pauseLayer/UIb_little_all.png", {0, 1}, s, {xL + 348 * r, H - (yB + 20 * r)});

    DB_Get_BuyCounts(_buyCountsInPause[0], _buyCountsInPause[1], _buyCountsInPause[2], _buyCountsInPause[3]);
    const float X[4] = {0, 92, 182, 272};
    for (int p = 0; p < 4; ++p)
        counts_[p] = number(this, _buyCountsInPause[p], "fonts/UI_store_item_yellow_num.plist", {0, 1}, s,
                            {xL + 412 * r + X[p] * r, H - (yB + 50 * r)});

    eng::Sprite* panel =
        addPicture(this, "images/pauseLayer/UIb_store_all.png", {0, 0}, s, {xL + 22 * r, yB + 10 * r});
    addPicture(this, "images/pauseLayer/UIb_pause_laugh.png", {1, 1}, s, {W - xR - 54 * r, H - (yB + 24 * r)});

    const float exitX = W - xR - 26 * r;
    continue_ = button("images/pauseLayer/UIb_continue.png", "images/pauseLayer/UIb_continue_click.png", s, {1, 0},
                       {exitX, yB + 334 * r}, [this](eng::Ref* sender) { menuContinuCallback(sender); });
    restart_ = button("images/pauseLayer/UIb_restart.png", "images/pauseLayer/UIb_restart_click.png", s, {1, 0},
                      {exitX, yB + 188 * r}, [this](eng::Ref* sender) { menuReStartCallback(sender); });
    quit_ = button("images/pauseLayer/UIb_exit_level.png", "images/pauseLayer/UIb_exit_level_click.png", s, {1, 0},
                   {exitX, yB + 44 * r}, [this](eng::Ref* sender) { menuQuitCallback(sender); });

    const float X2[4] = {0, 158, 314, 474};
    for (int p = 0; p < 4; ++p)
        number(this, itemPrices[p], "fonts/UI_store_coin_white_num.plist", {0, 0}, s,
               {xL + 106 * r + X2[p] * r, H - (yB + 346 * r)});

    const float B[4] = {62, 218, 376, 538};
    for (int p = 0; p < 4; ++p) {
        buy_[p] = button("images/pauseLayer/UIb_buy.png", "images/pauseLayer/UIb_buy_click.png", s, {0, 0},
                         {xL + B[p] * r, yB + 254 * r}, [this](eng::Ref* sender) { menuBuyCallback(sender); });
        if (buy_[p]) buy_[p]->setTag(p);
        // The buy pictures are 40 design points high, under a fingertip on a
        // phone's short side; their touch areas reach past them.
        growTouchArea(buy_[p], kMinTouchPoints);
    }

    std::vector<eng::MenuItem*> items;
    for (eng::MenuItemImage* item : {continue_, restart_, quit_, buy_[0], buy_[1], buy_[2], buy_[3]})
        if (item) items.push_back(item);
    menu_ = eng::Menu::createWithItems(items);
    if (menu_) {
        menu_->setPosition(0, 0);
        addChild(menu_);
    }

    hintIndex_ = int(double(lrand48()) / 2147483648.0 * hintLineCount);
    if (hintIndex_ < 0 || hintIndex_ >= hintLineCount) hintIndex_ = 0;
    eng::log("random = %d,  messageStr = %s", hintIndex_, hintLine(hintIndex_));
    if (panel) {
        hint_ = eng::LabelBMFont::create(hintLine(hintIndex_), "fonts/UI_prompt_word.fnt");
        if (hint_) {
            hint_->setAnchorPoint({0, 0});
            const eng::Size size = panel->contentSize();
            hint_->setPosition(size.width * 0.058333334f, size.height * 0.134375f);
            panel->addChild(hint_);
        }
    }
    return true;
}

bool PauseLayer::touchBegan(eng::Touch* /*touch*/) { return true; }

void PauseLayer::onEnter() {
    eng::Layer::onEnter();
    // 0 means no watch is held, so entering again while one is active does not register a second.
    if (!balanceWatch_)
        balanceWatch_ = watchCoinBalance([this](int coins) {
            if (coins_) coins_->setString(std::to_string(coins));
        });
}

void PauseLayer::onExit() {
    // The watch's callback captures this layer, so it is dropped when the layer leaves the scene.
    // Clearing the id lets the next onEnter() register again.
    unwatchCoinBalance(balanceWatch_);
    balanceWatch_ = 0;
    eng::Layer::onExit();
}

void PauseLayer::menuBuyCallback(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item || done_) return;
    if (isSoundEffect) eng::audio::backend().playEffect("sound/bgm_buy.ogg", false);
    const int p = item->tag();
    if (p < 0 || p >= itemKindCount) return;
    if (_buyCountsInPause[p] > itemCountCap) {
        showShopMessage(this, messageText(MessageItemsFull));
        return;
    }
    const int c = DB_GetCoins() - itemPrices[p];
    if (c < 0) {
        showShopMessage(this, messageText(MessageCoinsShort));
        return;
    }
    _buyCountsInPause[p] += 1;
    char text[16];
    std::snprintf(text, sizeof text, "%d", _buyCountsInPause[p]);
    if (counts_[p]) counts_[p]->setString(text);
    std::snprintf(text, sizeof text, "%d", c);
    if (coins_) coins_->setString(text);
    DB_Set_Purchase(c, _buyCountsInPause);
    if (auto* play = dynamic_cast<MapLayer*>(parent())) play->BuyGoodsCallBackByShopLayer(p, -1);
}

void PauseLayer::menuContinuCallback(eng::Ref* /*sender*/) { leave(ExitContinue); }
void PauseLayer::menuReStartCallback(eng::Ref* /*sender*/) { leave(ExitRestart); }
void PauseLayer::menuQuitCallback(eng::Ref* /*sender*/) { leave(ExitQuit); }

void PauseLayer::leave(Exit exit) {
    if (done_) return;
    // Set before anything else runs, so a second press, on this or another exit, neither plays the
    // sound nor acts.
    done_ = true;
    if (isSoundEffect) eng::audio::backend().playEffect("sound/bgm_click.ogg", false);
    // Restart and quit remove the play layer, and this overlay with it.
    eng::RefPtr<PauseLayer> keep(this);
    // Without a play layer as parent no action is taken and the overlay just closes.
    if (auto* play = dynamic_cast<MapLayer*>(parent())) {
        switch (exit) {
        case ExitContinue:
            // A play that ran out of steps under the overlay has already
            // been settled as lost: Continue only closes the overlay, it
            // must not set a finished play running again.
            if (gameState != GameStateLost) play->callbackGameContinue();
            break;
        case ExitRestart:
            play->ReStartMapLayer(false);
            break;
        case ExitQuit:
            play->callbackBackToModeSelect(3);
            break;
        }
    }
    // The action may already have detached the overlay, so the parent is looked up again.
    if (parent()) removeFromParentAndCleanup(true);
}
