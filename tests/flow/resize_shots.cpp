// resize-screenshots: the title, the countdown, a play (mid-walk), a
// collectible flying to the top band and the result, each photographed just
// before and just after the window changes size, through the GL renderer
// offscreen, for looking at.
//
//   resize-screenshots OUT_DIR [WIDTHxHEIGHT[xSCALE] [NEW_WIDTHxNEW_HEIGHT[xNEW_SCALE]]]
//
// From 960x640 to 1200x540 by default; the new size keeps the scale factor
// unless it names its own (a window moved to a denser screen).  Writes
// NAME-before-WxH.png and NAME-after-WxH[xS].png (each with the size it was
// drawn at).  The window is resized the way a platform does it, through
// Director::resize, and changed back before the next screen.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/play/character.h"
#include "game/play/map_layer.h"
#include "game/play/rules/grid.h"
#include "game/progress/settings.h"
#include "game/shell/app_delegate.h"
#include "game/shell/main_scene.h"
#include "game/story/conversation_layer.h"
#include "game/title/start_scene.h"
#include "host/host_bridge.h"
#include "shot_tool.h"

namespace {

eng::Size g_from, g_to;
float g_fromScale = 1, g_toScale = 1;

std::string sized(const char* name, const char* when, eng::Size s, float scale) {
    std::string file = std::string(name) + "-" + when + "-" + std::to_string(int(s.width)) + "x" +
                       std::to_string(int(s.height));
    if (scale != 1) file += "x" + std::to_string(int(scale));
    return file + ".png";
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
    // Photographs `name` now, resizes, and photographs it again `gap`
    // frames later (the frame after a resize is the first drawn at the new
    // size).
    void pair(int frame, int at, const char* name, int gap = 2) {
        eng::Director& d = eng::Director::instance();
        if (frame == at) {
            shots::saveNowAs(sized(name, "before", g_from, g_fromScale));
            d.resize(g_to, g_toScale);
        } else if (frame == at + gap) {
            shots::saveNowAs(sized(name, "after", g_to, g_toScale));
            d.resize(g_from, g_fromScale);
        }
    }

    void onFrame(int frame) override {
        pair(frame, 30, "title");
        if (frame == 40) eng::Director::instance().pushScene(MainScene::sceneForStage(0, 3));
        if (frame == 60 && mapLayer)
            if (auto* talk = dynamic_cast<ConversationLayer*>(mapLayer->getChildByTag(ConversationLayer::kTag)))
                press(talk->skipButton());
        if (frame == 280 && mapLayer && _char && gameState == GameStateRunning) {
            // A walk down the first open way of the junction ahead.
            const eng::Vec2 ahead = _char->lookingAtGridPosition();
            const int entry = int(Character::opositeSideOfSide(_char->rotationSide()));
            const unsigned open = unsigned(rules::sideValue(int(ahead.x), int(ahead.y), entry));
            for (unsigned bit = 2; bit <= 16; bit <<= 1)
                if (open & bit) {
                    mapLayer->walkByPath(bit);
                    break;
                }
        }
        pair(frame, 110, "countdown");  // its second picture
        pair(frame, 292, "play");       // 12 frames into a half-second move
        // A collectible under the hero: taken on the next frame, it flies to
        // its place in the top band for half a second; the window changes
        // size on the way, and the picture after shows where it landed.
        if (frame == 300 && mapLayer && _char && collectSprite[0] && (boundingLock & 1))
            collectSprite[0]->setPosition(_char->position());
        pair(frame, 306, "pickup", 40);
        if (frame == 360 && mapLayer) {
            gameState = GameStateRunning;
            boundingLock = 4;  // two of three collectibles
            mapLayer->GameWinToDo();
        }
        pair(frame, 520, "result");
    }
};

bool parseSize(const char* text, eng::Size& out, float& scale) {
    int w = 0, h = 0, s = 0;
    const int n = std::sscanf(text, "%dx%dx%d", &w, &h, &s);
    if (n < 2 || w <= 0 || h <= 0 || (n == 3 && (s < 1 || s > 4))) return false;
    out = eng::Size(float(w), float(h));
    if (n == 3) scale = float(s);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    shots::ShotRun run;
    if (!shots::parseArgs(argc, argv, "resize-screenshots", run)) return 2;
    g_from = eng::Size(float(run.width), float(run.height));
    g_fromScale = g_toScale = run.scale;
    g_to = eng::Size(1200, 540);
    if (argc > 3 && !parseSize(argv[3], g_to, g_toScale)) {
        std::fprintf(stderr, "resize-screenshots: bad size %s\n", argv[3]);
        return 2;
    }
    // The surface is opened at the first scale factor: room for the new
    // window's pixels.
    run.roomWidth = int(std::ceil(g_to.width * g_toScale / run.scale));
    run.roomHeight = int(std::ceil(g_to.height * g_toScale / run.scale));
    ShotApp app;
    return shots::run(app, run, FLOW_CONTENT, 530, {}, [] {
        for (int level = 1; level <= 4; ++level) DB_SET_IS_TEACHING(level);  // no tutorial
    });
}
