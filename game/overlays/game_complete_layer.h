// The end of a play: the settlement (grades, the stage record, the unlock,
// the coins, the shake under the pass or fail stamp) and the result overlay
// that closes every play, with its shop, replay, continue and exit buttons.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/layer.h"
#include "engine/ui/labels.h"
#include "engine/ui/menu.h"

class MapLayer;
namespace eng {
class Sprite;
}

class GameCompleteLayer : public eng::Layer {
public:
    static constexpr int kTag = 1101;
    static constexpr int kZOrder = 50;
    enum Button { ShopButton = 1, ReplayButton = 2, ContinueButton = 3, ExitButton = 4 };

    static GameCompleteLayer* create();
    bool init() override;

    // Fills in the result of the play at `level` (currentLevel).
    void InitGameResult(int level, bool success, int stars, int hearts, int coins, int score);
    void menuCloseCallback(eng::Ref* sender);
    // One of the eight hint lines, at random.
    static std::string getTipStr();

    // What a button does (its tag); by default the parent play layer's shop,
    // replay, next stage and exit to the title.
    void setButtonHandler(std::function<void(int tag)> handler) { handler_ = std::move(handler); }

    bool touchBegan(eng::Touch* touch) override;
    // The window changed size: the overlay is built again in its place for
    // the new size, with the same result, hint line and button handler
    // (overlays_resize.cpp).
    void onWindowResized(const eng::Size& window) override;

    int level() const { return level_; }
    eng::MenuItemImage* button(int tag) const { return (tag >= 1 && tag <= 4) ? items_[tag - 1] : nullptr; }
    eng::LabelBMFont* hintLabel() const { return hint_; }
    eng::LabelAtlas* levelLabel() const { return levelLabel_; }
    eng::LabelAtlas* coinsLabel() const { return coinsLabel_; }
    eng::LabelAtlas* scoreLabel() const { return scoreLabel_; }

private:
    // Screen point of a design point measured from the top left of the
    // centred 960 x 640 box.
    eng::Vec2 design(float x, float y) const;
    eng::Sprite* addPicture(const char* file, float x, float y);
    // Puts the coin picture just behind the earned coins, inside their field.
    void placeCoinBehind(eng::Sprite* coin);

    int level_ = 0;
    // The result shown, as InitGameResult was given it.
    bool success_ = false;
    int stars_ = 0, hearts_ = 0, coins_ = 0, score_ = 0;
    float scale_ = 1, ratio_ = 1;
    int ox_ = 0, oy_ = 0;
    eng::Size win_;
    eng::MenuItemImage* items_[4] = {};
    eng::Menu* menu_ = nullptr;
    eng::LabelBMFont* hint_ = nullptr;
    eng::LabelAtlas* levelLabel_ = nullptr;
    eng::LabelAtlas* coinsLabel_ = nullptr;
    eng::LabelAtlas* scoreLabel_ = nullptr;
    std::function<void(int)> handler_;
    bool done_ = false;
};
