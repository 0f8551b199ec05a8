// title-screenshots: the animated title and the info pages drawn with the GL
// renderer offscreen, one PNG each, for looking at.
//
//   title-screenshots OUT_DIR [WIDTHxHEIGHT]
//
// The title runs as on a device on a fresh settings store; a driver taps a
// falling ball and then the help and about buttons by their places on the
// screen.
#include <cstdlib>
#include <string>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/shell/app_delegate.h"
#include "game/title/jiecao_ball_sprite.h"
#include "game/title/start_scene.h"
#include "host/host_bridge.h"
#include "shot_tool.h"

namespace {

StartScene* titleLayer() {
    eng::Scene* running = eng::Director::instance().runningScene();
    return running ? dynamic_cast<StartScene*>(running->getChildByTag(StartScene::kLayerTag)) : nullptr;
}

class ShotApp : public AppDelegate, private shots::Driver {
public:
    bool applicationDidFinishLaunching() override {
        if (!AppDelegate::applicationDidFinishLaunching()) return false;
        host::attachMainThread();
        start();
        return true;
    }

private:
    void onFrame(int frame) override {
        StartScene* title = titleLayer();
        // The knocked-out ball, dropping, landed with its coin, coin floating.
        if (tappedAt_ > 0)
            for (const auto& [after, name] : {std::pair<int, const char*>{6, "knocked"}, {40, "landed"}, {90, "coin"}})
                if (frame == tappedAt_ + after) shots::saveNow(std::string("title-") + name);
        // From the fourth second on, the first ball in the sky that will not
        // land behind the start button gets knocked out.
        if (title && tappedAt_ == 0 && frame >= 240 && frame < 900) {
            const eng::Size win = eng::Director::instance().winSize();
            eng::Node* start = title->menu()->getChildByTag(StartScene::kStartTag);
            const float startLeft = start ? start->position().x : 0;
            const float startRight = start ? startLeft + start->contentSize().width * start->scaleX() : 0;
            for (int i = 0; i < StartScene::kBallCount; ++i) {
                auto* b = dynamic_cast<JiecaoBallSprite*>(title->getChildByTag(StartScene::kFirstBallTag + i));
                if (!b || b->isUsed()) continue;
                const float x = b->position().x, w = b->contentSize().width * b->scaleX();
                const bool clear = x + w < startLeft || x > startRight || frame > 840;
                if (clear && b->position().y > 0.4f * win.height && b->position().y < 0.75f * win.height) {
                    press(b);
                    tappedAt_ = frame;
                    return;
                }
            }
        }
        switch (frame) {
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

    int tappedAt_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    shots::ShotRun run;
    if (!shots::parseArgs(argc, argv, "title-screenshots", run)) return 2;
    ShotApp app;
    return shots::run(app, run, FLOW_CONTENT, 1100,
                      {{2, "title-start"}, {180, "title-3s"}, {1010, "help-1"}, {1030, "help-2"},
                       {1050, "title-back"}, {1070, "about"}, {1095, "title-after-about"}},
                      [] { srand48(5); });
}
