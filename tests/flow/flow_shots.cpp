// flow-screenshots: draws every screen from the title to the result with the
// GL renderer offscreen and writes one PNG per screen, for looking at.
//
//   flow-screenshots OUT_DIR [WIDTHxHEIGHT]
//
// The game runs as on a device; a driver taps the buttons by their places
// on the screen, frame by frame, on a fresh settings store.
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/files.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings_store.h"
#include "engine/storage/sqlite_settings_store.h"
#include "game/overlays/game_complete_layer.h"
#include "game/play/map_layer.h"
#include "game/progress/records.h"
#include "game/selection/mode_select_layer.h"
#include "game/selection/small_level_select_scene.h"
#include "game/shell/app_delegate.h"
#include "game/shell/main_scene.h"
#include "game/story/conversation_layer.h"
#include "game/title/start_scene.h"
#include "host/host_bridge.h"

namespace {

eng::Node* mainChild(const std::function<bool(eng::Node*)>& match) {
    eng::Scene* scene = eng::Director::instance().runningScene();
    eng::Node* main = scene ? scene->getChildByTag(MainScene::kLayerTag) : nullptr;
    if (!main) return nullptr;
    for (eng::Node* child : main->children())
        if (match(child)) return child;
    return nullptr;
}

template <class T>
T* screenOf() {
    return dynamic_cast<T*>(mainChild([](eng::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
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
            if (title) press(title->menu()->getChildByTag(StartScene::kSettingsTag));
            break;
        case 12:
            if (title) press(title->menu()->getChildByTag(StartScene::kSettingsTag));
            break;
        case 15:
            if (title) press(title->menu()->getChildByTag(StartScene::kStartTag));
            break;
        case 45:
            if (auto* chapters = screenOf<ModeSelectLayer>()) press(chapters->dot(2));
            break;
        case 125:
            if (auto* chapters = screenOf<ModeSelectLayer>()) press(chapters->dot(0));
            break;
        case 200:
            if (auto* chapters = screenOf<ModeSelectLayer>()) {
                eng::Node* cell = chapters->listView()->rowNode(0);
                eng::Node* menu = cell ? cell->getChildByTag(0) : nullptr;
                press(menu ? menu->getChildByTag(ModeSelectLayer::kEnterTag) : nullptr);
            }
            break;
        case 240:
            if (auto* stages = screenOf<SmallLevelSelectScene>()) press(stages->getChildByTag(4));
            break;
        case 280:
            if (mapLayer)
                if (auto* talk = dynamic_cast<ConversationLayer*>(mapLayer->getChildByTag(ConversationLayer::kTag)))
                    press(talk->skipButton());
            break;
        case 300:
            if (mapLayer) {
                gameState = GameStateRunning;
                boundingLock = 4;  // two of three collectibles
                mapLayer->GameWinToDo();
            }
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
        std::fprintf(stderr, "usage: flow-screenshots OUT_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    const std::string out = argv[1];
    int w = 960, h = 640;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "flow-screenshots: bad size %s\n", argv[2]);
        return 2;
    }
    eng::files::setContentRoot(FLOW_CONTENT);
    char dir[] = "/tmp/pelvar-shots-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string db = std::string(dir) + "/settings.db";
    eng::SettingsStore::setShared(eng::openSqliteSettingsStore(db));
    // Some progress, so the marks, stars and hearts show.
    DB_Set_SmallLevel_Config_ByLevel(1, 1, 1, 3, 3);
    DB_Set_SmallLevel_Config_ByLevel(1, 2, 1, 2, 1);
    DB_Set_SmallLevel_Config_ByLevel(1, 3, 1, 0, 2);
    DB_Set_SmallLevel_Config_ByLevel(1, 4, 1, 0, 0);
    for (unsigned k = 1; k <= 9; ++k) DB_Set_SmallLevel_Config_ByLevel(3, k, 1, 1, 1);

    eng::OffscreenConfig c;
    c.widthPoints = w;
    c.heightPoints = h;
    c.frames = 460;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const std::pair<int, const char*> shots[] = {
        {2, "title"},           {10, "title-settings"}, {40, "chapters"},     {120, "chapters-dormitory"},
        {236, "stages"},        {270, "dialogue"},      {320, "settlement"},  {450, "result"},
    };
    for (const auto& [frame, name] : shots)
        c.screenshotsAt.emplace_back(std::uint64_t(frame), out + "/" + name + "-" + size + ".png");
    ShotApp app;
    eng::OffscreenSdlPlatform platform(c);
    const int rc = platform.run(app);
    if (rc != 0) std::fprintf(stderr, "flow-screenshots: %s (exit %d)\n", platform.error().c_str(), rc);
    eng::Director::instance().reset();
    eng::SettingsStore::setShared(nullptr);
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db + suffix).c_str());
    rmdir(dir);
    return rc;
}
