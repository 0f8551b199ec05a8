#include "game/shell/dev_entry.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/play/map_layer.h"
#include "game/progress/options.h"
#include "game/shell/main_scene.h"
#include "game/title/start_scene.h"

namespace dev {

bool parseStageArgument(const std::string& text, int& big, int& small) {
    if (text.size() != 3 || text[1] != '-') return false;
    if (text[0] < '1' || text[0] > '4' || text[2] < '1' || text[2] > '9') return false;
    big = text[0] - '0';
    small = text[2] - '0';
    return true;
}

namespace {
// Hands every frame to the autoplayer, after the frame's actions.
class AutoplayDriver : public eng::Node {
public:
    bool init(Autoplayer* player) {
        if (!eng::Node::init()) return false;
        player_ = player;
        scheduleUpdate();
        return true;
    }
    void update(float) override {
        if (player_) player_->onFrame();
    }

private:
    Autoplayer* player_ = nullptr;
};
}  // namespace

eng::Scene* openStagePlay(int big, int small) {
    if (big < 1 || big > 4 || small < 1 || small > 9) return nullptr;
    applyPlayerOptions();  // the title is skipped, and with it its set-up
    // The play and the screens it leads to (the chapter cards among them)
    // look frames up in the sheets the title loads.
    loadSheetsOfLaterScreens();
    eng::Scene* scene = MainScene::sceneForStage(big - 1, small);
    if (!scene) return nullptr;
    eng::Director& director = eng::Director::instance();
    if (director.runningScene() || director.sceneCount() > 0)
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
    return scene;
}

StageEntryApp::StageEntryApp(StageEntryOptions options) : options_(std::move(options)) {}

StageEntryApp::~StageEntryApp() = default;

bool StageEntryApp::applicationDidFinishLaunching() {
    if (options_.autoplay) {
        if (options_.route.empty()) {
            eng::log("autoplay: no route for stage %d-%d", options_.big, options_.small);
            return false;
        }
        autoplayer_ = std::make_unique<Autoplayer>(options_.route);
    }
    eng::Scene* scene = openStagePlay(options_.big, options_.small);
    if (!scene) {
        eng::log("--stage %d-%d: no such stage", options_.big, options_.small);
        return false;
    }
    if (autoplayer_) {
        // A route starts at the start cell and the tutorial of stages 1-1
        // to 1-4 walks the hero off it: an autoplayed stage runs without it.
        isTeaching = false;
        if (auto* driver = eng::createAutoreleased<AutoplayDriver>(autoplayer_.get())) scene->addChild(driver, -1000);
    }
    return true;
}

void StageEntryApp::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
}

void StageEntryApp::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
}

int StageEntryApp::exitCode() const { return autoplayer_ ? autoplayer_->exitCode() : 0; }

}  // namespace dev
