#include "game/overlays/game_complete_layer.h"

#include <cstdio>
#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "game/play/map_layer.h"
#include "game/play/stage_data.h"
#include "game/progress/records.h"
#include "game/progress/result.h"
#include "game/progress/settings.h"
#include "game/progress/tables/hint_tables.h"
#include "game/selection/screen_flow.h"
#include "game/shell/layout.h"
#include "game/shell/main_scene.h"

namespace {

// The tag less one is the button's slot in items_, and x is measured on a 960 wide design.
struct ButtonLook {
    int tag;
    const char* normal;
    const char* pressed;
    const char* disabled;
    eng::Vec2 anchor;
    float x;
};

// The first two buttons are anchored at their left edge and the last two at their right edge, so x
// means a different side for each pair.
const ButtonLook kButtons[4] = {
    {1, "images/completeLayer/UIf_store.png", "images/completeLayer/UIf_store_click.png", "", {0, 0}, 82},
    {2, "images/completeLayer/UIf_replay.png", "images/completeLayer/UIf_replay_click.png", "", {0, 0}, 306},
    {3, "images/completeLayer/UIf_continue.png", "images/completeLayer/UIf_continue_click.png",
     "images/completeLayer/UIf_continue_hui.png", {1, 0}, 658},
    {4, "images/completeLayer/UIf_exit.png", "images/completeLayer/UIf_exit_click.png", "", {1, 0}, 868},
};

// The ribbon of the heading picture draws its caption on the middle of its
// band, which is the picture less the fold along its lower edge: 28 design
// points below the picture's top, which lies at 34.
constexpr float kRibbonCaptionLine = 34 + 28;

// The coin field drawn on the board, inner edges of its outline, in design
// points (the board lies at 120, 40).
constexpr float kCoinFieldLeft = 120 + 194;
constexpr float kCoinFieldRight = 120 + 346;
// The coin behind the earned coins is drawn as tall as the digits, so that
// "+" and three digits and the coin fit in the field together.
constexpr float kCoinToDigits = 0.75f;
constexpr float kCoinGap = 4;

}  // namespace

GameCompleteLayer* GameCompleteLayer::create() { return eng::createAutoreleased<GameCompleteLayer>(); }

std::string GameCompleteLayer::getTipStr() {
    // lrand48() stays below 2^31, so the quotient is at least 0 and below 1; with 8 lines a draw
    // of 2^30 gives index 4.
    int index = int(double(lrand48()) / 2147483648.0 * hintLineCount);
    if (index < 0 || index >= hintLineCount) index = 0;
    return hintLine(index);
}

// Design y runs down and node y runs up, hence the subtraction: at ratio 1 with no offsets in a
// 640 high window, (130, 34) becomes (130, 606).
eng::Vec2 GameCompleteLayer::design(float x, float y) const {
    return {float(ox_) + ratio_ * x, win_.height - (float(oy_) + ratio_ * y)};
}

// The design point is where the picture's top left corner goes. A picture that cannot be created
// is left out and null returned, so callers that use the result must check it.
eng::Sprite* GameCompleteLayer::addPicture(const char* file, float x, float y) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint({0, 1});
    sprite->setScale(scale_);
    sprite->setPosition(design(x, y));
    addChild(sprite);
    return sprite;
}

bool GameCompleteLayer::init() {
    if (!eng::Layer::init()) return false;
    enableTouch(-127, true);
    const LayoutFrame frame = LayoutFrame::ofRunningWindow();
    win_ = frame.window;
    ratio_ = frame.r;
    scale_ = frame.s;
    ox_ = frame.offsetX;
    oy_ = frame.offsetY;

    if (eng::LayerColor* shade = eng::LayerColor::create(eng::Color4B(0, 0, 0, 200), win_.width, win_.height)) {
        shade->setPosition(0, 0);
        addChild(shade);
    }
    eng::Sprite* board = addPicture("images/completeLayer/UIf_background_tip.png", 120, 40);

    std::vector<eng::MenuItem*> items;
    for (const ButtonLook& b : kButtons) {
        eng::MenuItemImage* item = eng::MenuItemImage::create(b.normal, b.pressed, b.disabled,
                                                              [this](eng::Ref* sender) { menuCloseCallback(sender); });
        // A button that cannot be created leaves its slot null; the others keep theirs, because
        // the slot follows the tag and not the position in the list.
        if (!item) continue;
        item->setTag(b.tag);
        item->setScale(scale_);
        item->setAnchorPoint(b.anchor);
        // Buttons spread over the full window width instead of the centred box: in a 1920 wide
        // window x = 658 lands at 1316. Only the height uses ratio_.
        item->setPosition(win_.width / 960 * b.x, ratio_ * 22);
        items_[b.tag - 1] = item;
        items.push_back(item);
    }
    menu_ = eng::Menu::createWithItems(items);
    if (menu_) {
        menu_->setPosition(0, 0);
        addChild(menu_);
    }

    // The hint is a child of the board, so without a board there is no hint. Its position is a
    // fraction of the board's unscaled size, and it takes no scale of its own because it inherits
    // the board's.
    if (board) {
        hint_ = eng::LabelBMFont::create(getTipStr(), "fonts/UI_prompt_word.fnt");
        if (hint_) {
            hint_->setAnchorPoint({0, 0});
            const eng::Size b = board->contentSize();
            hint_->setPosition(b.width * 0.016666668f, b.height * 0.0328125f);
            board->addChild(hint_);
        }
    }
    return true;
}

void GameCompleteLayer::InitGameResult(int level, bool success, int stars, int hearts, int coins, int score) {
    level_ = level;
    success_ = success;
    stars_ = stars;
    hearts_ = hearts;
    coins_ = coins;
    score_ = score;
    addPicture(success ? "images/completeLayer/UIf_head_pass.png" : "images/completeLayer/UIf_head_fail.png", 130,
               34);
    addPicture(success ? "images/completeLayer/UIf_word_pass.png" : "images/completeLayer/UIf_word_fail.png", 356,
               100);
    if (!success && items_[ContinueButton - 1]) items_[ContinueButton - 1]->setEnabled(false);

    if (success) {
        const float starX[3] = {300, 386, 472};
        for (int k = 0; k < 3 && k < stars; ++k) addPicture("images/completeLayer/UIf_star.png", starX[k], 190);
    }
    if (hearts >= 3)
        addPicture("images/completeLayer/UIf_love_full.png", 572, 190);
    else if (hearts >= 1)
        addPicture("images/completeLayer/UIf_love_half.png", 572, 190);

    char text[32];
    std::snprintf(text, sizeof text, "%d:%d", level / 10 + 1, level % 10);
    levelLabel_ = eng::LabelAtlas::create(text, "fonts/UI_game_complete_level.plist");
    if (levelLabel_) {
        // The number reads as the second half of the ribbon's caption, so it
        // is centred on the caption's line rather than hung from its top.
        levelLabel_->setAnchorPoint({0, 0.5f});
        levelLabel_->setScale(scale_);
        levelLabel_->setPosition(design(322, kRibbonCaptionLine));
        addChild(levelLabel_);
    }
    std::snprintf(text, sizeof text, ":%d", coins);
    coinsLabel_ = eng::LabelAtlas::create(text, "fonts/UI_game_complete_money_score.plist");
    if (coinsLabel_) {
        coinsLabel_->setAnchorPoint({0, 1});
        coinsLabel_->setScale(scale_);
        coinsLabel_->setPosition(design(322, 308));
        addChild(coinsLabel_);
    }
    if (eng::Sprite* coin = eng::Sprite::create("images/completeLayer/UIf_coin.png")) {
        coin->setAnchorPoint({0, 0.5f});
        coin->setScale(scale_ * kCoinToDigits);
        addChild(coin);
        placeCoinBehind(coin);
    }
    std::snprintf(text, sizeof text, "%d", score);
    scoreLabel_ = eng::LabelAtlas::create(text, "fonts/UI_game_complete_money_score.plist");
    if (scoreLabel_) {
        scoreLabel_->setAnchorPoint({0, 1});
        scoreLabel_->setScale(scale_);
        scoreLabel_->setPosition(design(576, 308));
        addChild(scoreLabel_);
    }
}

void GameCompleteLayer::placeCoinBehind(eng::Sprite* coin) {
    if (!coinsLabel_) {
        coin->setPosition(design(326, 326));
        return;
    }
    // The coin follows the text; when the two would run past the field's
    // right edge, the text moves left into the field's padding to make room.
    const float gap = kCoinGap * ratio_;
    const eng::Rect text = coinsLabel_->boundingBox();
    const float overflow = text.maxX() + gap + coin->boundingBox().size.width - design(kCoinFieldRight, 0).x;
    const float room = text.minX() - design(kCoinFieldLeft, 0).x;
    if (overflow > 0 && room > 0) {
        const float shift = overflow < room ? overflow : room;
        coinsLabel_->setPosition(coinsLabel_->position().x - shift, coinsLabel_->position().y);
    }
    const eng::Rect moved = coinsLabel_->boundingBox();
    coin->setPosition(moved.maxX() + gap, moved.midY());
}

bool GameCompleteLayer::touchBegan(eng::Touch* /*touch*/) { return true; }

void GameCompleteLayer::menuCloseCallback(eng::Ref* sender) {
    eng::Node* item = dynamic_cast<eng::Node*>(sender);
    if (!item || done_) return;
    if (isSoundEffect) eng::audio::backend().playEffect("sound/bgm_click.ogg", false);
    const int tag = item->tag();
    // The action below may take this overlay out of the tree; the reference keeps the object alive
    // for the lines that follow it.
    eng::RefPtr<GameCompleteLayer> keep(this);
    // A handler replaces the play layer's actions entirely, and the overlay closes after it
    // whatever the tag.
    if (handler_) {
        handler_(tag);
    } else if (MapLayer* play = dynamic_cast<MapLayer*>(parent())) {
        switch (tag) {
        case ShopButton:
            // The overlay stays when the shop could not be opened.
            if (!play->changeToShopLayer()) return;
            break;
        case ReplayButton:
            play->ReStartMapLayer(false);
            break;
        case ContinueButton:
            play->ReStartMapLayer(true);
            break;
        case ExitButton:
            play->callbackBackToStartScene();
            break;
        default:
            return;
        }
    }
    // Reached only when the press was not turned down; the early returns leave done_ false, so the
    // buttons go on answering.
    done_ = true;
    removeFromParentAndCleanup(true);
}
