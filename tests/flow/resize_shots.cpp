// resize-screenshots: the title, a play (mid-walk) and the result, each
// photographed just before and just after the window changes size, through
// the GL renderer offscreen, for looking at.
//
//   resize-screenshots OUT_DIR [WIDTHxHEIGHT [NEW_WIDTHxNEW_HEIGHT]]
//
// From 960x640 to 1200x540 by default.  Writes NAME-before-WxH.png and
// NAME-after-WxH.png (each with the size it was drawn at) for the title, the
// play and the result.  The window is resized the way a platform does it,
// through Director::resize, and changed back before the next screen.
#include <cstdio>
#include <string>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/play/character.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/shell/app_delegate.h"
#include "game/shell/main_scene.h"
#include "game/story/conversation_layer.h"
#include "game/title/start_scene.h"
#include "host/host_bridge.h"
#include "shot_tool.h"

namespace {

eng::Size g_from, g_to;

std::string sized(const char* name, const char* when, eng::Size s) {
    return std::string(name) + "-" + when + "-" + std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)) +
           ".png";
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
    // Photographs `name` now, resizes, and photographs it again two frames
    // later (the frame after a resize is the first drawn at the new size).
    void pair(int frame, int at, const char* name) {
        eng::Director& d = eng::Director::instance();
        if (frame == at) {
            shots::saveNowAs(sized(name, "before", g_from));
            d.resize(g_to, d.contentScaleFactor());
        } else if (frame == at + 2) {
            shots::saveNowAs(sized(name, "after", g_to));
            d.resize(g_from, d.contentScaleFactor());
        }
    }

    void onFrame(int frame) override {
        pair(frame, 30, "title");
        if (frame == 40) eng::Director::instance().pushScene(MainScene::sceneForStage(0, 3));
        if (frame == 60 && mapLayer)
            if (auto* talk = dynamic_cast<ConversationLayer*>(mapLayer->getChildByTag(ConversationLayer::kTag)))
                press(talk->skipButton());
        if (frame == 280 && mapLayer && _char && gameState == GameStateRunning) {
            // A walk down the first open way from the start.
            const unsigned open = _possiblePaths;
            for (unsigned bit = 2; bit <= 16; bit <<= 1)
                if (open & bit) {
                    mapLayer->walkByPath(bit);
                    break;
                }
        }
        pair(frame, 292, "play");  // 12 frames into a half-second move
        if (frame == 320 && mapLayer) {
            gameState = GameStateRunning;
            boundingLock = 4;  // two of three collectibles
            mapLayer->GameWinToDo();
        }
        pair(frame, 480, "result");
    }
};

bool parseSize(const char* text, eng::Size& out) {
    int w = 0, h = 0;
    if (std::sscanf(text, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return false;
    out = eng::Size(float(w), float(h));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    shots::ShotRun run;
    if (!shots::parseArgs(argc, argv, "resize-screenshots", run)) return 2;
    g_from = eng::Size(float(run.width), float(run.height));
    g_to = eng::Size(1200, 540);
    if (argc > 3 && !parseSize(argv[3], g_to)) {
        std::fprintf(stderr, "resize-screenshots: bad size %s\n", argv[3]);
        return 2;
    }
    run.roomWidth = int(g_to.width);
    run.roomHeight = int(g_to.height);
    ShotApp app;
    return shots::run(app, run, FLOW_CONTENT, 490, {}, [] {
        for (int level = 1; level <= 4; ++level) DB_SET_IS_TEACHING(level);  // no tutorial
    });
}
