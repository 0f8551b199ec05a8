// flow-screenshots: draws every screen from the title to the result with the
// GL renderer offscreen and writes one PNG per screen, for looking at.
//
//   flow-screenshots OUT_DIR [WIDTHxHEIGHT]
//
// The game runs as on a device; a driver taps the buttons by their places
// on the screen, frame by frame, on a fresh settings store.
#include <functional>
#include <string>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/overlays/game_complete_layer.h"
#include "game/play/map_layer.h"
#include "game/progress/records.h"
#include "game/progress/settings.h"
#include "game/selection/mode_select_layer.h"
#include "game/selection/small_level_select_scene.h"
#include "game/shell/app_delegate.h"
#include "game/shell/main_scene.h"
#include "game/story/conversation_layer.h"
#include "game/title/start_scene.h"
#include "host/host_bridge.h"
#include "shot_tool.h"

namespace {

// Looks only at the direct children of the main layer, in order, and returns the first that
// matches. Without a running scene or a main layer the result is nullptr.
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
    // A search that finds nothing passes nullptr to the outer cast, which returns nullptr again,
    // so callers need a single check.
    return dynamic_cast<T*>(mainChild([](eng::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
}

// Application and driver in one object: the game launches as usual, and onFrame then presses its
// buttons by frame number.
class ShotApp : public AppDelegate, private shots::Driver {
public:
    bool applicationDidFinishLaunching() override {
        // A failed launch returns before start is called, so the driver never begins on a game
        // that is not running.
        if (!AppDelegate::applicationDidFinishLaunching()) return false;
        host::attachMainThread();
        start();
        return true;
    }

private:
    // The timetable interlocks with the shot list in main: each screen is captured before the
    // press that leaves it. The title is taken at 2 and settings pressed at 3; the stages are
    // taken at 236 and one is pressed at 240. Moving a frame here means checking its neighbours
    // there. A press whose screen is absent is skipped, and the later shots then show the wrong
    // screen.
    void onFrame(int frame) override {
        eng::Scene* running = eng::Director::instance().runningScene();
        StartScene* title =
            running ? dynamic_cast<StartScene*>(running->getChildByTag(StartScene::kLayerTag)) : nullptr;
        switch (frame) {
        case 3:
            if (title) press(title->menu()->getChildByTag(StartScene::kSettingsTag));
            break;
        case 12:
            // The same button as at frame 3. The settings shot at frame 10 falls between the two
            // presses.
            if (title) press(title->menu()->getChildByTag(StartScene::kSettingsTag));
            break;
        case 15:
            if (title) press(title->menu()->getChildByTag(StartScene::kStartTag));
            break;
        case 45:
            if (auto* chapters = screenOf<ModeSelectLayer>()) press(chapters->dot(2));
            break;
        case 125:
            // Goes back to the first card, whose enter button is pressed at 200. The 75 frames
            // between leave the list time to come to rest.
            if (auto* chapters = screenOf<ModeSelectLayer>()) press(chapters->dot(0));
            break;
        case 200:
            if (auto* chapters = screenOf<ModeSelectLayer>()) {
                // Each step down to the button may come up empty, so the cell and the menu are
                // tested before they are used.
                eng::Node* cell = chapters->listView()->rowNode(0);
                eng::Node* menu = cell ? cell->getChildByTag(0) : nullptr;
                press(menu ? menu->getChildByTag(ModeSelectLayer::kEnterTag) : nullptr);
            }
            break;
        case 240:
            // Stage buttons carry their stage number as tag, so this opens stage 4.
            if (auto* stages = screenOf<SmallLevelSelectScene>()) press(stages->getChildByTag(4));
            break;
        case 280:
            // The dialogue hangs under the play layer, so it is looked up there and not among the
            // main layer's children.
            if (mapLayer)
                if (auto* talk = dynamic_cast<ConversationLayer*>(mapLayer->getChildByTag(ConversationLayer::kTag)))
                    press(talk->skipButton());
            break;
        case 490:  // after the countdown
            if (mapLayer) {
                // The win is forced instead of played: the state is set to running first, then the
                // collectibles, then the win is called. The settlement shot follows 20 frames
                // later and the result shot 150 frames later.
                gameState = GameStateRunning;
                boundingLock = 4;  // two of three collectibles
                mapLayer->GameWinToDo();
            }
            break;
        default:
            break;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    shots::ShotRun run;
    // Unusable arguments end the program with status 2 before any game object exists.
    if (!shots::parseArgs(argc, argv, "flow-screenshots", run)) return 2;
    ShotApp app;
    // The 650 lies beyond the last shot at 640; a later shot would need it raised as well.
    return shots::run(app, run, FLOW_CONTENT, 650,
                      {{2, "title"}, {10, "title-settings"}, {40, "chapters"}, {120, "chapters-dormitory"},
                       {236, "stages"}, {270, "dialogue"}, {510, "settlement"}, {640, "result"}},
                      [] {
                          // Some progress, so the marks, stars and hearts show.
                          DB_Set_SmallLevel_Config_ByLevel(1, 1, 1, 3, 3);
                          DB_Set_SmallLevel_Config_ByLevel(1, 2, 1, 2, 1);
                          DB_Set_SmallLevel_Config_ByLevel(1, 3, 1, 0, 2);
                          DB_Set_SmallLevel_Config_ByLevel(1, 4, 1, 0, 0);
                          // Gives all nine stages under big index 3 the same values, unlike the
                          // mixed records of the first four stages above.
                          for (unsigned k = 1; k <= 9; ++k) DB_Set_SmallLevel_Config_ByLevel(3, k, 1, 1, 1);
                          // The tutorial has screenshots of its own.
                          for (int level = 1; level <= 4; ++level) DB_SET_IS_TEACHING(level);
                      });
}
