/*
 * Drives node actions through the director and checks where nodes end up, when callbacks fire and
 * what is still running afterwards. A test builds an action or a tree of them, hands it to a node,
 * then advances time with plain frames at 60 a second or with steps of a chosen length. Time
 * counts for a node's actions only once the node is in the running scene, so most nodes are added
 * to the scene that the set-up starts. Callbacks report through locals captured by reference,
 * which have to outlive the frames that run them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/sprite_frame.h"
#include "engine/scene/actions.h"
#include "engine/scene/sprite.h"
#include "scene_fixture.h"

namespace {

using eng::CallFunc;
using eng::MoveBy;
using eng::MoveTo;
using eng::Node;
using eng::Sequence;
using eng::Vec2;
using scene_test::CountedNode;
using scene_test::kDt;
using scene_test::SceneTest;

// The scene is already running when a test body begins, so actions of a node added to it advance
// from the next frame. The pointer is borrowed: nothing here retains or releases the scene.
class Actions : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = startScene();
    }
    // Steps with an arbitrary dt.
    void stepBy(float dt, int n = 1) {
        // One call is one frame however large dt is, which lets a single step span several parts
        // of a sequence.
        for (int i = 0; i < n; ++i) director().mainLoop(dt);
    }
    eng::Scene* scene = nullptr;
};

// A sprite that sees every position it is given, like the hero counting the
// distance it walks.
class Walker : public eng::Sprite {
public:
    // The using declaration that follows keeps the inherited overloads visible. The override would
    // otherwise hide them, and the call with two numbers in the test would not compile.
    static Walker* create() { return eng::createAutoreleased<Walker>(); }
    using Sprite::setPosition;
    // Records the value before passing it on, so the list has one entry per call, even for a
    // repeated position, and the sprite still moves.
    void setPosition(const Vec2& p) override {
        seen.push_back(p);
        Sprite::setPosition(p);
    }
    std::vector<Vec2> seen;
};

// Compares positions for exact equality, so rounding gathered over the 120 frames of moving must
// not show in the result.
TEST_F(Actions, SequenceOfMovesAndCallbacksEndsExactlyAndCallsInOrderOnTime) {
    Node* n = Node::create();
    n->setPosition(0.1f, 0.7f);
    scene->addChild(n);
    std::vector<std::string> calls;
    std::vector<std::uint64_t> callFrames;
    auto mark = [&](const char* name) {
        // The name is captured by copy because it is a parameter of mark and is gone when the
        // callback runs; the two vectors live until the test ends and can be captured by
        // reference.
        return CallFunc::create([&, name] {
            calls.push_back(name);
            callFrames.push_back(director().frameCount());
        });
    };
    const Vec2 d(0.3f, 0.1f);
    n->runAction(Sequence::create(MoveBy::create(0.5f, d), mark("a"), MoveBy::create(0.5f, d), mark("b"),
                                  MoveBy::create(0.5f, d), MoveBy::create(0.5f, d), mark("c")));
    // Read before the first frame. A callback in the k-th frame from here sees start + k - 1,
    // which is where the "- 1" in the checks below comes from.
    const std::uint64_t start = director().frameCount();
    // The four moves need 120 frames; the other 80 would expose a callback that fires twice or a
    // node that drifts after the end.
    frames(200);
    // Each move ends on its start plus its delta, so the end is the exact
    // sum of the parts, computed the same way.
    Vec2 expected = Vec2(0.1f, 0.7f) + d;
    // Added step by step rather than as d times 4, since float rounding could make the two differ
    // in the last bit.
    expected = expected + d;
    expected = expected + d;
    expected = expected + d;
    EXPECT_EQ(n->position(), expected);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    // At 60 frames a second a 0.5 s move takes 30 frames.
    ASSERT_EQ(callFrames.size(), 3u);
    EXPECT_EQ(callFrames[0] - start, 30u - 1);
    EXPECT_EQ(callFrames[1] - start, 60u - 1);
    EXPECT_EQ(callFrames[2] - start, 120u - 1);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(Actions, LeftoverTimeCarriesAcrossPartsOfASequence) {
    Node* n = Node::create();
    scene->addChild(n);
    // The test sets frame by hand before each step, so aAt and bAt hold the number of the step in
    // which their callback ran, or -1 if it has not.
    int aAt = -1, bAt = -1, frame = 0;
    n->runAction(Sequence::create(eng::DelayTime::create(0.5f), CallFunc::create([&] { aAt = frame; }),
                                  MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { bAt = frame; })));
    frame = 1;
    stepBy(0.3f);
    EXPECT_EQ(aAt, -1);
    frame = 2;
    stepBy(0.3f);  // delay ends at 0.5; the move gets the remaining 0.1 s
    EXPECT_EQ(aAt, 2);
    // After two steps 0.6 s have passed, 0.1 s of them in the 0.5 s move: 0.1 / 0.5 * 10 = 2.
    EXPECT_NEAR(n->position().x, 2.0f, 1e-4);
    frame = 3;
    stepBy(0.3f);
    // At 0.9 s the move has had 0.4 s, so x is 0.4 / 0.5 * 10 = 8.
    EXPECT_NEAR(n->position().x, 8.0f, 1e-4);
    EXPECT_EQ(bAt, -1);
    frame = 4;
    stepBy(0.3f);
    // The step reaches 1.2 s, past the end at 1.0 s. The last position is the target itself and
    // not an overshoot, hence the exact comparison.
    EXPECT_EQ(n->position().x, 10.0f);
    EXPECT_EQ(bAt, 4);
}

TEST_F(Actions, OneLongFrameRunsTheWholeSequenceInOrder) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<int> order;
    n->runAction(Sequence::create(MoveTo::create(0.2f, Vec2(5, 5)), CallFunc::create([&] { order.push_back(1); }),
                                  MoveTo::create(0.2f, Vec2(9, 1)), CallFunc::create([&] { order.push_back(2); })));
    // The sequence lasts 0.4 s in all, so one 3 s step has to finish both moves and run both
    // callbacks, each after the move before it.
    stepBy(3.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(n->position(), Vec2(9, 1));
}

TEST_F(Actions, VirtualPositionSetterSeesEveryStepOfAMove) {
    Walker* w = Walker::create();
    w->setPosition(0, 0);
    scene->addChild(w);
    // Drops what the set-up above recorded, leaving only the calls made by the action.
    w->seen.clear();
    w->runAction(MoveBy::create(0.5f, Vec2(80, 0)));
    // Ten frames more than the move needs; a finished move must not set the position again.
    frames(40);
    ASSERT_EQ(w->seen.size(), 30u);  // one call per frame of the move
    for (std::size_t i = 1; i < w->seen.size(); ++i) EXPECT_GT(w->seen[i].x, w->seen[i - 1].x);
    EXPECT_EQ(w->seen.back(), Vec2(80, 0));
}

// The action that is running belongs to the node being freed, so the action and its callback must
// stay valid until the callback returns, although their target is gone.
TEST_F(Actions, CallbackRemovingItsOwnNodeWithCleanupIsSafe) {
    int deaths = 0;
    Node* n = CountedNode::create(&deaths);
    scene->addChild(n);
    bool after = false;
    Node* seen = nullptr;
    n->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), eng::CallFuncN::create([&](Node* self) {
                                      seen = self;
                                      self->removeFromParentAndCleanup(true);
                                  }),
                                  CallFunc::create([&] { after = true; })));
    // A second action of the same node must not run after the removal either.
    bool other = false;
    // Its delay is as long as the move above, so both callbacks are due in the same frame and the
    // removal has to cancel this one within that frame.
    n->runAction(Sequence::create(eng::DelayTime::create(0.1f), CallFunc::create([&] { other = true; })));
    frames(20);
    // Compares addresses only. The node has been destroyed by now, so n must not be dereferenced
    // here.
    EXPECT_EQ(seen, n);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(after);
    EXPECT_FALSE(other);
    EXPECT_EQ(scene->childrenCount(), 0u);
}

TEST_F(Actions, CallbackRemovingTheParentOfItsNodeIsSafe) {
    int deaths = 0;
    Node* parent = CountedNode::create(&deaths);
    Node* child = CountedNode::create(&deaths);
    parent->addChild(child);
    scene->addChild(parent);
    // Removing the parent frees the child too, while the child's own action is still on the call
    // stack. Both nodes share one counter, hence two deaths.
    child->runAction(Sequence::create(eng::DelayTime::create(0.05f), eng::CallFuncN::create([](Node* self) {
                                          self->parent()->removeFromParentAndCleanup(true);
                                      })));
    frames(10);
    EXPECT_EQ(deaths, 2);
}

TEST_F(Actions, CallFuncNDPassesNodeAndData) {
    Node* n = Node::create();
    scene->addChild(n);
    int payload = 42;
    Node* gotNode = nullptr;
    void* gotData = nullptr;
    n->runAction(eng::CallFuncND::create(
        [&](Node* node, void* data) {
            gotNode = node;
            gotData = data;
        },
        &payload));
    frames(1);
    EXPECT_EQ(gotNode, n);
    EXPECT_EQ(gotData, &payload);
}

TEST_F(Actions, SpawnEndsWithItsLongestPartAndRepeatCountsExactly) {
    Node* n = Node::create();
    scene->addChild(n);
    // Starts fully transparent so that the fade in has a range to cover.
    n->setOpacity(0);
    int done = 0;
    n->runAction(Sequence::create(eng::Spawn::create(MoveTo::create(0.5f, Vec2(30, 0)), eng::ScaleTo::create(1.0f, 3),
                                                     eng::FadeIn::create(0.25f)),
                                  CallFunc::create([&] { ++done; })));
    // At 0.5 s the move has just ended and the fade ended at 0.25 s, but scaling takes 1 s. The
    // spawn is therefore unfinished and the callback after it must wait.
    frames(30);
    EXPECT_EQ(n->position(), Vec2(30, 0));
    EXPECT_EQ(n->opacity(), 255);
    EXPECT_LT(n->scale(), 3.0f);
    EXPECT_EQ(done, 0);
    frames(30);
    EXPECT_EQ(n->scale(), 3.0f);
    EXPECT_EQ(done, 1);

    int ticks = 0;
    n->runAction(eng::Repeat::create(
        Sequence::create(eng::DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; })), 4));
    // Four rounds of 0.1 s take 24 frames; the rest would reveal a fifth tick.
    frames(100);
    EXPECT_EQ(ticks, 4);
}

TEST_F(Actions, RepeatForeverCarriesTimeAndStopsByTag) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    eng::Action* a = eng::RepeatForever::create(
        Sequence::create(eng::DelayTime::create(0.25f), CallFunc::create([&] { ++ticks; })));
    // The tag is the handle used later to find and stop the action, which by itself would not end.
    a->setTag(7);
    n->runAction(a);
    stepBy(1.0f);  // four periods in one frame
    EXPECT_EQ(ticks, 4);
    // Another second at 0.25 s a period gives four more ticks.
    frames(60);
    EXPECT_EQ(ticks, 8);
    EXPECT_EQ(n->getActionByTag(7), a);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    frames(60);
    EXPECT_EQ(ticks, 8);
}

TEST_F(Actions, FadesGoFromTheCurrentOpacityAndEndOnTheTarget) {
    Node* n = Node::create();
    scene->addChild(n);
    n->setOpacity(100);
    n->runAction(eng::FadeOut::create(0.5f));
    frames(15);
    // Half of the way from 100 to 0 is 50; starting from 255 it would be about 128. The tolerance
    // of 1 allows for rounding to a whole opacity.
    EXPECT_NEAR(n->opacity(), 50, 1);
    frames(15);
    EXPECT_EQ(n->opacity(), 0);
    n->runAction(eng::FadeTo::create(0.2f, 77));
    frames(12);
    EXPECT_EQ(n->opacity(), 77);
}

TEST_F(Actions, AnimateShowsEachFrameForItsDelay) {
    auto* tex = scene_test::solidTexture(16, 4, "anim");
    std::vector<eng::SpriteFrame*> frameList;
    // Cuts the 16 by 4 texture into four cells side by side, starting at x = 0, 4, 8 and 12 and
    // named f0 to f3.
    for (int i = 0; i < 4; ++i)
        frameList.push_back(eng::SpriteFrame::create(tex, eng::Rect(i * 4.0f, 0, 4, 4), false, Vec2(),
                                                     eng::Size(4, 4), "f" + std::to_string(i)));
    // Kept, as the animation cache would keep it, for the second run below.
    eng::RefPtr<eng::Animation> anim(eng::Animation::create(frameList, 0.1f));
    ASSERT_TRUE(anim);
    eng::Sprite* s = eng::Sprite::createWithSpriteFrame(frameList[0]);
    scene->addChild(s);
    s->runAction(eng::Animate::create(anim.get()));
    std::vector<std::string> shown;
    // Four frames of 0.1 s take 24 director frames, so 26 run past the end and would show a wrap
    // to f0.
    for (int i = 0; i < 26; ++i) {
        frames(1);
        // Notes a name only when it changes. The test for empty comes first because back() needs
        // at least one element.
        if (shown.empty() || shown.back() != s->frameName()) shown.push_back(s->frameName());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"f0", "f1", "f2", "f3"}));
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
    // Forever: it wraps around to the first frame.
    s->runAction(eng::RepeatForever::create(eng::Animate::create(anim.get())));
    // One round is 24 frames and the extra one lies in the second round. The sprite was left on f3
    // by the first run, so f0 shows that the animation restarted.
    frames(24 + 1);
    EXPECT_EQ(s->frameName(), "f0");
}

TEST_F(Actions, BadArgumentsYieldNoActionAndRunningNullIsHarmless) {
    EXPECT_EQ(Sequence::create(std::vector<eng::FiniteTimeAction*>{}), nullptr);
    // Held in a typed variable so that the null counts as a failed part. The sequence is then
    // refused whether the failure comes first or last.
    MoveBy* failed = MoveBy::create(-1, Vec2());
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2()), failed), nullptr);
    EXPECT_EQ(Sequence::create(failed, MoveBy::create(1, Vec2())), nullptr);
    // A trailing literal nullptr only ends the list.
    Sequence* terminated = Sequence::create(MoveBy::create(1, Vec2()), CallFunc::create([] {}), nullptr);
    ASSERT_NE(terminated, nullptr);
    EXPECT_EQ(terminated->size(), 2u);
    EXPECT_EQ(eng::Spawn::create(std::vector<eng::FiniteTimeAction*>{nullptr}), nullptr);
    EXPECT_EQ(MoveBy::create(-1, Vec2()), nullptr);
    EXPECT_EQ(eng::Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(eng::RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(eng::Animate::create(nullptr), nullptr);
    Node* n = Node::create();
    scene->addChild(n);
    // Returns null and registers nothing, so the result of a failed create can be passed straight
    // in.
    EXPECT_EQ(n->runAction(nullptr), nullptr);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(Actions, ActionsRunOnANodeBeforeItEntersWaitForIt) {
    // The node has no parent during the first frames, so this reference is what keeps it alive
    // until it is added.
    eng::RefPtr<Node> n(Node::create());
    n->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    frames(10);
    EXPECT_EQ(n->position(), Vec2(0, 0));
    scene->addChild(n.get());
    // The whole 0.5 s is still needed after entering; the 10 frames spent waiting do not count.
    frames(30);
    EXPECT_EQ(n->position(), Vec2(30, 0));
}

TEST_F(Actions, StopAllActionsFromInsideACallbackStopsTheRest) {
    Node* n = Node::create();
    scene->addChild(n);
    bool after = false;
    // Both callbacks take no time and would run in the same step, so the sequence has to notice
    // between them that it was stopped.
    n->runAction(Sequence::create(CallFunc::create([&] { n->stopAllActions(); }),
                                  CallFunc::create([&] { after = true; })));
    frames(3);
    EXPECT_FALSE(after);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

}  // namespace
