// How the screens between the title and a play hand over to each other, and
// the narrow calls they make into screens and host code that live elsewhere.
//
// The change functions below are the bodies of the main scene's change
// operations for the screens of this folder: each adds the incoming screen
// to the MainScene layer at z-order 2 (the outgoing screen removes itself
// afterwards).  MainScene's own operations can forward here.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {
class Layer;
class Node;
class Scene;
}  // namespace eng
class MainScene;
class MapLayer;

// Shop origin codes: where a shop was opened from, so it can send the
// player back there.
enum ShopOrigin { ShopFromTitle = 1, ShopFromPlay = 2, ShopFromChapters = 3, ShopFromStages = 4 };

// A coin shop that can take a coin pack the host reports as paid.
class CoinPackReceiver {
public:
    virtual ~CoinPackReceiver() = default;
    virtual void buyForPayToDoCallback(int pack) = 0;
};

// ---- screens built elsewhere ------------------------------------------------
// The item shop and the coin shop, set up with (origin, value); nullptr
// while those screens are not part of the game yet.
eng::Layer* createItemShopLayer(int origin, int value);
eng::Layer* createCoinShopLayer(int origin, int value);
// A scene of full-screen info pages (help, about); nullptr while missing.
eng::Scene* createInfoPageScene(const std::vector<std::string>& pages);

// ---- calls into the host app ------------------------------------------------
// The host bridge installs these; without one (the desktop app) both log
// the failed look-up as the bridge does without a Java VM.
struct HostCalls {
    std::function<void(int pack)> share;     // run the payment of a coin pack
    std::function<void()> moreGame;          // open the host's more-games page
};
HostCalls& hostCalls();

// ---- main-scene changes -----------------------------------------------------
// The MainScene layer of the running main scene (scene tag 1000, layer tag
// 1001), or the layer a node belongs to; nullptr when there is none.
MainScene* mainSceneOf(eng::Node* node);

// A new chapter selection (row 0 in front, or `row` when `setRow`).
void flowShowChapterSelection(MainScene* main, bool setRow, int row);
// A new stage selection of big level index 0..3.
void flowShowStageSelection(MainScene* main, int bigLevelIndex);
// The item shop opened from a selection screen.
// False (and nothing added) when the shop could not be built: the caller
// then stays on screen.
bool flowShowShop(MainScene* main, int origin, int value);
// Back from a shop: next 0 returns to the screen of `origin` (3 chapter
// selection at row `value`, 4 stage selection of big level `value`), 1
// opens the item shop, 2 the coin shop (tag 1002).
void flowBackFromShop(MainScene* main, int origin, int value, int next);
// Leaves the play for a selection screen: removes the play layer, restarts
// the title music when music is on, then as flowBackFromShop(origin, value, 0).
void flowLeavePlayToSelection(MainScene* main, int origin, int value);
// Hands a paid coin pack to the shop open on the main scene: route 2 the
// coin shop inside the play layer (tag 1003), route 3 or 4 the coin shop of
// the selection screens (tag 1002).  True when a shop took it.
bool flowPayResultToMainScene(MainScene* main, int pack, int route);
