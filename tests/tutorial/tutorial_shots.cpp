// tutorial-screenshots: plays the tutorial of stage 1-1 with the GL
// renderer offscreen, tapping where it asks, and writes a PNG of every
// board and bubble, then of the message overlay, the boards of the other
// layouts and the item pointers with their warning.  For looking at.
//
//   tutorial-screenshots OUT_DIR [WIDTHxHEIGHT]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "game/play/map_layer.h"
#include "game/progress/settings.h"
#include "game/progress/tables/tutorial_tables.h"
#include "game/shell/dev_entry.h"
#include "game/shell/main_scene.h"
#include "game/story/conversation_layer.h"
#include "game/story/message_layer.h"
#include "game/story/mode_detail_message_layer.h"
#include "game/story/tip_layer.h"
#include "game/progress/options.h"
#include "game/progress/tables/message_tables.h"
#include "shot_tool.h"

namespace {

// Acts as the player from a callback on the engine's scheduler: step() looks at which overlay is
// up, lets it settle, saves a picture and taps it away while isTeaching holds. After that it walks
// through a numbered list of further overlays and ends the application. It must return for the
// engine to draw and advance, so wait_, settle_, shotTaken_ and after_ carry its progress from one
// call to the next. Overlays are found by type among the play layer's children, where the first
// match wins, so an old one is removed before another of its type goes up.
template <class T>
T* overlayOf(MapLayer* play) {
    if (!play) return nullptr;
    for (eng::Node* child : play->children())
        if (T* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

class ShotApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        if (!dev::openStagePlay(1, 1)) return false;
        // This node is in no scene and serves only as the scheduler's target, so the RefPtr is
        // what keeps it alive.
        driver_.reset(eng::Node::create());
        eng::Director::instance().scheduler().schedule(
            driver_.get(), "driver", [this](float) { step(); }, 0, false);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    int shots() const { return shots_; }

private:
    void shot(const std::string& what) {
        char name[64];
        std::snprintf(name, sizeof name, "tutorial-%02d-", shots_ + 1);
        // The count grows only on a successful save, so a failed picture leaves its number to the
        // next one: tutorial-01- is used until something is saved.
        if (shots::saveNow(name + what)) ++shots_;
    }
    void release(eng::Vec2 p) {
        eng::Director::instance().touchDispatcher().touchDown(0, p);
        eng::Director::instance().touchDispatcher().touchUp(0, p);
    }
    // Replaces whatever extra overlay is up with a board of this layout.
    void board(int layout, int tt) {
        MapLayer* play = mapLayer;
        if (ModeDetailMessageLayer* old = overlayOf<ModeDetailMessageLayer>(play)) old->removeFromParentAndCleanup(true);
        if (ModeDetailMessageLayer* b = ModeDetailMessageLayer::create()) {
            // Text and face are both picked by tt, so board(3, 9) shows layout 3 with text 9 and
            // face 9.
            b->InitCallBack(layout, tutorialText(tt), tutorialFaces[tt], play->position());
            b->setPosition(TopLayer->position());
            play->addChild(b, ModeDetailMessageLayer::kZOrder);
        }
    }
    void step() {
        ++frame_;
        MapLayer* play = mapLayer;
        if (!play) return;
        // Checked before the wait and the tutorial, because the comic comes first and the
        // countdown follows once it is closed.
        if (auto* talk = dynamic_cast<ConversationLayer*>(play->getChildByTag(ConversationLayer::kTag))) {
            talk->menuCloseCallback(talk->skipButton());
            return;
        }
        // Counts calls, not seconds: a value of 5 lets five calls pass and the sixth goes on.
        if (wait_ > 0) {
            --wait_;
            return;
        }
        if (isTeaching) {
            if (_char && _char->isBussy()) return;
            if (TipLayer* bubble = overlayOf<TipLayer>(play)) {
                if (!shotTaken_) {
                    // From 20, twenty calls return here and the 21st takes the picture. The tap
                    // follows one call later, so the overlay is still up when it is saved.
                    if (settle_-- > 0) return;
                    shot("bubble");
                    shotTaken_ = true;
                    return;
                }
                // A bubble reacts only to a tap inside its hole, while a board closes wherever it
                // is tapped.
                release({bubble->hole().midX(), bubble->hole().midY()});
            } else if (overlayOf<ModeDetailMessageLayer>(play)) {
                if (!shotTaken_) {
                    if (settle_-- > 0) return;
                    shot("board");
                    shotTaken_ = true;
                    return;
                }
                release({5, 5});
            } else {
                // isTeaching is already true when the stage opens, so the countdown ends up here,
                // as does any gap between two overlays.
                return;
            }
            // Rearms the cycle for the next overlay. If it is up in time, 40 waiting and 20
            // settling calls pass before its picture.
            shotTaken_ = false;
            settle_ = 20;
            wait_ = 40;  // the next overlay settles: the hand pulses, the walk starts
            return;
        }
        // After the tutorial: the other overlays, one per stage of this list.
        switch (after_++) {
            // Even cases put something up and set wait_, odd ones photograph it. The pause between
            // them gives the engine frames in which to draw the new overlay.
            case 0:
                if (MessageLayer* m = MessageLayer::create()) {
                    m->InitCallBack(messageText(MessageItemUsedUp));
                    m->setPosition(TopLayer->position());
                    play->addChild(m, MessageLayer::kZOrder);
                }
                wait_ = 5;
                break;
            case 1: shot("message"); break;
            case 2:
                if (MessageLayer* m = overlayOf<MessageLayer>(play)) m->removeFromParentAndCleanup(true);
                if (MessageLayer* m = MessageLayer::create()) {
                    // The line break is the point here: it shows how the overlay lays out two
                    // lines.
                    m->InitCallBack(currentLanguage() == GameLanguage::English ? "All clean.\nNothing to sweep." : "清净整洁，\n无需清理。");
                    m->setPosition(TopLayer->position());
                    play->addChild(m, MessageLayer::kZOrder);
                }
                wait_ = 5;
                break;
            case 3: shot("message-two-lines"); break;
            case 4:
                // board() replaces only an earlier board, so the message has to be removed here or
                // it would stay in the picture.
                if (MessageLayer* m = overlayOf<MessageLayer>(play)) m->removeFromParentAndCleanup(true);
                board(3, 9);
                wait_ = 5;
                break;
            case 5: shot("board-layout3"); break;
            case 6: board(4, 7); wait_ = 5; break;
            case 7: shot("board-layout4"); break;
            case 8: board(5, 10); wait_ = 5; break;
            case 9: shot("board-layout5"); break;
            case 10: board(6, 8); wait_ = 5; break;
            case 11: shot("board-layout6"); break;
            case 12: board(7, 12); wait_ = 5; break;
            case 13: shot("board-layout7"); break;
            case 14:
                // No further board() call follows to replace the last board, and it would
                // otherwise be in the picture of the pointers.
                if (ModeDetailMessageLayer* b = overlayOf<ModeDetailMessageLayer>(play)) b->removeFromParentAndCleanup(true);
                play->showClickMeTip(0);
                play->showClickMeTip(1);
                play->showClickMeTip(2);
                wait_ = 20;  // the warning half faded in
                break;
            case 15: shot("pointers"); break;
            default: eng::Director::instance().end(); break;
        }
    }

    eng::RefPtr<eng::Node> driver_;
    int frame_ = 0, wait_ = 0, settle_ = 20, after_ = 0, shots_ = 0;
    // True between the picture and the tap, so an overlay is photographed once.
    bool shotTaken_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    shots::ShotRun run;
    if (!shots::parseArgs(argc, argv, "tutorial-screenshots", run)) return 2;
    ShotApp app;
    const int rc = shots::run(app, run, PELVAR_CONTENT, 6000, {}, [] {
        // The tip step needs a tip in store: with none left it shows no way.
        const int counts[4] = {5, 3, 3, 3};
        DB_Set_BuyCounts(counts);
    });
    // A failure of the run keeps its own code; a run that ends well but saved nothing returns 3,
    // so it does not pass for success. Bad arguments give 2.
    return rc != 0 ? rc : (app.shots() > 0 ? 0 : 3);
}
