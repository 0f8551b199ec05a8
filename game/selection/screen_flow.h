// What the screens between the title and a play share: the shop origin
// codes, the narrow calls into screens and host code that live elsewhere,
// and the way from any node to its MainScene layer.  The hand-overs
// themselves are MainScene's change operations.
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
// ---- calls into the host app ------------------------------------------------
// The host bridge installs these; without one (the desktop app) both log
// the failed look-up as the bridge does without a Java VM.
struct HostCalls {
    std::function<void(int pack)> share;     // run the payment of a coin pack
    std::function<void()> moreGame;          // open the host's more-games page
};
HostCalls& hostCalls();

// ---- the main scene -----------------------------------------------------------
// The MainScene layer of the running main scene (scene tag 1000, layer tag
// 1001), or the layer a node belongs to; nullptr when there is none.
MainScene* mainSceneOf(eng::Node* node);
