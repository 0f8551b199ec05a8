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

eng::OffscreenSdlPlatform* platform = nullptr;
std::string outPrefix, outSuffix;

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
        // The knocked-out ball, dropping, landed with its coin, coin floating.
        if (tappedAt_ > 0 && platform)
            for (const auto& [after, name] : {std::pair<int, const char*>{6, "knocked"}, {40, "landed"}, {90, "coin"}})
                if (frame_ == tappedAt_ + after) platform->saveScreenshot(outPrefix + "title-" + name + outSuffix);
        // From the fourth second on, the first ball in the sky that will not
        // land behind the start button gets knocked out.
        if (title && tappedAt_ == 0 && frame_ >= 240 && frame_ < 900) {
            const eng::Size win = eng::Director::instance().winSize();
            eng::Node* start = title->menu()->getChildByTag(StartScene::kStartTag);
            const float startLeft = start ? start->position().x : 0;
            const float startRight = start ? startLeft + start->contentSize().width * start->scaleX() : 0;
            for (int i = 0; i < StartScene::kBallCount; ++i) {
                auto* b = dynamic_cast<JiecaoBallSprite*>(title->getChildByTag(StartScene::kFirstBallTag + i));
                if (!b || b->isUsed()) continue;
                const float x = b->position().x, w = b->contentSize().width * b->scaleX();
                const bool clear = x + w < startLeft || x > startRight || frame_ > 840;
                if (clear && b->position().y > 0.4f * win.height && b->position().y < 0.75f * win.height) {
                    press(b);
                    tappedAt_ = frame_;
                    return;
                }
            }
        }
        switch (frame_) {
        case 1000:
            if (title) press(title->menu()->getChildByTag(StartScene::kHelpTag));
            break;
        case 1020:
        case 1040:
            pressAt({20, 20});
            break;
        case 1060:
            if (title) press(title->menu()->getChildByTag(StartScene::kAboutTag));
            break;
        case 1080:
            pressAt({20, 20});
            break;
        default:
            break;
        }
    }

    eng::RefPtr<eng::Node> driver_;
    int frame_ = 0;
    int tappedAt_ = 0;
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
    c.frames = 1100;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const std::pair<int, const char*> shots[] = {
        {2, "title-start"},  {180, "title-3s"},
        {1010, "help-1"},    {1030, "help-2"},     {1050, "title-back"},   {1070, "about"},
        {1095, "title-after-about"},
    };
    for (const auto& [frame, name] : shots)
        c.screenshotsAt.emplace_back(std::uint64_t(frame), out + "/" + name + "-" + size + ".png");
    outPrefix = out + "/";
    outSuffix = "-" + size + ".png";
    ShotApp app;
    eng::OffscreenSdlPlatform offscreen(c);
    platform = &offscreen;
    const int rc = offscreen.run(app);
    if (rc != 0) std::fprintf(stderr, "title-screenshots: %s (exit %d)\n", offscreen.error().c_str(), rc);
    platform = nullptr;
    eng::Director::instance().reset();
    eng::SettingsStore::setShared(nullptr);
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db + suffix).c_str());
    rmdir(dir);
    return rc;
}
