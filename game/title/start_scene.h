// The title screen: sky, grass, clouds, the house and the title, and the
// menu (start, item shop, help, about, more games, settings with the sound
// toggle).  Building it checks the save and initialises it on the first run,
// sets the sound switches from the saved setting, preloads the sheets and
// effects later screens use and starts the title music.  Start pushes the
// main scene on top of the title; popping it brings the title back.
//
// While it waits the title keeps moving (start_scene_animations.cpp): an
// endless grass strip scrolls left, three clouds drift and are replaced at
// random when they leave, and three mascot balls (JiecaoBallSprite) fall
// from above the window and are replaced when they land.  A tapped ball
// drops to the ground knocked out and releases a coin that floats up; when
// the coin has finished floating the balance grows by one.  Every random
// choice comes from lrand48, so a seeded run repeats.
#pragma once

#include <atomic>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/menu.h"

// Reported to the host by the advertisement query: set once the player has
// entered the main scene; nothing clears it.  Atomic because the host may
// ask from its own thread while the game runs on the main thread.
extern std::atomic<bool> isShowAD;
// Set when a title button pushes a screen (start, help, about); while set the
// title pushes nothing more.  Cleared when the chapter selection shows and
// when the title is back on screen.
extern bool isClickStart;

// Loads the sprite sheets the title loads for the screens after it (the
// chapter cards, the exit doors, the goods, the countdown and the stamps).
// Whatever opens those screens without the title calls it too.
void loadSheetsOfLaterScreens();

class StartScene : public eng::Layer {
public:
    static constexpr int kSceneTag = 900;
    static constexpr int kLayerTag = 901;
    static constexpr int kCoinShopTag = 902;
    static constexpr int kMenuTag = 20;
    static constexpr int kBannerTag = 10;
    // Menu item tags.
    static constexpr int kMoreGamesTag = 2;
    static constexpr int kShopTag = 3;
    static constexpr int kHelpTag = 4;
    static constexpr int kSettingsTag = 5;
    static constexpr int kSoundTag = 6;
    static constexpr int kStartTag = 8;
    static constexpr int kAboutTag = 9;
    // The option switches beside the sound switch (start_scene_options.cpp),
    // their banner, and the title picture (rebuilt when the language changes).
    static constexpr int kLanguageTag = 11;
    static constexpr int kPaletteTag = 12;
    static constexpr int kOptionsBannerTag = 13;
    static constexpr int kTitlePictureTag = 14;
    // The falling balls; a ball's coin takes the ball's tag + 10.
    static constexpr int kFirstBallTag = 700;
    static constexpr int kBallCount = 3;
    static constexpr int kCoinTagOffset = 10;

    // A scene (tag 900) holding the title layer (tag 901).
    static eng::Scene* scene();
    static StartScene* create();
    bool init() override;

    void menuCloseCallback(eng::Ref* sender);
    // A shop opened from the title closed (0) or switches to the item shop
    // (1) or the coin shop (2).
    void BuyGoodsCallBackByShopLayer(int kind);
    // Hands a paid coin pack to the coin shop open on the title (tag 902).
    // True when the shop took it.
    bool callPayResult(int pack);
    void MoreGame();

    // Ends the application at once.
    void keyBackClicked() override;

    // Coming back on screen restarts the drifts and, if none run, three
    // fresh balls; leaving stops the drifts and removes the balls and any
    // coin still floating (its coin is not credited).
    void onEnter() override;
    void onExit() override;
    // The window changed size: the title is built again in its place for
    // the new size (start_scene_resize.cpp), keeping the open settings
    // banner, a shop open over it and the menu's state; the music plays on.
    void onWindowResized(const eng::Size& window) override;

    // ---- animations (start_scene_animations.cpp) ----
    // Grass and cloud upkeep, every second while on screen.
    void movingGrass(float dt);
    // True: three new falling balls; false: removes balls and coins.
    void startOrStopJiecaoBallAnimation(bool start);
    // A tapped ball drops to the floor knocked out.
    void jiecaoClick(eng::Node* ball);
    // The dropped ball landed: coin, sound, fade-out.
    void jiecaoDieCallBack(eng::Node* ball);
    // Replaces a ball that landed or faded by a new falling one.
    void jiecaoCancel(eng::Node* ball);
    // The coin finished floating: one coin more.
    void coinDestroy(eng::Node* coin);
    // Sideways drift of a fall that starts at x for a ball w wide.
    float getJiecaoDeltaX(float width, float x);

    // The strip in front, and the strips that follow it to its right (one
    // at most on windows no wider than a strip, more on wider ones).
    eng::Sprite* grass() const { return grass_; }
    eng::Sprite* grassFollower() const { return hasGrassFollower_ ? grassFollowers_.front() : nullptr; }
    const std::vector<eng::Sprite*>& grassFollowers() const { return grassFollowers_; }
    eng::Sprite* cloud(int i) const { return i >= 0 && i < 3 ? clouds_[i] : nullptr; }
    float houseRight() const { return houseRight_; }
    float ballStartY() const { return ballStartY_; }
    float ballFloorY() const { return ballFloorY_; }
    bool ballsRunning() const { return ballsRunning_; }

    bool settingsOpen() const { return settingsOpen_; }
    eng::Menu* menu() const { return menu_; }

    // ---- option switches (start_scene_options.cpp) ----
    // The language switch flips Chinese and English, the palette switch the
    // standard and the colour-blind-safe cue colours; each stores its choice
    // and applies it at once: the title redraws its own pictures, the next
    // screen built uses it.
    void optionSwitchTapped(int tag);
    eng::MenuItemImage* languageSwitch() const { return languageItem_; }
    eng::MenuItemImage* paletteSwitch() const { return paletteItem_; }

private:
    // Set while a title is built to replace one on a resize: the start-up
    // work (first-run save, music, effect preloads) is done already.
    static bool rebuilding_;
    void buildBackground();
    void buildMenu();
    void setSoundPicture();
    void buildOptionSwitches();
    void showOptionSwitches(bool show);
    void refreshOptionPictures();
    void refreshTitlePictures();
    eng::MenuItemImage* languageItem_ = nullptr;
    eng::MenuItemImage* paletteItem_ = nullptr;
    eng::Node* optionsBanner_ = nullptr;
    void openItemShop();
    void openCoinShop();
    eng::Size win_;
    float s_ = 1;  // sprite scale
    // Window points one pixel of a picture covers once scaled by s: s over
    // the content scale factor, since a picture's size in points is already
    // its pixels over that factor.  Lengths measured on the pictures (the
    // banners' borders and slots) are given in pixels and scaled by this.
    float px_ = 1;
    bool settingsOpen_ = false;
    eng::Menu* menu_ = nullptr;
    eng::MenuItemImage* soundItem_ = nullptr;
    eng::Node* banner_ = nullptr;

    // ---- animations ----
    void startDrifts();
    // A new falling ball with that tag, starting e points above the start
    // height (and falling that much further).
    void addFallingBall(int tag, float extraHeight);
    // lrand48() / 2^31, in [0, 1).
    double random01() const;
    // Adds follower strips while the right end of the last strip is about
    // to show; each new one gets a move of this second.
    void ensureGrassFollowers();
    eng::Sprite* grass_ = nullptr;
    std::vector<eng::Sprite*> grassFollowers_;  // left to right, children of the title
    bool hasGrassFollower_ = false;
    float grassWidth_ = 0;  // unscaled
    float grassStep_ = 20;
    eng::Sprite* clouds_[3] = {nullptr, nullptr, nullptr};
    float houseRight_ = 0;
    float ballStartY_ = 0;    // H + 1
    float ballFloorY_ = 0;    // 0.171875 H
    float ballFall_ = 0;      // start - floor
    float ballFallTime_ = 8;  // seconds from the start height to the floor
    float ballStep_ = 0;      // fall / (8 * 0.5)
    bool ballsRunning_ = false;
    bool entered_ = false;
};
