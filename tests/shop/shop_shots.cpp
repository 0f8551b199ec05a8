// shop-screenshots: draws the item shop, the coin shop, the refusal popup
// and the pause overlay with the GL renderer offscreen, one PNG each, for
// looking at.
//
//   shop-screenshots OUT_DIR [WIDTHxHEIGHT]
#include <cstdio>
#include <string>
#include <unistd.h>

#include "engine/core/files.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings_store.h"
#include "engine/storage/sqlite_settings_store.h"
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

namespace {

template <class T>
T* childOf(eng::Node* node) {
    if (!node) return nullptr;
    for (eng::Node* child : node->children())
        if (T* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

class ShotApp : public AppDelegate {
public:
    bool applicationDidFinishLaunching() override {
        if (!AppDelegate::applicationDidFinishLaunching()) return false;
        host::attachMainThread();
        driver_.reset(eng::Node::create());
        eng::Director::instance().scheduler().schedule(
            driver_.get(), "driver", [this](float) { step(); }, 0, false);
        return true;
    }

private:
    void press(const eng::Node* node) {
        if (!node) return;
        const eng::Size s = node->contentSize();
        held_ = node->convertToWorldSpace({s.width / 2, s.height / 2});
        eng::Director::instance().touchDispatcher().touchDown(0, held_);
        holding_ = true;
    }
    void step() {
        ++frame_;
        if (holding_) {
            eng::Director::instance().touchDispatcher().touchUp(0, held_);
            holding_ = false;
            return;
        }
        eng::Scene* running = eng::Director::instance().runningScene();
        StartScene* title =
            running ? dynamic_cast<StartScene*>(running->getChildByTag(StartScene::kLayerTag)) : nullptr;
        switch (frame_) {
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
        case 50:
            DB_Set_Coins(0);
            if (auto* shop = childOf<ShopLayer>(title)) press(shop->buyButton(1));
            break;
        case 65:
            if (auto* shop = childOf<ShopLayer>(title)) press(shop->backButton());
            break;
        case 67:
            if (auto* shop = childOf<ShopLayer>(title)) press(shop->backButton());
            break;
        case 70:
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

    eng::RefPtr<eng::Node> driver_;
    int frame_ = 0;
    bool holding_ = false;
    eng::Vec2 held_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: shop-screenshots OUT_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    const std::string out = argv[1];
    int w = 960, h = 640;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "shop-screenshots: bad size %s\n", argv[2]);
        return 2;
    }
    eng::files::setContentRoot(FLOW_CONTENT);
    char dir[] = "/tmp/pelvar-shop-shots-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string db = std::string(dir) + "/settings.db";
    eng::SettingsStore::setShared(eng::openSqliteSettingsStore(db));

    eng::OffscreenConfig c;
    c.widthPoints = w;
    c.heightPoints = h;
    c.frames = 345;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const std::pair<int, const char*> shots[] = {
        {20, "item-shop"}, {40, "coin-shop"}, {60, "shop-popup"}, {315, "pause"}, {340, "pause-popup"},
    };
    for (const auto& [frame, name] : shots)
        c.screenshotsAt.emplace_back(std::uint64_t(frame), out + "/" + name + "-" + size + ".png");
    ShotApp app;
    eng::OffscreenSdlPlatform platform(c);
    const int rc = platform.run(app);
    if (rc != 0) std::fprintf(stderr, "shop-screenshots: %s (exit %d)\n", platform.error().c_str(), rc);
    eng::Director::instance().reset();
    eng::SettingsStore::setShared(nullptr);
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db + suffix).c_str());
    rmdir(dir);
    return rc;
}
