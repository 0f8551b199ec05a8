#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/display.h"
#include "engine/scene/actions.h"
#include "engine/scene/sprite.h"
#include "scene_fixture.h"

namespace {

using eng::Node;
using eng::Scene;
using eng::Vec2;
using scene_test::CountedNode;
using scene_test::kDt;
using scene_test::SceneTest;


// A scene that logs its enter and exit.
class LoggingScene : public Scene {
public:
    // The log must outlive the scene, because entering and leaving write to it without a null
    // check. The death counter is optional and must outlive the scene too when given.
    static LoggingScene* create(std::string name, std::vector<std::string>* log, int* deaths = nullptr) {
        auto* s = eng::createAutoreleased<LoggingScene>();
        s->name_ = std::move(name);
        s->log_ = log;
        s->deaths_ = deaths;
        return s;
    }
    // Leaving the stage and being freed are counted apart: a covered scene exits but is not
    // destroyed.
    ~LoggingScene() override {
        if (deaths_) ++*deaths_;
    }
    void onEnter() override {
        // Logged before the base class runs, so the entry stands ahead of whatever entering sets
        // off in the children.
        log_->push_back(name_ + ":enter");
        Scene::onEnter();
    }
    void onExit() override {
        log_->push_back(name_ + ":exit");
        Scene::onExit();
    }

private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
    int* deaths_ = nullptr;
};

using Log = std::vector<std::string>;

class DirectorTest : public SceneTest {
protected:
    // Outlives the scenes: the fixture's tear-down still makes them exit.
    Log log;
};

TEST_F(DirectorTest, SceneChangesTakeEffectInTheFrameAndPoppedScenesAreFreed) {
    int deaths = 0;
    auto* title = LoggingScene::create("title", &log, &deaths);
    director().runWithScene(title);
    EXPECT_EQ(director().runningScene(), nullptr);  // not before the frame
    frames(1);
    EXPECT_EQ(director().runningScene(), title);
    auto* main = LoggingScene::create("main", &log, &deaths);
    director().pushScene(main);
    // The stack grows at once, while the running scene changes only in the next frame.
    EXPECT_EQ(director().sceneCount(), 2u);
    EXPECT_EQ(director().runningScene(), title);
    frames(1);
    EXPECT_EQ(director().runningScene(), main);
    director().popScene();
    frames(1);
    EXPECT_EQ(director().runningScene(), title);
    EXPECT_EQ(deaths, 1);  // the popped scene is gone
    // A push makes the covered scene exit before the new one enters, and a pop does the reverse.
    // Title therefore enters twice although it was created once.
    EXPECT_EQ(log, (Log{"title:enter", "title:exit", "main:enter", "main:exit", "title:enter"}));
    EXPECT_FALSE(director().isEnded());
}

TEST_F(DirectorTest, SceneMayPopItselfFromItsOwnCallbackAndKeepsItsStateUntilTheSwitch) {
    auto* title = LoggingScene::create("title", &log);
    director().runWithScene(title);
    frames(1);
    auto* main = LoggingScene::create("main", &log);
    director().pushScene(main);
    frames(1);
    Node* child = Node::create();
    main->addChild(child);
    bool childAliveInCallback = false;
    child->runAction(eng::Sequence::create(eng::DelayTime::create(0.05f), eng::CallFuncN::create([&](Node* self) {
                                               // The check on the next line runs after the pop was
                                               // requested. The child must still be running under
                                               // main then, since the switch waits until the
                                               // callback has returned.
                                               director().popScene();
                                               childAliveInCallback = self->isRunning() && self->parent() == main;
                                           })));
    frames(10);
    EXPECT_TRUE(childAliveInCallback);
    EXPECT_EQ(director().runningScene(), title);
}

TEST_F(DirectorTest, ReplaceCleansUpTheOldSceneAndPushKeepsTheCoveredOnePaused) {
    auto* a = LoggingScene::create("a", &log);
    director().runWithScene(a);
    frames(1);
    int aTicks = 0;
    a->schedule([&](float) { ++aTicks; }, 0, "t");
    auto* b = LoggingScene::create("b", &log);
    director().pushScene(b);
    frames(5);
    // With interval 0 the callback runs in every frame in which its scene is running. Of the five
    // frames only the first counts, as b takes over in it after the schedules have run.
    EXPECT_EQ(aTicks, 1);  // the frame of the switch still ran it
    director().popScene();
    // The first frame brings a back and the second is sure to run its schedule, so the count is
    // checked as a lower bound.
    frames(2);
    EXPECT_GE(aTicks, 2);  // resumed when uncovered
    auto* c = LoggingScene::create("c", &log);
    // Replacing drops the director's hold on the scene. Without this reference a could be freed
    // and the question about its schedule below would read a dead object.
    eng::RefPtr<Scene> keepA(a);
    director().replaceScene(c);
    frames(1);
    EXPECT_EQ(director().runningScene(), c);
    EXPECT_FALSE(a->isScheduled("t"));  // cleaned up
    // The new scene takes the slot of the old one, where a push would have made the count 2.
    EXPECT_EQ(director().sceneCount(), 1u);
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector) {
    startScene();
    director().popScene();
    // The director is ended as soon as the pop is requested; no frame is needed.
    EXPECT_TRUE(director().isEnded());
}

TEST_F(DirectorTest, PauseStopsActionsAndSchedulesButFramesStillDraw) {
    Scene* scene = startScene();
    auto* s = eng::Sprite::createWithTexture(scene_test::solidTexture(4, 4, "t"));
    scene->addChild(s);
    int ticks = 0;
    s->schedule([&](float) { ++ticks; }, 0, "t");
    s->runAction(eng::MoveBy::create(1, Vec2(60, 0)));
    frames(1);
    // The position after one frame, the base for both checks below.
    const Vec2 at = s->position();
    director().pause();
    EXPECT_TRUE(director().isPaused());
    const auto drawnBefore = recorder.framesRecorded();
    frames(30);
    EXPECT_EQ(s->position(), at);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(recorder.framesRecorded(), drawnBefore + 30);
    // One quad, not one for each of the frames drawn so far: the recorder answers for a single
    // frame.
    EXPECT_EQ(recorder.findByNode(s).size(), 1u);
    director().resume();
    frames(1);
    // The move covers 60 points in 60 frames, so one frame adds 1. Making up for the 30 paused
    // frames would add 31.
    EXPECT_FLOAT_EQ(s->position().x, at.x + 1);  // one frame's worth, nothing replayed
    EXPECT_EQ(ticks, 2);
}

TEST_F(DirectorTest, StoppedFrameLoopDoesNothingUntilRestarted) {
    Scene* scene = startScene();
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(eng::MoveBy::create(1, Vec2(60, 0)));
    // Stronger than a pause: drawing and the frame counter stand still as well.
    director().stopAnimation();
    const auto drawn = recorder.framesRecorded();
    const auto count = director().frameCount();
    frames(20);
    EXPECT_EQ(recorder.framesRecorded(), drawn);
    EXPECT_EQ(director().frameCount(), count);
    EXPECT_EQ(n->position(), Vec2(0, 0));
    director().startAnimation();
    frames(2);
    // Two frames are drawn after the restart but x is 1 and not 2, so one of them counts as no
    // time for the actions.
    EXPECT_FLOAT_EQ(n->position().x, 1);  // no jump for the time spent stopped
    EXPECT_EQ(recorder.framesRecorded(), drawn + 2);
}

// The hook is how work handed in from other threads reaches the frame
// thread: it must run in every frame, also while paused or stopped, and
// before that frame's actions so what it changes shows in the same frame.
TEST_F(DirectorTest, BeforeFrameHookRunsFirstInEveryFramePausedOrStopped) {
    Scene* scene = startScene();
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(eng::MoveBy::create(1, Vec2(60, 0)));
    std::vector<float> seenX;
    // Samples x as the hook runs. The first sample is 0 because the move has not yet had its first
    // step.
    director().setBeforeFrame([&] { seenX.push_back(n->position().x); });
    frames(1);
    ASSERT_EQ(seenX.size(), 1u);
    EXPECT_FLOAT_EQ(seenX[0], 0) << "before the frame's actions";
    director().pause();
    frames(3);
    director().resume();
    director().stopAnimation();
    frames(3);
    // One frame normally, three paused and three stopped make 7 samples.
    EXPECT_EQ(seenX.size(), 7u);
    // A hook that resumes a paused director takes effect in the same frame.
    director().startAnimation();
    director().pause();
    // Takes the place of the sampling hook, so seenX stops growing and its last entry stays as the
    // mark that x has to pass.
    director().setBeforeFrame([&] { director().resume(); });
    frames(2);
    EXPECT_FALSE(director().isPaused());
    EXPECT_GT(n->position().x, seenX.back());
    // The scene goes with this reset, so n must not be used after it.
    director().reset();
    int after = 0;
    // A frame without scene or hook must work, and it shows that the reset leaves the director
    // usable.
    frames(1);
    director().setBeforeFrame([&] { ++after; });
    director().reset();
    frames(2);
    EXPECT_EQ(after, 0) << "reset removes the hook";
}

TEST_F(DirectorTest, ContentScaleFactorAndWindowSizeKeepTheDisplayInStep) {
    director().setContentScaleFactor(2);
    director().setWinSize(eng::Size(480, 320));
    EXPECT_EQ(eng::display::contentScaleFactor(), 2.0f);
    EXPECT_EQ(eng::display::windowSize(), eng::Size(480, 320));
    EXPECT_EQ(director().winSizeInPixels(), eng::Size(960, 640));
    // 480 x 320 at factor 2 draws one pixel per design point: the 1x set is
    // sharp there; the design size at factor 2 takes the high-resolution set.
    EXPECT_FALSE(director().enableRetinaDisplay(true));
    director().setWinSize(eng::Size(960, 640));
    EXPECT_TRUE(director().isRetinaDisplay());
    director().setWinSize(eng::Size(480, 320));
    director().setContentScaleFactor(0);  // refused
    EXPECT_EQ(director().contentScaleFactor(), 2.0f);
    // A texture 64 pixels wide is 32 points wide at factor 2.
    auto* s = eng::Sprite::createWithTexture(scene_test::solidTexture(64, 32, "t"));
    EXPECT_EQ(s->contentSize(), eng::Size(32, 16));
}

TEST_F(DirectorTest, ResetClearsScenesHandlersAndSchedules) {
    Scene* scene = startScene();
    auto* layer = eng::Layer::create();
    layer->enableTouch(-127);
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    layer->schedule([](float) {}, 1, "t");
    // Shows that the layer did register; without this the zero after the reset would prove
    // nothing.
    EXPECT_EQ(director().touchDispatcher().delegateCount(), 1u);
    director().reset();
    EXPECT_EQ(director().runningScene(), nullptr);
    EXPECT_EQ(director().sceneCount(), 0u);
    EXPECT_EQ(director().touchDispatcher().delegateCount(), 0u);
    EXPECT_EQ(director().keypadDispatcher().delegateCount(), 0u);
    EXPECT_EQ(director().scheduler().entryCount(), 0u);
}

// --- scheduler ----------------------------------------------------------------

class SchedulerTest : public SceneTest {};

TEST_F(SchedulerTest, OneSecondClockFiresEverySixtiethFrame) {
    Scene* scene = startScene();
    std::vector<std::uint64_t> at;
    scene->schedule([&](float) { at.push_back(director().frameCount()); }, 1.0f, "clock");
    const auto start = director().frameCount();
    frames(180);
    ASSERT_EQ(at.size(), 3u);
    // The timer fires in the 60th frame, where the counter stands 59 above start. The next two
    // follow exactly 60 frames apart, so no rounding error builds up into a late frame.
    EXPECT_EQ(at[0] - start, 59u);
    EXPECT_EQ(at[1] - start, 119u);
    EXPECT_EQ(at[2] - start, 179u);
}

TEST_F(SchedulerTest, UpdatesRunBeforeTimersAndEveryFrameWithInterval0) {
    struct Ticker : Node {
        std::vector<std::string>* log = nullptr;
        void update(float) override { log->push_back("update"); }
    };
    Scene* scene = startScene();
    std::vector<std::string> log;
    auto* t = eng::createAutoreleased<Ticker>();
    t->log = &log;
    scene->addChild(t);
    // The timer is registered before the update on purpose: the log shows that updates go first by
    // kind and not by order of registration.
    t->schedule([&](float) { log.push_back("timer"); }, 0, "k");
    t->scheduleUpdate();
    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "timer", "update", "timer"}));
}

TEST_F(SchedulerTest, CallbacksAddedOrRemovedDuringAnUpdateAreSafe) {
    Scene* scene = startScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    int aCalls = 0, bCalls = 0, lateCalls = 0;
    a->schedule(
        [&](float) {
            // The order of the two entries matters: a was scheduled first, so b is still due in
            // this frame when a removes it.
            ++aCalls;
            b->unschedule("b");  // later in this frame: must not run
            // The next line still uses this callback's captures, so the scheduler has to keep a
            // running callback alive until it returns, even after its entry was removed.
            a->unschedule("a");  // itself
            a->schedule([&](float) { ++lateCalls; }, 0, "late");
        },
        0, "a");
    b->schedule([&](float) { ++bCalls; }, 0, "b");
    frames(1);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 0);
    EXPECT_EQ(lateCalls, 0);  // from the next frame
    frames(2);
    EXPECT_EQ(aCalls, 1);
    // One call in each of the two later frames; the frame that added it does not count.
    EXPECT_EQ(lateCalls, 2);
}

TEST_F(SchedulerTest, CallbackMayRemoveAndFreeItsOwnNode) {
    Scene* scene = startScene();
    int deaths = 0;
    Node* n = CountedNode::create(&deaths);
    scene->addChild(n);
    int calls = 0;
    n->schedule(
        [&](float) {
            ++calls;
            // This frees the node, and with it the owner of the running callback. Nothing may
            // touch n afterwards.
            n->removeFromParentAndCleanup(true);
        },
        0, "k");
    // Due in the same frame as the callback above, so it would raise calls to 2 if the removal
    // left it pending.
    n->scheduleOnce([&](float) { ++calls; }, 0, "other");
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(deaths, 1);
}

TEST_F(SchedulerTest, SchedulesPauseOffScreenAndScheduleOnceFiresOnce) {
    Scene* scene = startScene();
    // Keeps the node alive while it has no parent.
    eng::RefPtr<Node> n(Node::create());
    int ticks = 0, once = 0;
    n->schedule([&](float) { ++ticks; }, 0, "k");
    n->scheduleOnce([&](float) { ++once; }, 0.1f, "once");
    frames(20);
    EXPECT_EQ(ticks, 0);  // not running yet
    scene->addChild(n.get());
    frames(20);
    // Exactly the 20 frames since it was added; frames missed before that are not made up.
    EXPECT_EQ(ticks, 20);
    // The delay of 0.1 s also starts to count on entering, and the entry is gone after firing.
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(n->isScheduled("once"));
}

TEST_F(SchedulerTest, FreedNodeLeavesNoEntriesBehind) {
    Scene* scene = startScene();
    {
        Node* n = Node::create();
        scene->addChild(n);
        n->schedule([](float) {}, 0, "k");
        n->runAction(eng::RepeatForever::create(eng::MoveBy::create(1, Vec2(1, 1))));
        // A second hold on the node, so that removal from the scene does not free it and the
        // paused state can be looked at.
        n->retain();
        n->removeFromParentAndCleanup(false);  // paused, not stopped
        EXPECT_EQ(director().scheduler().entryCount(), 1u);
        n->release();
        // The pool may still hold the reference from creation; draining it gives up the last one.
        // The destructor then has to take out the schedule and the action, as the cleanup was
        // skipped.
        eng::AutoreleasePool::instance().drain();  // freed with a paused action and schedule
    }
    EXPECT_EQ(director().scheduler().entryCount(), 0u);
    EXPECT_EQ(director().actionManager().targetCount(), 0u);
    // Steps on to show that no manager still reaches for the freed node.
    frames(3);
}

// Tools drive a run from a bare node given straight to the scheduler and the
// action manager: its schedules and actions still pause when it leaves the
// scene, resume when it comes back, stop on clean-up and go with it.
TEST_F(SchedulerTest, NodeGivenStraightToTheServicesIsPausedStoppedAndForgotten) {
    Scene* scene = startScene();
    int calls = 0;
    Node* n = Node::create();
    n->retain();
    director().scheduler().schedule(n, "k", [&calls](float) { ++calls; }, 0, false);
    director().actionManager().addAction(eng::RepeatForever::create(eng::MoveBy::create(1, Vec2(60, 0))), n, false);
    frames(2);
    EXPECT_EQ(calls, 2);
    scene->addChild(n);
    frames(1);
    n->removeFromParentAndCleanup(false);
    const Vec2 left = n->position();
    frames(2);
    EXPECT_EQ(calls, 3) << "paused off the scene";
    EXPECT_EQ(n->position(), left);
    scene->addChild(n);
    frames(1);
    EXPECT_EQ(calls, 4) << "resumed";
    n->removeFromParentAndCleanup(true);
    frames(2);
    EXPECT_EQ(calls, 4) << "stopped";
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    Node* freed = Node::create();
    director().scheduler().schedule(freed, "k", [&calls](float) { ++calls; }, 0, false);
    director().actionManager().addAction(eng::MoveBy::create(5, Vec2(1, 1)), freed, false);
    eng::AutoreleasePool::instance().drain();  // nobody holds it
    frames(2);
    EXPECT_EQ(calls, 4) << "its schedule went with it";
    EXPECT_EQ(director().actionManager().targetCount(), 0u);
    n->release();
}

}  // namespace

namespace {

class Reentry : public scene_test::SceneTest {};

// Dropping a callback can free the last owner of another node, whose
// destructor then unschedules and stops its own entries in the middle of the
// first removal.
TEST_F(Reentry, DroppingCallbacksThatOwnNodesWithTheirOwnEntriesIsSafe) {
    // Runs once with a scheduled callback as the owner and once with a callback inside an action,
    // since these are kept by different managers.
    for (bool viaSchedule : {true, false}) {
        eng::Scene* scene = startScene();
        int deaths = 0;
        Node* owner = Node::create();
        scene->addChild(owner);
        {
            // When this block and the pool have let go, the copy captured by the callback is the
            // only owner left. The node has two schedules and an action of its own, so its
            // destructor changes both managers.
            eng::RefPtr<Node> held(CountedNode::create(&deaths));
            held->schedule([](float) {}, 0, "own");
            held->schedule([](float) {}, 0.5f, "own2");
            held->runAction(eng::RepeatForever::create(eng::MoveBy::create(1, Vec2(1, 0))));
            if (viaSchedule)
                owner->schedule([held](float) {}, 0, "holds");
            else
                owner->runAction(eng::RepeatForever::create(
                    eng::Sequence::create(eng::DelayTime::create(1), eng::CallFunc::create([held] {}))));
        }
        // Gives up the reference from creation. Without it the node could outlive its callback and
        // the nested removal would not happen.
        eng::AutoreleasePool::instance().drain();
        frames(2);
        // The captured copy alone keeps the node alive through these frames.
        EXPECT_EQ(deaths, 0);
        if (viaSchedule)
            owner->unschedule("holds");
        else
            owner->stopAllActions();
        // Freed inside the call above and not in a later frame, which is what puts one removal
        // inside the other.
        EXPECT_EQ(deaths, 1) << "via schedule " << viaSchedule;
        EXPECT_EQ(director().scheduler().entryCount(), 0u);
        EXPECT_EQ(director().actionManager().targetCount(), 0u);
        frames(2);
        // Clears the director so that the second round starts from the same state.
        director().reset();
    }
}

}  // namespace
