// items-screenshot OUT.png [WxH] [B-S] [message]: a play with a hinted
// (red) arrow, drawn with the GL ES renderer offscreen.  The comic is
// skipped, the hero walks on by himself to the first junction, the hint
// search marks its way there, and the last frame is written as PNG.  Stage
// 1-5 by default (no tutorial on it).  With "message" the used-up message
// is shown over it too.
#include <cstdio>
#include <string>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/director.h"
#include "game/play/map_layer.h"
#include "game/play/rules/walk.h"
#include "game/shell/dev_entry.h"
#include "game/shell/main_scene.h"
#include "game/story/conversation_layer.h"

namespace {

class HintShotApp : public eng::Application {
public:
    HintShotApp(int big, int small, bool message) : big_(big), small_(small), message_(message) {}
    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = dev::openStagePlay(big_, small_);  // runs it
        if (!scene) return false;
        scene->schedule([this](float) { step(); }, 0, "hint-shot");
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    bool marked() const { return marked_; }

private:
    void step() {
        MapLayer* play = mapLayer;
        if (!play || marked_) return;
        if (auto* talk = dynamic_cast<ConversationLayer*>(play->getChildByTag(ConversationLayer::kTag))) {
            talk->menuCloseCallback(talk->skipButton());
            return;
        }
        if (gameState != GameStateRunning || !_char || _char->isBussy()) return;
        const eng::Vec2 g = _char->getGridPosition();
        const rules::CellAhead a = rules::lookingAt(int(g.x), int(g.y), int(_char->rotationSide()));
        const unsigned v = unsigned(rules::sideValue(a.x, a.y, a.entrySide));
        if (rules::countExitBits(v) >= 2 && !(v & 0xE0u)) {
            marked_ = play->tipToGO() != 0;
            if (!marked_) std::fprintf(stderr, "items-screenshot: no hint at (%d, %d)\n", a.x, a.y);
            if (message_) play->showItemMessage("道具不足，请暂停游戏购买。");
            return;
        }
        // Not at a choice yet: take the one exit there is.
        for (unsigned bit : {2u, 4u, 8u, 16u}) {
            if (v & bit) {
                play->walkByPath(bit);
                return;
            }
        }
        play->walkByPath(0);
    }

    int big_, small_;
    bool message_;
    bool marked_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: items-screenshot OUT.png [WxH] [B-S]\n");
        return 2;
    }
    int w = 960, h = 640;
    if (argc > 2 && (std::sscanf(argv[2], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0)) {
        std::fprintf(stderr, "items-screenshot: bad size %s\n", argv[2]);
        return 2;
    }
    int big = 1, small = 5;
    if (argc > 3 && !dev::parseStageArgument(argv[3], big, small)) {
        std::fprintf(stderr, "items-screenshot: bad stage %s\n", argv[3]);
        return 2;
    }
    eng::files::setContentRoot(PELVAR_CONTENT);
    eng::OffscreenConfig config;
    config.widthPoints = w;
    config.heightPoints = h;
    config.frames = 600;
    config.screenshot = argv[1];
    HintShotApp app(big, small, argc > 4 && std::string(argv[4]) == "message");
    eng::OffscreenSdlPlatform platform(config);
    const int rc = platform.run(app);
    if (rc != 0) std::fprintf(stderr, "items-screenshot: %s\n", platform.error().c_str());
    const bool marked = app.marked();
    eng::Director::instance().reset();
    if (rc != 0) return rc;
    return marked ? 0 : 1;
}
