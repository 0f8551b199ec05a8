// The scripted tutorial of stages 1-1 to 1-4 on the game's own stages: from
// the end of the countdown through its boards, bubbles, walks and tip step
// to the start of the play, once per installation.
#include <vector>

#include "engine/scene/layer.h"
#include "game/play/rules/grid.h"
#include "game/play/rules/walk.h"
#include "game/progress/settings.h"
#include "game/progress/tables/tutorial_tables.h"
#include "game/shell/layout.h"
#include "game/story/mode_detail_message_layer.h"
#include "game/story/tip_layer.h"
#include "tutorial_fixture.h"

namespace {

eng::Vec2 centreOf(const eng::Rect& r) { return {r.midX(), r.midY()}; }

bool anyLogStartsWith(const eng::LogCapture& logs, const std::string& prefix) {
    for (const eng::LogLine& l : logs.lines())
        if (l.message.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

// The hero's cell.
std::pair<int, int> heroCell() {
    const eng::Vec2 g = _char->getGridPosition();
    return {int(g.x), int(g.y)};
}

}  // namespace

TEST_F(TutorialFixture, StageOneOneRunsItsScriptFromTheCountdownToThePlay) {
    ASSERT_TRUE(open(1, 1));
    ASSERT_TRUE(play->gridLoaded());
    EXPECT_TRUE(isTeaching);
    EXPECT_FALSE(DB_GET_IS_TEACHING(1)) << "the stage counts as taught as soon as it is set up";
    skipConversation();
    seconds(3.3f);
    ASSERT_EQ(gameState, GameStateHeld) << "the tutorial takes over from the countdown";
    const int clock = timeSeconds;

    // Two centred boards under a veil; a tap anywhere closes each.
    for (int tt : {0, 1}) {
        ModeDetailMessageLayer* board = overlay<ModeDetailMessageLayer>();
        ASSERT_NE(board, nullptr) << tt;
        EXPECT_EQ(board->zOrder(), 41);
        EXPECT_EQ(board->position(), TopLayer->position());
        ASSERT_NE(board->textLabel(), nullptr);
        EXPECT_EQ(board->textLabel()->getString(), tutorialTexts[tt]);
        EXPECT_NE(board->veil(), nullptr);
        EXPECT_EQ(board->pointerSprite(), nullptr);
        tap({30, 600});
        EXPECT_EQ(overlayCount<ModeDetailMessageLayer>(), tt == 0 ? 1 : 0) << tt;
    }

    // Bubble 2: the hole is the tile to the right of the hero.
    TipLayer* bubble = overlay<TipLayer>();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->zOrder(), 41);
    EXPECT_EQ(bubble->textLabel()->getString(), tutorialTexts[2]);
    const float T = PER_WIDTH;
    eng::Vec2 hero = _char->position() + play->position();
    EXPECT_EQ(bubble->hole(), eng::Rect(float(int(hero.x + 0.5f * T)), float(int(hero.y - T)), float(int(2 * T)),
                                        float(int(2 * T))));
    EXPECT_EQ(currentRect, bubble->hole());

    // Outside the hole nothing happens, on the bubble or beneath it.
    const auto start = heroCell();
    tap(bubble->hole().origin - eng::Vec2(10, 10));
    frames(5);
    EXPECT_EQ(overlay<TipLayer>(), bubble);
    EXPECT_FALSE(_char->isBussy());
    EXPECT_EQ(gameState, GameStateHeld);

    // Inside: the hero walks right by himself and the next bubble waits at
    // his stop, its hole above him.
    tap(centreOf(bubble->hole()));
    EXPECT_EQ(overlay<TipLayer>(), nullptr);
    EXPECT_TRUE(_char->isBussy());
    waitIdle();
    EXPECT_NE(heroCell(), start);
    bubble = overlay<TipLayer>();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->textLabel()->getString(), tutorialTexts[3]);
    hero = _char->position() + play->position();
    EXPECT_EQ(bubble->hole(),
              eng::Rect(float(int(hero.x)), float(int(hero.y + 0.5f * T)), float(int(2 * T)), float(int(2 * T))));

    const auto second = heroCell();
    tap(centreOf(bubble->hole()));
    EXPECT_TRUE(_char->isBussy());
    waitIdle();
    EXPECT_NE(heroCell(), second);

    // Bubble 4 opens on the tip button; tapping it spends a tip on the way.
    bubble = overlay<TipLayer>();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->textLabel()->getString(), tutorialTexts[4]);
    const float d = mapDistanceRat;
    EXPECT_EQ(bubble->hole(),
              eng::Rect(float(int(22 * d)), float(int(6 * d)), float(int(96 * d)), float(int(74 * d))));
    logs.clear();
    tap(centreOf(bubble->hole()));
    EXPECT_EQ(storedTips(), 4);
    EXPECT_EQ(extenSkillCount[0], 4);
    EXPECT_EQ(play->extenSkillLabels[0]->getString(), "4");
    EXPECT_EQ(audio->count(eng::AudioCall::Kind::PlayEffect, "sound/bgm_point.ogg"), 1u);
    EXPECT_TRUE(anyLogStartsWith(logs, "firstSearch") || anyLogStartsWith(logs, "searchEND"))
        << "the way is shown";
    EXPECT_FALSE(_char->isBussy()) << "the tip step walks nobody";

    // The last board, then the play starts.
    ModeDetailMessageLayer* board = overlay<ModeDetailMessageLayer>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->textLabel()->getString(), tutorialTexts[5]);
    EXPECT_EQ(gameState, GameStateHeld);
    EXPECT_EQ(timeSeconds, clock) << "the clock stands still through the whole tutorial";
    tap({900, 300});
    EXPECT_EQ(overlay<ModeDetailMessageLayer>(), nullptr);
    EXPECT_EQ(overlay<TipLayer>(), nullptr);
    EXPECT_FALSE(isTeaching);
    EXPECT_EQ(gameState, GameStateRunning);
    seconds(1.1f);
    EXPECT_EQ(timeSeconds, clock - 1);
}

TEST_F(TutorialFixture, ATutorialSeenOnceNeverRunsAgain) {
    ASSERT_TRUE(openAfterCountdown(1, 1));
    ASSERT_NE(overlay<ModeDetailMessageLayer>(), nullptr);
    // Leaving during the tutorial skips it for good: enter the stage again.
    eng::Director::instance().reset();
    window({960, 640});
    ASSERT_TRUE(openAfterCountdown(1, 1));
    EXPECT_FALSE(isTeaching);
    EXPECT_EQ(gameState, GameStateRunning) << "the play starts right after the countdown";
    EXPECT_EQ(overlay<ModeDetailMessageLayer>(), nullptr);
    EXPECT_EQ(overlay<TipLayer>(), nullptr);
}

TEST_F(TutorialFixture, WithNoTipLeftTheTipStepShowsNothingAndTheScriptGoesOn) {
    storeCounts(0, 3, 3, 3);
    ASSERT_TRUE(openAfterCountdown(1, 1));
    tap({30, 600});
    tap({30, 600});
    for (int i = 0; i < 2; ++i) {
        TipLayer* bubble = overlay<TipLayer>();
        ASSERT_NE(bubble, nullptr) << i;
        tap({bubble->hole().midX(), bubble->hole().midY()});
        waitIdle();
    }
    TipLayer* bubble = overlay<TipLayer>();
    ASSERT_NE(bubble, nullptr);
    logs.clear();
    tap({bubble->hole().midX(), bubble->hole().midY()});
    EXPECT_EQ(storedTips(), 0);
    EXPECT_EQ(extenSkillCount[0], 0);
    EXPECT_EQ(audio->count(eng::AudioCall::Kind::PlayEffect, "sound/bgm_point.ogg"), 0u);
    EXPECT_FALSE(anyLogStartsWith(logs, "firstSearch") || anyLogStartsWith(logs, "searchEND"));
    ModeDetailMessageLayer* board = overlay<ModeDetailMessageLayer>();
    ASSERT_NE(board, nullptr) << "the last board still comes";
    EXPECT_EQ(board->textLabel()->getString(), tutorialTexts[5]);
}

// Stages 1-2 to 1-4 teach with boards only: each tap shows the next one,
// the last tap starts the play and blinks the start arrow.
TEST_F(TutorialFixture, StagesTwoToFourShowTheirBoardsThenBlinkTheStartArrow) {
    struct Case {
        int stage;
        std::vector<int> texts;
        std::vector<bool> pointers;  // a pointer picture on the board
    };
    const Case cases[] = {
        {2, {6, 7, 8}, {false, true, true}},
        {3, {9, 10}, {true, true}},
        {4, {11, 12, 13}, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        eng::Director::instance().reset();
        window({960, 640});
        ASSERT_TRUE(openAfterCountdown(1, c.stage));
        EXPECT_EQ(gameState, GameStateHeld);
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            ModeDetailMessageLayer* board = overlay<ModeDetailMessageLayer>();
            ASSERT_NE(board, nullptr) << i;
            EXPECT_EQ(board->textLabel()->getString(), tutorialTexts[c.texts[i]]) << i;
            EXPECT_EQ(board->pointerSprite() != nullptr, c.pointers[i]) << i;
            EXPECT_EQ(overlayCount<ModeDetailMessageLayer>(), 1);
            EXPECT_EQ(gameState, GameStateHeld);
            tap({480, 320});
        }
        EXPECT_EQ(overlay<ModeDetailMessageLayer>(), nullptr);
        EXPECT_EQ(gameState, GameStateRunning);
        EXPECT_FALSE(isTeaching);
        eng::Node* arrow = play->getChildByTag(101);
        ASSERT_NE(arrow, nullptr);
        EXPECT_GT(arrow->numberOfRunningActions(), 0u) << "the start arrow blinks";
    }
}

TEST_F(TutorialFixture, LaterStagesNeverRunATutorial) {
    for (int stage : {5, 6, 9}) {
        SCOPED_TRACE(stage);
        eng::Director::instance().reset();
        window({960, 640});
        ASSERT_TRUE(openAfterCountdown(1, stage));
        EXPECT_FALSE(isTeaching);
        EXPECT_EQ(gameState, GameStateRunning);
        EXPECT_EQ(overlay<ModeDetailMessageLayer>(), nullptr);
    }
    for (int big : {2, 3, 4}) {
        eng::Director::instance().reset();
        window({960, 640});
        ASSERT_TRUE(openAfterCountdown(big, 1));
        EXPECT_FALSE(isTeaching) << big;
        EXPECT_EQ(gameState, GameStateRunning) << big;
    }
}

// A scripted walk that the junction ahead does not open is not walked (the
// hero would cross a wall); the script goes on with its next step.
TEST_F(TutorialFixture, AScriptedWalkThroughAClosedSideIsSkippedAndTheScriptGoesOn) {
    ASSERT_TRUE(openAfterCountdown(1, 1));
    tap({30, 600});
    tap({30, 600});
    TipLayer* bubble = overlay<TipLayer>();
    ASSERT_NE(bubble, nullptr);
    const eng::Vec2 g = _char->getGridPosition();
    const rules::CellAhead a = rules::lookingAt(int(g.x), int(g.y), int(_char->rotationSide()));
    const int sides = rules::sideValue(a.x, a.y, a.entrySide);
    ASSERT_NE(sides & tutorialMoves[8 + 3], 0) << "the stage opens the scripted way";
    rules::setSideValue(a.x, a.y, a.entrySide, sides & ~tutorialMoves[8 + 3]);
    const auto start = heroCell();
    tap({bubble->hole().midX(), bubble->hole().midY()});
    frames(60);
    EXPECT_FALSE(_char->isBussy());
    EXPECT_EQ(heroCell(), start);
    bubble = overlay<TipLayer>();
    ASSERT_NE(bubble, nullptr) << "the next bubble came without a walk";
    EXPECT_EQ(bubble->textLabel()->getString(), tutorialTexts[3]);
}
