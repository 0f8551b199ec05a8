// title-screenshots: the animated title and the info pages drawn with the GL
// renderer offscreen, one PNG each, for looking at.
//
//   title-screenshots OUT_DIR [WIDTHxHEIGHT]
//
// The title runs as on a device on a fresh settings store; a driver taps a
// falling ball and then the help and about buttons by their places on the
// screen.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/core/files.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings_store.h"
#include "engine/storage/sqlite_settings_store.h"
#include "game/shell/app_delegate.h"
#include "game/title/jiecao_ball_sprite.h"
#include "game/title/start_scene.h"
#include "host/host_bridge.h"

namespace {

StartScene* titleLayer() {
    eng::Scene* running = eng::Director::instance().runningScene();
    return running ? dynamic_cast<StartScene*>(running->getChildByTag(StartScene::kLayerTag)) : nullptr;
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
    void pressAt(eng::Vec2 p) {
        held_ = p;
        eng::Director::instance().touchDispatcher().touchDown(0, held_);
        holding_ = true;
    }
    void press(const eng::Node* node) {
        if (!node) return;
        const eng::Size s = node->contentSize();
        pressAt(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    void step() {
        ++frame_;
        if (holding_) {
            eng::Director::instance().touchDispatcher().touchUp(0, held_);
            holding_ = false;
            return;
        }
        StartScene* title = titleLayer();
        switch (frame_) {
        case 300:  // the lowest ball still in the sky gets knocked out
            if (title) {
                const JiecaoBallSprite* pick = nullptr;
                for (int i = 0; i < StartScene::kBallCount; ++i) {
                    auto* b = dynamic_cast<JiecaoBallSprite*>(title->getChildByTag(StartScene::kFirstBallTag + i));
                    const float H = eng::Director::instance().winSize().height;
                    if (b && b->position().y > 0.45f * H && b->position().y < 0.8f * H &&
                        (!pick || b->position().y < pick->position().y))
                        pick = b;
                }
                press(pick);
            }
            break;
        case 400:
            if (title) press(title->menu()->getChildByTag(StartScene::kHelpTag));
            break;
        case 420:
        case 440:
            pressAt({20, 20});
            break;
        case 460:
            if (title) press(title->menu()->getChildByTag(StartScene::kAboutTag));
            break;
        case 480:
            pressAt({20, 20});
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
        std::fprintf(stderr, "usage: title-screenshots OUT_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    const std::string out = argv[1];
    int w = 960, h = 640;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "title-screenshots: bad size %s\n", argv[2]);
        return 2;
    }
    eng::files::setContentRoot(FLOW_CONTENT);
    char dir[] = "/tmp/pelvar-title-shots-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string db = std::string(dir) + "/settings.db";
    eng::SettingsStore::setShared(eng::openSqliteSettingsStore(db));
    srand48(5);

    eng::OffscreenConfig c;
    c.widthPoints = w;
    c.heightPoints = h;
    c.frames = 500;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const std::pair<int, const char*> shots[] = {
        {2, "title-start"},  {180, "title-3s"},    {330, "title-knocked"}, {375, "title-coin"},
        {410, "help-1"},     {430, "help-2"},      {450, "title-back"},    {470, "about"},
        {495, "title-after-about"},
    };
    for (const auto& [frame, name] : shots)
        c.screenshotsAt.emplace_back(std::uint64_t(frame), out + "/" + name + "-" + size + ".png");
    ShotApp app;
    eng::OffscreenSdlPlatform platform(c);
    const int rc = platform.run(app);
    if (rc != 0) std::fprintf(stderr, "title-screenshots: %s (exit %d)\n", platform.error().c_str(), rc);
    eng::Director::instance().reset();
    eng::SettingsStore::setShared(nullptr);
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db + suffix).c_str());
    rmdir(dir);
    return rc;
}
