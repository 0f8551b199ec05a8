// shop-screenshots: draws the item shop, the coin shop, the refusal popup
// and the pause overlay with the GL renderer offscreen, one PNG each, for
// looking at.
//
//   shop-screenshots OUT_DIR [WIDTHxHEIGHT]
#include <string>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/overlays/pause_layer.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/shell/app_delegate.h"
#include "game/shell/main_scene.h"
#include "game/shop/shop_layer.h"
#include "game/shop/shop_pay_layer.h"
#include "game/story/conversation_layer.h"
#include "game/title/start_scene.h"
#include "host/host_bridge.h"
#include "shot_tool.h"

namespace {

// Plays a fixed script by frame number: it opens the shop from the title, changes tabs, provokes a
// refusal, then enters a stage and pauses it. The steps find their layers through this lookup
// among direct children, and a step whose layer is missing is skipped. main names the frames at
// which pictures are taken, so those numbers and the cases in onFrame have to be changed together.
template <class T>
T* childOf(eng::Node* node) {
    if (!node) return nullptr;
    for (eng::Node* child : node->children())
        if (T* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

class ShotApp : public AppDelegate, private shots::Driver {
public:
    // The driver starts after the game has launched successfully, since the script needs a running
    // title screen.
    bool applicationDidFinishLaunching() override {
        if (!AppDelegate::applicationDidFinishLaunching()) return false;
        host::attachMainThread();
        start();
        return true;
    }

private:
    void onFrame(int frame) override {
        eng::Scene* running = eng::Director::instance().runningScene();
        StartScene* title =
            running ? dynamic_cast<StartScene*>(running->getChildByTag(StartScene::kLayerTag)) : nullptr;
        switch (frame) {
        case 3:
            DB_Set_Coins(12345);
            if (title) press(title->menu()->getChildByTag(StartScene::kShopTag));
            break;
        case 25:
            if (auto* shop = childOf<ShopLayer>(title)) press(shop->coinTab());
            break;
        case 45:
            if (auto* coins = childOf<ShopPayLayer>(title)) press(coins->itemTab());
            break;
        // With the balance at 0 the purchase is refused, which puts up the popup for the picture
        // at frame 60.
        case 50:
            DB_Set_Coins(0);
            if (auto* shop = childOf<ShopLayer>(title)) press(shop->buyButton(1));
            break;
        case 65:
            if (auto* shop = childOf<ShopLayer>(title)) press(shop->backButton());
            break;
        // A second press on the same button: an open popup takes the next touch for itself, so the
        // press at 65 closes the popup and this one leaves the shop.
        case 67:
            if (auto* shop = childOf<ShopLayer>(title)) press(shop->backButton());
            break;
        case 70:
            // Set before the stage opens. The purchase at frame 320 costs 500 and leaves 300, and
            // the press at 330 is there for the refusal in the last picture.
            DB_Set_Coins(800);
            eng::Director::instance().pushScene(MainScene::sceneForStage(0, 2));
            break;
        case 80:
            if (mapLayer)
                if (auto* talk = dynamic_cast<ConversationLayer*>(mapLayer->getChildByTag(ConversationLayer::kTag)))
                    press(talk->skipButton());
            break;
        case 300:
            if (mapLayer) {
                mapLayer->ChangeGameState(GameStateHeld);
                mapLayer->openPauseLayer();
            }
            break;
        case 320:
            if (auto* pause = childOf<PauseLayer>(mapLayer)) press(pause->buyButton(1));
            break;
        case 330:
            if (auto* pause = childOf<PauseLayer>(mapLayer)) press(pause->buyButton(2));
            break;
        default:
            break;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    shots::ShotRun run;
    if (!shots::parseArgs(argc, argv, "shop-screenshots", run)) return 2;
    ShotApp app;
    // Pictures fall between steps, after the screen has had time to settle: item-shop at 20 lies
    // between the opening at 3 and the change of tab at 25. The run length of 345 has to stay
    // beyond the last picture at 340.
    return shots::run(app, run, FLOW_CONTENT, 345,
                      {{20, "item-shop"}, {40, "coin-shop"}, {60, "shop-popup"}, {315, "pause"}, {340, "pause-popup"}});
}
