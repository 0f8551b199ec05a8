// The pause overlay of a play: buy the four items for coins, see the
// balance and what is owned, read a random hint, and continue, restart the
// stage or leave for the chapter list.  Every purchase is saved at once and
// handed to the play, so whichever way the player leaves, it stays bought.
#pragma once

#include "engine/scene/layer.h"
#include "engine/ui/labels.h"
#include "engine/ui/menu.h"

// The owned counts as the pause overlay sees them, item order; loaded when
// the overlay is built, written back after every purchase.
extern int _buyCountsInPause[4];

class PauseLayer : public eng::Layer {
public:
    static constexpr int kZOrder = 50;
    static PauseLayer* create();
    bool init() override;

    // Buys the item whose index is the sender's tag (0..3).
    void menuBuyCallback(eng::Ref* sender);
    void menuContinuCallback(eng::Ref* sender);
    void menuReStartCallback(eng::Ref* sender);
    void menuQuitCallback(eng::Ref* sender);

    bool touchBegan(eng::Touch* touch) override;
    // While on the screen the coin read-out follows every change of the
    // stored balance (a coin pack credited while the play is paused).
    void onEnter() override;
    void onExit() override;
    // The window changed size: built again in its place for the new size,
    // with the same hint line (overlays_resize.cpp).
    void onWindowResized(const eng::Size& window) override;

    eng::MenuItemImage* continueButton() const { return continue_; }
    eng::MenuItemImage* restartButton() const { return restart_; }
    eng::MenuItemImage* quitButton() const { return quit_; }
    eng::MenuItemImage* buyButton(int item) const { return item >= 0 && item < 4 ? buy_[item] : nullptr; }
    eng::LabelAtlas* countLabel(int item) const { return item >= 0 && item < 4 ? counts_[item] : nullptr; }
    eng::LabelAtlas* coinLabel() const { return coins_; }
    eng::LabelBMFont* hintLabel() const { return hint_; }
    int hintIndex() const { return hintIndex_; }

private:
    enum Exit { ExitContinue, ExitRestart, ExitQuit };
    void leave(Exit exit);

    eng::Menu* menu_ = nullptr;
    eng::MenuItemImage* continue_ = nullptr;
    eng::MenuItemImage* restart_ = nullptr;
    eng::MenuItemImage* quit_ = nullptr;
    eng::LabelBMFont* hint_ = nullptr;
    eng::Sprite* coinIcon_ = nullptr;
    eng::Sprite* itemsHeader_ = nullptr;
    float s_ = 1, r_ = 1;
    eng::LabelAtlas* counts_[4] = {nullptr, nullptr, nullptr, nullptr};
    eng::LabelAtlas* coins_ = nullptr;
    eng::MenuItemImage* buy_[4] = {nullptr, nullptr, nullptr, nullptr};
    int hintIndex_ = 0;
    bool done_ = false;
    int balanceWatch_ = 0;
};
