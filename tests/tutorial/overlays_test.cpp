// The speech bubble, the teaching board and the message overlay on their
// own (in a bare scene) and over a running play.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/resources/sprite_frame.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/ui/menu.h"
#include "game/progress/settings.h"
#include "game/shell/layout.h"
#include "game/story/message_layer.h"
#include "game/story/mode_detail_message_layer.h"
#include "game/story/tip_layer.h"
#include "tutorial_fixture.h"

namespace {

// Adds a bare scene to the tutorial fixture, so an overlay's layout and touches can be tested
// without a play around it. Tests that need the play open it through the fixture instead.
class OverlayTest : public TutorialFixture {
protected:
    // A bare running scene to put an overlay in, at the window size given.
    eng::Scene* bareScene(eng::Size size, float scaleFactor = 1) {
        // Starting from a reset director lets a test call this again in a loop, with another
        // window or a fresh scene each time. Pointers from the scene before must not be used after
        // the call.
        eng::Director::instance().reset();
        window(size, scaleFactor);
        // Sets the globals PER_WIDTH and mapDistanceRat for this window. Overlay positions are
        // checked against them, so this has to come before any overlay is built.
        computePlayLayerRatios(size.width, scaleFactor);
        // The hand's frames come from the sheet the title and the play load.
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("images/test/sprites.plist");
        eng::Scene* scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        // One frame passes so that the scene is running before a test adds anything to it.
        frames(1);
        return scene;
    }
    // Collects the direct children that are colour layers, in child order. The bubble test
    // compares them by index, so it also depends on the order in which the bands were added.
    static std::vector<eng::LayerColor*> veils(eng::Node* layer) {
        std::vector<eng::LayerColor*> out;
        for (eng::Node* child : layer->children())
            if (auto* c = dynamic_cast<eng::LayerColor*>(child)) out.push_back(c);
        return out;
    }
    void tapNode(const eng::Node* node) {
        // The middle is taken in the node's own unscaled space. The conversion to world space then
        // accounts for its position and scale.
        const eng::Size s = node->contentSize();
        tap(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
};

}  // namespace

// ---- speech bubble --------------------------------------------------------

TEST_F(OverlayTest, BubbleOfModeOneHasItsHoleRightOfTheHeroAndClosesOnlyThere) {
    eng::Scene* scene = bareScene({960, 640});
    // The numbers below are worked out for a PER_WIDTH of 80, so the test stops if the layout
    // gives another value.
    ASSERT_FLOAT_EQ(PER_WIDTH, 80);
    TipLayer* bubble = TipLayer::create();
    ASSERT_NE(bubble, nullptr);
    bubble->InitDate(1, "点击相应位置，就可以前进\n了。", "images/mapLayer/UIe_normal.png", {400, 300});
    scene->addChild(bubble);
    frames(1);
    // From the point (400, 300): half a PER_WIDTH to the right gives x 440, a whole one down gives
    // y 220, and each side is two of them, 160.
    EXPECT_EQ(bubble->hole(), eng::Rect(440, 220, 160, 160));
    EXPECT_EQ(currentRect, bubble->hole());

    // The veil: four bands that leave exactly the hole open.
    const std::vector<eng::LayerColor*> bands = veils(bubble);
    ASSERT_EQ(bands.size(), 4u);
    // In order: above, left of, below and right of the hole, which spans 440 to 600 across and 220
    // to 380 up. The upper band starts at 380 and is 260 high to reach 640; the right one starts
    // at 600 and is 360 wide to reach 960. The bands meet without overlapping, so the veil is
    // equally dark everywhere.
    const eng::Rect expected[4] = {{0, 380, 960, 260}, {0, 220, 440, 160}, {0, 0, 960, 220}, {600, 220, 360, 160}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(eng::Rect(bands[i]->position(), bands[i]->contentSize()), expected[i]) << i;
        EXPECT_EQ(bands[i]->color4B().a, 200) << i;
    }
    ASSERT_NE(bubble->frameSprite(), nullptr);
    // The bubble is centred in height: (640 - 176) / 2 = 232, the base the face's 35-point offset
    // below is added to.
    EXPECT_EQ(bubble->frameSprite()->position(), eng::Vec2(314, (640 - 176) / 2.0f));
    ASSERT_NE(bubble->faceSprite(), nullptr);
    EXPECT_EQ(bubble->faceSprite()->position(), eng::Vec2(314 + 30, 232 + 35));
    ASSERT_NE(bubble->handSprite(), nullptr);
    // The hand sits on the left edge of the hole, 80 points below its top, at y 300.
    EXPECT_EQ(bubble->handSprite()->position(), eng::Vec2(440, 220 + 160 - 80));
    EXPECT_EQ(bubble->handSprite()->numberOfRunningActions(), 1u) << "the hand pulses";

    // Both taps are at the same height, inside the hole's range, and differ only in x: 430 lies
    // ten points left of the edge at 440, and 450 ten points right of it.
    tap({430, 230});
    EXPECT_EQ(bubble->parent(), scene) << "outside the hole";
    tap({450, 230});
    EXPECT_EQ(scene->childrenCount(), 0u) << "inside the hole it closes";
}

TEST_F(OverlayTest, BubbleHolesAndOriginsByMode) {
    struct Case {
        eng::Size window;
        int mode;
        // T stands for PER_WIDTH and d for mapDistanceRat. They are parameters because both change
        // with the window of each case.
        std::function<eng::Rect(float T, float d)> hole;
        std::function<eng::Vec2(float r, float W, float H)> origin;
    };
    // The fractions show that the hole is cut to whole points after the sum, not before. In mode 3
    // with a PER_WIDTH of 80, y is 250.4 + 40 = 290.4 and becomes 290.
    const eng::Vec2 p(300.6f, 250.4f);
    // Mode 2 has a fixed hole that ignores the point passed in, while the holes of modes 1 and 3
    // follow it.
    const Case cases[] = {
        {{960, 640}, 2, [](float, float d) { return eng::Rect(float(int(22 * d)), float(int(6 * d)), float(int(96 * d)), float(int(74 * d))); },
         [](float r, float W, float H) { return eng::Vec2((W - 612 * r) / 2, (H - 176 * r) / 2); }},
        {{1920, 1080}, 2, [](float, float d) { return eng::Rect(float(int(22 * d)), float(int(6 * d)), float(int(96 * d)), float(int(74 * d))); },
         [](float r, float W, float H) { return eng::Vec2((W - 612 * r) / 2, (H - 176 * r) / 2); }},
        {{960, 640}, 3, [p](float T, float) { return eng::Rect(float(int(p.x)), float(int(p.y + 0.5 * T)), float(int(2 * T)), float(int(2 * T))); },
         [](float r, float W, float) { return eng::Vec2((W - 612 * r) / 2, 138 * r); }},
        {{1920, 1080}, 1, [p](float T, float) { return eng::Rect(float(int(p.x + 0.5 * T)), float(int(p.y - T)), float(int(2 * T)), float(int(2 * T))); },
         [](float r, float, float H) { return eng::Vec2(314 * r, (H - 176 * r) / 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(int(c.window.width)));
        eng::Scene* scene = bareScene(c.window);
        const LayoutFrame f = LayoutFrame::forWindow(c.window, 1);
        TipLayer* bubble = TipLayer::create();
        ASSERT_NE(bubble, nullptr);
        bubble->InitDate(c.mode, "x", "images/mapLayer/UIe_normal.png", p);
        scene->addChild(bubble);
        // The globals are read here, after bareScene has set them for this window, and not when
        // the table was built.
        EXPECT_EQ(bubble->hole(), c.hole(PER_WIDTH, mapDistanceRat));
        const eng::Vec2 o = c.origin(f.r, c.window.width, c.window.height);
        EXPECT_NEAR(bubble->bubbleOrigin().x, o.x, 0.01);
        EXPECT_NEAR(bubble->bubbleOrigin().y, o.y, 0.01);
        // Positions follow the ratio r, but the sprite's scale is the separate factor s.
        EXPECT_FLOAT_EQ(bubble->frameSprite()->scaleX(), f.s);
    }
}

TEST_F(OverlayTest, ABubbleOfAnUnknownModeHasNoHoleAndNeverCloses) {
    eng::Scene* scene = bareScene({960, 640});
    TipLayer* bubble = TipLayer::create();
    ASSERT_NE(bubble, nullptr);
    // Mode 7 stands for any mode without a layout of its own. The bubble still appears, but its
    // hole and origin stay at zero.
    bubble->InitDate(7, "x", "images/mapLayer/UIe_normal.png", {400, 300});
    scene->addChild(bubble);
    EXPECT_EQ(bubble->hole(), eng::Rect(0, 0, 0, 0));
    EXPECT_EQ(bubble->bubbleOrigin(), eng::Vec2(0, 0));
    // The first tap lands exactly on the corner of the empty hole, so a hole of no size must not
    // count even its own corner as inside.
    for (eng::Vec2 p : {eng::Vec2(0, 0), eng::Vec2(480, 320), eng::Vec2(959, 639)}) {
        tap(p);
        EXPECT_EQ(bubble->parent(), scene) << p.x;
    }
}

TEST_F(OverlayTest, ABubbleOverThePlaySwallowsEveryTouch) {
    ASSERT_TRUE(openAfterCountdown(1, 5));
    // The pause button is tried only while the game runs, so that its silence can be put down to
    // the bubble and not to the game's state.
    ASSERT_EQ(gameState, GameStateRunning);
    TipLayer* bubble = TipLayer::create();
    ASSERT_NE(bubble, nullptr);
    bubble->InitDate(2, "x", "images/mapLayer/UIe_normal.png", {0, 0});
    bubble->setPosition(TopLayer->position());
    play->addChild(bubble, TipLayer::kZOrder);
    frames(1);
    // The tap falls outside the hole, so it neither closes the bubble nor may it fall through to
    // the button. The log line shows whether the button heard it.
    tapNode(play->pauseButton);
    EXPECT_FALSE(logs.contains("pause area clicked")) << "the pause button beneath hears nothing";
    EXPECT_EQ(bubble->parent(), play);
}

// ---- teaching board -------------------------------------------------------

TEST_F(OverlayTest, BoardLayoutsPlaceFlipAndPointAsTheyShould) {
    struct Case {
        int layout;
        bool veil, flipped, pointer;
        std::function<eng::Vec2(float r, float W, float H, float playY)> board;
        eng::Vec2 pointerOffset;  // from the board, in design points
    };
    const Case cases[] = {
        {1, true, false, false,
         [](float r, float W, float H, float) { return eng::Vec2(float(int((W - 612 * r) / 2)), float(int((H - 176 * r) / 2))); }, {}},
        {3, false, true, true, [](float r, float, float H, float) { return eng::Vec2(float(int(78 * r)), float(int(H - 271 * r))); }, {60, 160}},
        {4, false, true, true, [](float r, float, float H, float) { return eng::Vec2(float(int(240 * r)), float(int(H - 271 * r))); }, {60, 160}},
        {5, false, false, true, [](float r, float, float, float) { return eng::Vec2(float(int(15 * r)), float(int(140 * r))); }, {174, -41}},
        {6, false, false, true, [](float r, float, float, float) { return eng::Vec2(float(int(15 * r)), float(int(140 * r))); }, {286, -41}},
        {7, false, true, true,
         [](float r, float, float H, float y) {
             // Kept inside the window with its pointer on top.
             const float at = std::min(float(int(PER_WIDTH * 7.5 - 176.0 * r + y)), float(int(H - 200 * r)));
             return eng::Vec2(float(int(mapDistanceRat * 240)), at);
         },
         {400, 156}},
        {2, false, false, false, [](float, float, float, float) { return eng::Vec2(0, 0); }, {}},
        {9, false, false, false, [](float, float, float, float) { return eng::Vec2(0, 0); }, {}},
    };
    for (eng::Size size : {eng::Size(960, 640), eng::Size(1920, 1080)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.layout) + " at " + std::to_string(int(size.width)));
            eng::Scene* scene = bareScene(size);
            const LayoutFrame f = LayoutFrame::forWindow(size, 1);
            const eng::Vec2 playPosition(-40, -123);
            ModeDetailMessageLayer* board = ModeDetailMessageLayer::create();
            ASSERT_NE(board, nullptr);
            board->InitCallBack(c.layout, "这里显示的是关卡的剩余\n时间。", "images/mapLayer/UIe_normal.png", playPosition);
            scene->addChild(board);
            EXPECT_EQ(board->veil() != nullptr, c.veil);
            if (c.veil) {
                EXPECT_EQ(board->veil()->contentSize(), size);
            }
            ASSERT_NE(board->boardSprite(), nullptr);
            const eng::Vec2 at = c.board(f.r, size.width, size.height, playPosition.y);
            EXPECT_EQ(board->boardSprite()->position(), at);
            EXPECT_EQ(board->boardSprite()->isFlipY(), c.flipped);
            EXPECT_FLOAT_EQ(board->boardSprite()->scaleX(), f.s);
            EXPECT_EQ(board->pointerSprite() != nullptr, c.pointer);
            if (c.pointer) {
                const eng::Vec2 expected = at + c.pointerOffset * f.r;
                EXPECT_NEAR(board->pointerSprite()->position().x, expected.x, 0.01);
                EXPECT_NEAR(board->pointerSprite()->position().y, expected.y, 0.01);
                EXPECT_EQ(board->pointerSprite()->isFlipY(), c.flipped);
            }
            ASSERT_NE(board->faceSprite(), nullptr);
            EXPECT_EQ(board->faceSprite()->position(), at + eng::Vec2(30, 35) * f.r);
            // The text block is centred in the board's 176-point band.
            ASSERT_NE(board->textLabel(), nullptr);
            const float h = board->textLabel()->contentSize().height * f.s;
            EXPECT_NEAR(board->textLabel()->position().y + h / 2, at.y + 88 * f.r, 0.01);
            EXPECT_NEAR(board->textLabel()->position().x, at.x + 144 * f.r, 0.01);
        }
    }
}

TEST_F(OverlayTest, ABoardClosesOnATapAnywhereAlsoOffTheBoard) {
    // Layout 5 puts the board's corner at (15, 140), so the first tap is below and left of it and
    // the last one is near the far corner of the window. Each tap gets a new scene, because the
    // one before has closed its board.
    for (eng::Vec2 p : {eng::Vec2(5, 5), eng::Vec2(480, 320), eng::Vec2(955, 635)}) {
        eng::Scene* scene = bareScene({960, 640});
        ModeDetailMessageLayer* board = ModeDetailMessageLayer::create();
        ASSERT_NE(board, nullptr);
        board->InitCallBack(5, "x", "images/mapLayer/UIe_normal.png", {0, 0});
        scene->addChild(board);
        frames(1);
        tap(p);
        EXPECT_EQ(scene->childrenCount(), 0u) << p.x << "," << p.y;
    }
}

// ---- message overlay ------------------------------------------------------

TEST_F(OverlayTest, MessageFrameButtonAndTextSitAtTheirDesignPoints) {
    for (eng::Size size : {eng::Size(960, 640), eng::Size(1920, 1080), eng::Size(1024, 768)}) {
        SCOPED_TRACE(size.width);
        eng::Scene* scene = bareScene(size);
        const LayoutFrame f = LayoutFrame::forWindow(size, 1);
        // The margins centre the 960 x 640 design area in the window and are cut to whole points
        // before any offset is added. At 960 x 640 both are 0 and the frame sits at (192, 176).
        const int mx = int((size.width - 960 * f.r) / 2), my = int((size.height - 640 * f.r) / 2);
        MessageLayer* message = MessageLayer::create();
        ASSERT_NE(message, nullptr);
        message->InitCallBack("道具不足，请暂停游戏购买。");
        scene->addChild(message, MessageLayer::kZOrder);
        ASSERT_NE(message->frameSprite(), nullptr);
        EXPECT_EQ(message->frameSprite()->position(), eng::Vec2(mx + 192 * f.r, my + 176 * f.r));
        ASSERT_NE(message->closeItem(), nullptr);
        EXPECT_EQ(message->closeItem()->position(), eng::Vec2(mx + 588 * f.r, my + 218 * f.r));
        // The label hangs from its top left corner, so a second line grows downwards from its
        // position.
        EXPECT_EQ(message->textLabel()->anchorPoint(), eng::Vec2(0, 1));
        EXPECT_NEAR(message->textLabel()->position().x, mx + 248 * f.r, 0.01);
        // The overlay also publishes its parts through globals, which must point at this very
        // message. They have to be null again once it has closed.
        EXPECT_EQ(pMenu, message->menu());
        EXPECT_EQ(messageCloseItem, message->closeItem());
        EXPECT_EQ(messageSpriteBack, message->frameSprite());
        EXPECT_EQ(messageLabelString, message->textLabel());
    }
}

TEST_F(OverlayTest, OneAndTwoLinesOfAMessageShareTheirMiddleLine) {
    // The second factor repeats the check with another scale, as the label's size on screen
    // depends on its scale as well as its text.
    for (float factor : {1.0f, 2.0f}) {
        SCOPED_TRACE(factor);
        eng::Scene* scene = bareScene({960, 640}, factor);
        float middles[2] = {0, 0};
        // The same words twice, differing only in the line break after the comma, so only the
        // number of lines can change the height.
        const char* texts[2] = {"清净整洁，无需清理。", "清净整洁，\n无需清理。"};
        float heights[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            MessageLayer* message = MessageLayer::create();
            ASSERT_NE(message, nullptr);
            message->InitCallBack(texts[i]);
            // The first message stays in the scene beside the second. Each is therefore measured
            // through its own label and not through the shared globals.
            scene->addChild(message);
            eng::LabelBMFont* label = message->textLabel();
            ASSERT_NE(label, nullptr);
            heights[i] = label->contentSize().height * label->scaleY();
            // The position is the label's top edge, so its middle lies half the scaled height
            // below it.
            middles[i] = label->position().y - heights[i] / 2;
        }
        // If the line break were ignored, both labels would be the same and the comparison of
        // their middles would prove nothing.
        EXPECT_GT(heights[1], heights[0] * 1.5f) << "two lines are taller";
        EXPECT_NEAR(middles[0], middles[1], 0.5f);
        EXPECT_NEAR(middles[0], 640 - (180 + 80), 0.5f) << "the middle of the band 180..340 below the top";
    }
}

TEST_F(OverlayTest, AMessageClosesAtTheFirstTapWhereverItLands) {
    struct Case {
        const char* where;
        // A function rather than a point, since the places of the frame and the button are known
        // only once the message has been laid out.
        std::function<eng::Vec2(MessageLayer*)> point;
    };
    const Case cases[] = {
        {"corner", [](MessageLayer*) { return eng::Vec2(2, 2); }},
        {"frame", [](MessageLayer* m) { return m->frameSprite()->convertToWorldSpace({20, 20}); }},
        {"enter button", [](MessageLayer* m) {
             const eng::Size s = m->closeItem()->contentSize();
             return m->closeItem()->convertToWorldSpace({s.width / 2, s.height / 2});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        eng::Scene* scene = bareScene({960, 640});
        MessageLayer* message = MessageLayer::create();
        ASSERT_NE(message, nullptr);
        message->InitCallBack("x");
        scene->addChild(message);
        frames(1);
        // The corner tap hits neither frame nor button, which shows that the whole window closes
        // the message. The message must not be used after this line.
        tap(c.point(message));
        EXPECT_EQ(scene->childrenCount(), 0u);
        // The message has left the scene at once, but the globals are looked at only after one
        // more frame.
        frames(1);
        EXPECT_EQ(pMenu, nullptr) << "no reference outlives the overlay";
        EXPECT_EQ(messageCloseItem, nullptr);
        EXPECT_EQ(messageSpriteBack, nullptr);
        EXPECT_EQ(messageLabelString, nullptr);
    }
}

TEST_F(OverlayTest, TheEnterButtonClicksOnlyWithEffectsOn) {
    for (bool effects : {true, false}) {
        eng::Scene* scene = bareScene({960, 640});
        isSoundEffect = effects;
        MessageLayer* message = MessageLayer::create();
        ASSERT_NE(message, nullptr);
        message->InitCallBack("x");
        scene->addChild(message);
        frames(1);
        // The second round could still find the click recorded in the first, so the test compares
        // counts taken before and after the tap. Nothing but the tap lies between them.
        const std::size_t before = audio->count(eng::AudioCall::Kind::PlayEffect, "sound/bgm_click.ogg");
        tapNode(message->closeItem());
        EXPECT_EQ(scene->childrenCount(), 0u);
        // With effects off the button still closes the message, it just does so silently.
        EXPECT_EQ(audio->count(eng::AudioCall::Kind::PlayEffect, "sound/bgm_click.ogg") - before, effects ? 1u : 0u);
    }
    // The flag is a global, and the last round left it off.
    isSoundEffect = true;
}

TEST_F(OverlayTest, AMessageOverThePlaySwallowsTheTapAndTheClockRunsOn) {
    ASSERT_TRUE(openAfterCountdown(1, 5));
    ASSERT_EQ(gameState, GameStateRunning);
    MessageLayer* message = MessageLayer::create();
    ASSERT_NE(message, nullptr);
    message->InitCallBack("清净整洁，无需清理。");
    message->setPosition(TopLayer->position());
    play->addChild(message, MessageLayer::kZOrder);
    frames(1);
    // Read once the message is up, so only time spent under it is measured.
    const int clock = timeSeconds;
    // A little over two seconds, so that rounding in the frame steps cannot lose the second tick,
    // yet well short of a third. The clock counts down, hence the minus 2.
    seconds(2.05f);
    EXPECT_EQ(timeSeconds, clock - 2) << "a message does not stop the clock";
    // Aimed right at the pause button, although the message would close at a tap anywhere, so that
    // a touch leaking through would show up in the log.
    tapNode(play->pauseButton);
    EXPECT_FALSE(logs.contains("pause area clicked")) << "the tap closed the message only";
    EXPECT_EQ(overlay<MessageLayer>(), nullptr);
    EXPECT_EQ(gameState, GameStateRunning);
    // The same spot as before. That it works now shows the first tap was stopped by the message
    // and had not simply missed the button.
    tapNode(play->pauseButton);
    EXPECT_TRUE(logs.contains("pause area clicked")) << "the next tap reaches the play";
}

// The pointers of layouts 3 to 6 aim at the step and time readouts and the
// step and time item buttons of the HUD. The HUD follows the window's width,
// the board its height on a wide window: on a 20:9 phone as on the desktop,
// each pointer's tip stands at the same place on the HUD item it explains.
TEST_F(OverlayTest, BoardPointersStayOnTheirHudItemsOnEveryWindow) {
    struct Window {
        eng::Size size;
        float factor;
    };
    const Window windows[] = {{{960, 640}, 1}, {{1920, 1080}, 1}, {{1266, 585}, 2}, {{1200, 540}, 2}, {{1024, 768}, 1}};
    auto box = [](const eng::Node* n) {
        const eng::Vec2 a = n->convertToWorldSpace({0, 0});
        const eng::Vec2 b = n->convertToWorldSpace({n->contentSize().width, n->contentSize().height});
        return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    };
    float atDesign[7] = {};
    for (const Window& w : windows) {
        eng::Director::instance().reset();
        window(w.size, w.factor);
        MapLayer* p = open(1, 1);
        ASSERT_NE(p, nullptr);
        for (int layout = 3; layout <= 6; ++layout) {
            const std::string where = std::to_string(int(w.size.width)) + "x" + std::to_string(int(w.size.height)) +
                                      " layout " + std::to_string(layout);
            const eng::Node* items[7] = {nullptr, nullptr, nullptr, p->stepLabel, p->timeLabel, p->stepButton,
                                         p->timeButton};
            ASSERT_NE(items[layout], nullptr) << where;
            ModeDetailMessageLayer* board = ModeDetailMessageLayer::create();
            ASSERT_NE(board, nullptr);
            board->InitCallBack(layout, "x", "images/mapLayer/UIe_normal.png", p->position());
            board->setPosition(TopLayer->position());
            p->addChild(board, ModeDetailMessageLayer::kZOrder);
            frames(1);
            ASSERT_NE(board->pointerSprite(), nullptr) << where;
            const float tip = box(board->pointerSprite()).midX();
            const eng::Rect item = box(items[layout]);
            // Where the tip lies along the item, in the HUD's design points.
            const float along = (tip - item.minX()) / mapDistanceRat;
            if (w.size.width == 960) atDesign[layout] = along;
            EXPECT_NEAR(along, atDesign[layout], 2) << where;
            if (layout >= 5) {
                EXPECT_GE(tip, item.minX()) << where;
                EXPECT_LE(tip, item.maxX()) << where;
            }
            board->removeFromParentAndCleanup(true);
        }
    }
}

// The mechanism board of layout 7 points up at row 7.5 of the map. On a
// window that shows fewer rows than that (a 20:9 phone, a 16:9 desktop) the
// row lies above the window: the board and its pointer stay inside it, so the
// player can read what the tap will close.
TEST_F(OverlayTest, TheMechanismBoardStaysOnTheWindowWhereItsRowIsAboveIt) {
    struct Window {
        eng::Size size;
        float factor;
    };
    const Window windows[] = {{{960, 640}, 1}, {{1920, 1080}, 1}, {{1266, 585}, 2}, {{1200, 540}, 2}};
    auto box = [](const eng::Node* n) {
        const eng::Vec2 a = n->convertToWorldSpace({0, 0});
        const eng::Vec2 b = n->convertToWorldSpace({n->contentSize().width, n->contentSize().height});
        return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(std::to_string(int(w.size.width)) + "x" + std::to_string(int(w.size.height)));
        eng::Director::instance().reset();
        window(w.size, w.factor);
        MapLayer* p = open(1, 1);
        ASSERT_NE(p, nullptr);
        ModeDetailMessageLayer* board = ModeDetailMessageLayer::create();
        ASSERT_NE(board, nullptr);
        board->InitCallBack(7, "x", "images/mapLayer/UIe_normal.png", p->position());
        board->setPosition(TopLayer->position());
        p->addChild(board, ModeDetailMessageLayer::kZOrder);
        frames(1);
        const eng::Rect window(0, 0, w.size.width, w.size.height);
        for (const eng::Node* part : {static_cast<const eng::Node*>(board->boardSprite()),
                                      static_cast<const eng::Node*>(board->pointerSprite())}) {
            ASSERT_NE(part, nullptr);
            const eng::Rect b = box(part);
            EXPECT_GE(b.minY(), window.minY() - 0.5f);
            EXPECT_LE(b.maxY(), window.maxY() + 0.5f);
            EXPECT_GE(b.minX(), window.minX() - 0.5f);
            EXPECT_LE(b.maxX(), window.maxX() + 0.5f);
        }
        EXPECT_TRUE(board->pointerSprite()->isFlipY()) << "the pointer still aims up";
    }
}
