// Screens of the flow on a window that changes size while they show: the
// result overlay over a play is laid out again for the new window, with the
// same result, and its buttons still work.
#include "flow_fixture.h"

#include <cmath>
#include <functional>
#include <typeinfo>

#include "engine/scene/sprite.h"
#include "game/overlays/game_complete_layer.h"
#include "game/overlays/pause_layer.h"
#include "game/story/conversation_layer.h"
#include "game/play/map_layer.h"
#include "game/selection/mode_select_layer.h"
#include "game/selection/screen_flow.h"
#include "game/shell/main_scene.h"
#include "game/shop/shop_message_layer.h"
#include "game/shop/shop_screen.h"
#include "game/title/start_scene.h"

namespace {
// The window rectangle of a node, from two opposite corners of its content box. Taking the minimum
// and the absolute difference keeps it right for a flipped node: corners (100, 50) and (40, 80)
// give origin (40, 50) and size 60 x 30. With two corners it does not bound a rotated node.
eng::Rect onScreen(const eng::Node* node) {
    const eng::Size c = node->contentSize();
    const eng::Vec2 a = node->convertToWorldSpace({0, 0}), b = node->convertToWorldSpace({c.width, c.height});
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// Compares the four edges rather than origin and size, with one pixel of slack on each, so a wrong
// width shows up on the far edge.
void expectNearRect(const eng::Rect& got, const eng::Rect& want, const std::string& what) {
    EXPECT_NEAR(got.minX(), want.minX(), 1) << what;
    EXPECT_NEAR(got.minY(), want.minY(), 1) << what;
    EXPECT_NEAR(got.maxX(), want.maxX(), 1) << what;
    EXPECT_NEAR(got.maxY(), want.maxY(), 1) << what;
}

// Null when there is no play or no result over it, so callers can assert on the outcome directly.
GameCompleteLayer* resultOn(MapLayer* play) {
    return play ? dynamic_cast<GameCompleteLayer*>(play->getChildByTag(GameCompleteLayer::kTag)) : nullptr;
}
}  // namespace

class ResizeFlow : public FlowFixture {};

TEST_F(ResizeFlow, TheResultOverAPlayIsLaidOutForTheNewWindowAndKeepsItsResult) {
    // Where a result opened on a 2400 x 1080 window puts its buttons.
    window({2400, 1080});
    MapLayer* play = openPlay(0, 3);
    ASSERT_NE(play, nullptr);
    GameCompleteLayer* wanted = play->changeToCompleteLayer(3, true, 2, 3, 120, 4500);
    frames(1);
    // The rectangles are copied out because the overlay they come from does not outlive the reset
    // below. Past that point neither `wanted` nor the first `play` may be used.
    eng::Rect want[4];
    for (int b = 1; b <= 4; ++b) want[b - 1] = onScreen(wanted->button(b));
    eng::Director::instance().reset();
    delete app;
    app = nullptr;

    window({960, 640});
    play = openPlay(0, 3);
    ASSERT_NE(play, nullptr);
    // The same arguments as in the reference run, so that any difference in the rectangles comes
    // from the resize alone.
    GameCompleteLayer* before = play->changeToCompleteLayer(3, true, 2, 3, 120, 4500);
    frames(1);
    // The hint is picked at random, so the line to expect after the resize has to be read from
    // this overlay.
    const std::string hint = before->hintLabel()->getString();

    eng::Director::instance().resize({2400, 1080}, 1);
    frames(1);
    // Looked up again because the resize may have replaced the overlay; `before` is not touched
    // from here on.
    GameCompleteLayer* after = resultOn(play);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(mapLayer, play) << "the play under the result stays";
    int results = 0;
    // Each comparison adds 0 or 1, so this counts the result overlays among the play's children
    // and would catch an old one left under the new.
    for (eng::Node* child : play->children()) results += dynamic_cast<GameCompleteLayer*>(child) != nullptr;
    EXPECT_EQ(results, 1) << "one result overlay, not two";
    EXPECT_EQ(after->levelLabel()->getString(), "1:3");
    EXPECT_EQ(after->coinsLabel()->getString(), ":120");
    EXPECT_EQ(after->scoreLabel()->getString(), "4500");
    EXPECT_EQ(after->hintLabel()->getString(), hint) << "the same hint line";
    // Buttons are numbered from 1 and the array from 0, so button 1 is compared with want[0].
    for (int b = 1; b <= 4; ++b) expectNearRect(onScreen(after->button(b)), want[b - 1], "button " + std::to_string(b));
    // The shade covers the whole new window.
    bool shaded = false;
    // The shade is recognised as a quad without a texture at opacity 200. One such quad has to
    // reach all four edges of the 2400 x 1080 window, give or take half a pixel.
    for (const eng::RecordedQuad& q : recorder.quads())
        if (!q.quad.texture && q.opacity() == 200) {
            const eng::Rect b = q.bounds();
            shaded = shaded || (b.minX() <= 0.5f && b.minY() <= 0.5f && b.maxX() >= 2399.5f && b.maxY() >= 1079.5f);
        }
    EXPECT_TRUE(shaded) << "the shade leaves part of the window uncovered";
    EXPECT_EQ(drawnPicture("images/completeLayer/UIf_star.png"), 2u);
    // Three hearts show as a single full heart picture, not as three pictures, whereas each of the
    // two stars has its own.
    EXPECT_EQ(drawnPicture("images/completeLayer/UIf_love_full.png"), 1u);

    // Replay, tapped where it is drawn now, starts the stage again.
    tapNode(after->button(GameCompleteLayer::ReplayButton));
    frames(1);
    EXPECT_NE(mapLayer, play);
    EXPECT_EQ(currentLevel, 3);
}

namespace {
// What a test compares between an overlay resized and one built for the
// window: the window rectangles of some of its parts.
struct Look {
    // The order is fixed by each case's `look` function, because the two lists are compared index
    // by index.
    std::vector<eng::Rect> parts;
};
}  // namespace

// Each overlay is opened twice: on a 2400 x 1080 window for the wanted rectangles, and on a 960 x
// 640 one that is then resized. Places are compared with the first run, state with the overlay
// before the resize.
TEST_F(ResizeFlow, PauseAndDialogueOverAPlayAreLaidOutForTheNewWindowAndKeepTheirState) {
    struct Case {
        const char* name;
        // Opens the overlay (after a few lines of dialogue, for the dialogue).
        std::function<eng::Node*(MapLayer*)> open;
        std::function<Look(eng::Node*)> look;
        std::function<std::string(eng::Node*)> state;
    };
    const Case cases[] = {
        {"pause",
         [](MapLayer* play) -> eng::Node* {
             gameState = GameStateRunning;
             play->openPauseLayer();
             // The overlay is found by type among the play's children; a null return fails the
             // caller's assertion.
             for (eng::Node* c : play->children())
                 if (auto* p = dynamic_cast<PauseLayer*>(c)) return p;
             return nullptr;
         },
         [](eng::Node* n) {
             auto* p = static_cast<PauseLayer*>(n);
             return Look{{onScreen(p->continueButton()), onScreen(p->quitButton()), onScreen(p->buyButton(2)),
                          onScreen(p->coinLabel())}};
         },
         [](eng::Node* n) { return static_cast<PauseLayer*>(n)->hintLabel()->getString(); }},
        {"dialogue",
         [](MapLayer* play) -> eng::Node* {
             auto* talk = dynamic_cast<ConversationLayer*>(play->getChildByTag(ConversationLayer::kTag));
             if (!talk) return nullptr;
             eng::Touch t;
             // Moving on from the first line matters: a dialogue rebuilt from its beginning would
             // then show a different text and fail the state check.
             talk->touchBegan(&t);  // the second line
             return talk;
         },
         [](eng::Node* n) {
             auto* c = static_cast<ConversationLayer*>(n);
             return Look{{onScreen(c->skipButton()), onScreen(c->textLabel())}};
         },
         [](eng::Node* n) {
             auto* c = static_cast<ConversationLayer*>(n);
             // Joins the next line's index, the text and one digit for each speaker. A visible
             // left role with no right role ends in "10"; a missing role counts as hidden.
             return std::to_string(c->nextLine()) + " " + c->textLabel()->getString() + " " +
                    std::to_string(c->leftRole() && c->leftRole()->isVisible()) +
                    std::to_string(c->rightRole() && c->rightRole()->isVisible());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built for 2400 x 1080 from the start.
        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window({2400, 1080});
        MapLayer* play = openPlay(1, 2);
        ASSERT_NE(play, nullptr);
        eng::Node* wanted = c.open(play);
        ASSERT_NE(wanted, nullptr);
        frames(1);
        // Plain rectangles, so they stay usable after the reset that follows.
        const Look want = c.look(wanted);

        eng::Director::instance().reset();
        delete app;
        app = nullptr;
        window({960, 640});
        // Fixes the rand48 sequence, so that random picks drawn from it are the same on each run
        // of the test.
        srand48(7);
        play = openPlay(1, 2);
        eng::Node* before = c.open(play);
        ASSERT_NE(before, nullptr);
        frames(1);
        const std::string state = c.state(before);
        // Dereferencing gives the overlay's actual class, not eng::Node. The type_info lasts as
        // long as the program, so it can still be compared once `before` is gone.
        const std::type_info& kind = typeid(*before);

        eng::Director::instance().resize({2400, 1080}, 1);
        frames(1);
        eng::Node* after = nullptr;
        int count = 0;
        for (eng::Node* child : play->children())
            if (typeid(*child) == kind) {
                after = child;
                ++count;
            }
        // Exactly one match also guarantees that `after` is not null for the checks below.
        ASSERT_EQ(count, 1) << "one overlay, laid out again";
        EXPECT_EQ(c.state(after), state) << "it shows what it showed";
        const Look got = c.look(after);
        ASSERT_EQ(got.parts.size(), want.parts.size());
        for (std::size_t i = 0; i < got.parts.size(); ++i)
            expectNearRect(got.parts[i], want.parts[i], std::string(c.name) + " part " + std::to_string(i));
    }
}

namespace {
// The frame drawn last: each quad's picture (or frame) and window bounds.
std::vector<std::pair<std::string, eng::Rect>> frameOf(const eng::RecordingRenderer& r) {
    // Entries are in drawing order, so comparing two such lists checks what is drawn over what as
    // well as where. The name joins texture and frame with a bar, which tells apart two frames of
    // one atlas.
    std::vector<std::pair<std::string, eng::Rect>> out;
    for (const eng::RecordedQuad& q : r.quads())
        out.emplace_back(q.textureName + "|" + q.quad.frameName, q.bounds());
    return out;
}
}  // namespace

// Compares the whole drawn frame quad by quad instead of chosen nodes, so a stray, missing or
// misplaced picture anywhere on the screen fails the case.
TEST_F(ResizeFlow, SelectionScreensAndShopsDrawAfterAResizeAsIfBuiltForTheWindow) {
    struct Case {
        const char* name;
        std::function<void(MainScene*)> open;
    };
    // Empties the main layer, so that the screen a case opens is the only one there. It asks for
    // the last child afresh each time, because removing changes the list.
    auto clear = [](MainScene* main) {
        while (!main->children().empty()) main->removeChild(main->children().back(), true);
    };
    const Case cases[] = {
        {"chapter list on its third chapter",
         [](MainScene* main) {
             // Rows count from 0, so 2 is the third chapter. It differs from the chapter shown
             // first, so a rebuild that forgot the position would be seen.
             for (eng::Node* c : main->children())
                 if (auto* chapters = dynamic_cast<ModeSelectLayer*>(c)) chapters->setInitMode(2);
         }},
        {"stage grid of the second chapter",
         [clear](MainScene* main) {
             clear(main);
             main->ChangeToSmallModeSelectLayer(1);
         }},
        {"item shop from the chapters",
         [clear](MainScene* main) {
             clear(main);
             main->ChangeToShopLayer(ShopFromChapters, 0);
         }},
        {"coin shop with its popup open",
         [clear](MainScene* main) {
             clear(main);
             main->ChangeToModeSelectLayerFromShopLayer(ShopFromStages, 1, 2);
             for (eng::Node* c : main->children())
                 if (dynamic_cast<ShopScreen*>(c)) showShopMessage(c, "购买成功");
         }},
    };
    // A wider shape than the starting window, about 2.22 to 1 against 1.5 to 1, so a picture that
    // was merely scaled up would not land in the right place.
    const eng::Size target(1200, 540);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Begins again with a new app at the given size and goes through the title to the case's
        // screen, so the two runs differ in nothing but the window.
        auto start = [&](eng::Size size) {
            eng::Director::instance().reset();
            delete app;
            app = nullptr;
            window(size);
            launch();
            tapNode(title()->menu()->getChildByTag(StartScene::kStartTag));
            frames(1);
            ASSERT_NE(mainLayer(), nullptr);
            c.open(mainLayer());
            // Gives any opening movement time to finish, so that a screen at rest is compared with
            // another at rest.
            frames(30);
        };
        start(target);
        // Copied before the second run, which draws into the same recorder.
        const auto want = frameOf(recorder);

        start({960, 640});
        eng::Director::instance().resize(target, 1);
        frames(30);
        const auto got = frameOf(recorder);
        // Equal lengths are asserted first, since the loop indexes both lists with one counter.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, want[i].first) << "quad " << i;
            expectNearRect(got[i].second, want[i].second, got[i].first);
        }
    }
}

// A 3x phone's 844 x 390 points are 2532 x 1170 pixels.  The pictures come
// at 1x and 2x only, so the phone is drawn at factor 2 over the same
// pixels: every screen looks exactly as on a 1266 x 585 window at factor 2,
// not with its pictures at a third of their size.
TEST_F(ResizeFlow, AThreeXPhoneDrawsWhatTheSameWindowDrawsAtFactorTwo) {
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"title", [this] { launch(); }},
        {"play", [this] { openPlay(1, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drawn = [&](eng::Size size, float factor) {
            TearDown();
            SetUp();
            window(size, factor);
            c.open();
            frames(30);
            EXPECT_EQ(recorder.frameInfo().contentScaleFactor, 2.0f);
            return frameOf(recorder);
        };
        const auto want = drawn({1266, 585}, 2);
        const auto got = drawn({844, 390}, 3);
        EXPECT_EQ(eng::Director::instance().winSize(), eng::Size(1266, 585));
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, want[i].first) << "quad " << i;
            expectNearRect(got[i].second, want[i].second, got[i].first);
        }
    }
}

// The pass stamp zooms down to its size for 0.7 s: a factor change on the
// way ends it at the size a play opened at the new factor gives it.
TEST_F(ResizeFlow, AZoomUnderWayWhenTheScaleFactorChangesEndsAtTheNewSize) {
    auto stampAfterWin = [&](float factor, bool change) {
        TearDown();
        SetUp();
        window({960, 640}, factor);
        MapLayer* play = openPlay(0, 3);
        EXPECT_NE(play, nullptr);
        if (!play) return eng::Rect();
        gameState = GameStateRunning;
        play->GameWinToDo();
        frames(20);
        if (change) eng::Director::instance().resize({960, 640}, 2);
        seconds(1);
        eng::Node* stamp = nullptr;
        for (eng::Node* child : play->children())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child))
                if (sprite->frameName() == "UIf_word_pass_big.png") stamp = sprite;
        EXPECT_NE(stamp, nullptr);
        const auto quads = recorder.findByNode(stamp);
        EXPECT_EQ(quads.size(), 1u);
        return quads.empty() ? eng::Rect() : quads[0]->bounds();
    };
    const eng::Rect fresh = stampAfterWin(2, false);
    const eng::Rect changed = stampAfterWin(1, true);
    EXPECT_GT(fresh.size.width, 10);
    expectNearRect(changed, fresh, "the stamp");
}
