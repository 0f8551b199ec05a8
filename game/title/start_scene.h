// The title screen: sky, grass, clouds, the house and the title, and the
// menu (start, item shop, help, about, more games, settings with the sound
// toggle).  Building it checks the save and initialises it on the first run,
// sets the sound switches from the saved setting, preloads the sheets and
// effects later screens use and starts the title music.  Start pushes the
// main scene on top of the title; popping it brings the title back.
#pragma once

#include <atomic>

#include "engine/scene/layer.h"
#include "engine/ui/menu.h"

// Reported to the host by the advertisement query: set once the player has
// entered the main scene; nothing clears it.  Atomic because the host may
// ask from its own thread while the game runs on the main thread.
extern std::atomic<bool> isShowAD;
// Set by the start button, cleared by the chapter selection when it shows.
extern bool isClickStart;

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

    bool settingsOpen() const { return settingsOpen_; }
    eng::Menu* menu() const { return menu_; }

private:
    void buildBackground();
    void buildMenu();
    void setSoundPicture();
    void openItemShop();
    void openCoinShop();
    eng::Size win_;
    float s_ = 1;  // sprite scale
    bool settingsOpen_ = false;
    eng::Menu* menu_ = nullptr;
    eng::MenuItemImage* soundItem_ = nullptr;
    eng::Node* banner_ = nullptr;
};
