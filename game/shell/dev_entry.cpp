#include "game/shell/dev_entry.h"

#include <cstdio>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/shell/main_scene.h"

namespace dev {

bool parseStageArgument(const std::string& text, int& big, int& small) {
    if (text.size() != 3 || text[1] != '-') return false;
    if (text[0] < '1' || text[0] > '4' || text[2] < '1' || text[2] > '9') return false;
    big = text[0] - '0';
    small = text[2] - '0';
    return true;
}

bool openStagePlay(int big, int small) {
    if (big < 1 || big > 4 || small < 1 || small > 9) return false;
    // Frames of the exit doors, the start and the goods live in the sheets
    // the title screen loads; a play opened without the title needs them too.
    auto& frames = eng::SpriteFrameCache::instance();
    for (const char* sheet : {"images/test/sprites.plist", "images/test/map_door.plist", "images/test/startandend.plist"})
        if (eng::files::exists(sheet)) frames.addSpriteFramesWithFile(sheet);
    eng::Scene* scene = MainScene::sceneForStage(big - 1, small);
    if (!scene) return false;
    eng::Director& director = eng::Director::instance();
    if (director.runningScene() || director.sceneCount() > 0)
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
    return true;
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
    if (!openStagePlay(options_.big, options_.small)) {
        eng::log("--stage %d-%d: no such stage", options_.big, options_.small);
        return false;
    }
    return true;
}

void StageEntryApp::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
}

void StageEntryApp::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
}

void StageEntryApp::onFrame() {
    if (autoplayer_) autoplayer_->onFrame();
}

int StageEntryApp::exitCode() const { return autoplayer_ ? autoplayer_->exitCode() : 0; }

}  // namespace dev
