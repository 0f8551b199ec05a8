/*
 * Feeds touches and the back key to the input dispatchers and proves from one shared log which
 * delegates were called and in which order. Tests register recorders with a priority and a swallow
 * flag, send finger ids and points through touchDown, touchMove and touchUp, then compare the log
 * with the expected calls. Hooks inside the recorders add or remove delegates while a dispatch is
 * still running, which is how the reentrant cases are reached. The dispatcher takes delegates by
 * address, so a test keeps its recorders on the stack for as long as it sends events.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/keypad.h"
#include "engine/input/touch.h"
#include "scene_fixture.h"

namespace {

using eng::TouchDispatcher;
using eng::Vec2;

// Writes the log entry before running the hook, so the call is recorded even when the hook changes
// the dispatcher. The claims flag is the answer touchBegan gives: true makes the recorder the
// receiver of that finger's later events, false passes the touch on. The log is borrowed and must
// outlive the recorder.
struct Recorder : eng::TargetedTouchDelegate {
    Recorder(std::string n, std::vector<std::string>* l, bool c = true) : name(std::move(n)), log(l), claims(c) {}
    bool touchBegan(eng::Touch* t) override {
        log->push_back(name + ":began");
        if (onBegan) onBegan(t);
        return claims;
    }
    void touchMoved(eng::Touch*) override { log->push_back(name + ":moved"); }
    void touchEnded(eng::Touch* t) override {
        log->push_back(name + ":ended");
        if (onEnded) onEnded(t);
    }
    void touchCancelled(eng::Touch*) override { log->push_back(name + ":cancelled"); }

    std::string name;
    std::vector<std::string>* log;
    bool claims;
    // Both are optional; they are tested before the call because calling an empty std::function
    // throws.
    std::function<void(eng::Touch*)> onBegan, onEnded;
};

using Log = std::vector<std::string>;

TEST(TouchDispatch, PriorityOrderAndEqualPriorityLastRegisteredFirst) {
    Log log;
    TouchDispatcher d;
    // None of the four claims the touch, so the search runs to the end of the list and the log
    // shows the full order.
    Recorder play("play", &log, false), overlay("overlay", &log, false), menu("menu", &log, false),
        sprite("sprite", &log, false);
    // Registered in an order unlike the expected one, so the log can only come from sorting: the
    // lowest number is asked first, -128, then the two at -127, then 0.
    d.addTargetedDelegate(&sprite, 0, true);
    d.addTargetedDelegate(&play, -127, true);
    d.addTargetedDelegate(&menu, -128, true);
    d.addTargetedDelegate(&overlay, -127, true);  // same priority, later: asked before play
    d.touchDown(0, {10, 10});
    EXPECT_EQ(log, (Log{"menu:began", "overlay:began", "play:began", "sprite:began"}));
}

TEST(TouchDispatch, SwallowingClaimerEndsTheSearchNonSwallowingDoesNot) {
    struct Case {
        bool firstSwallows;
        Log expected;
    };
    for (const Case& c : {Case{true, {"a:began", "a:ended"}},
                          Case{false, {"a:began", "b:began", "a:ended", "b:ended"}}}) {
        Log log;
        TouchDispatcher d;
        Recorder a("a", &log), b("b", &log);
        d.addTargetedDelegate(&b, 0, true);
        // a is asked first because -1 is below 0, although b was registered earlier. When a
        // swallows, b hears neither the began nor the ended; when it does not, both claim the
        // finger and both get the ended.
        d.addTargetedDelegate(&a, -1, c.firstSwallows);
        d.touchDown(0, {1, 1});
        d.touchUp(0, {1, 1});
        EXPECT_EQ(log, c.expected) << "first swallows: " << c.firstSwallows;
    }
}

TEST(TouchDispatch, MovesAndEndGoOnlyToTheClaimer) {
    Log log;
    TouchDispatcher d;
    Recorder refuses("refuses", &log, false), claims("claims", &log, true);
    d.addTargetedDelegate(&claims, 0, true);
    // Asked first at -10 and registered as swallowing, but a refusal swallows nothing, so the
    // touch goes on to the claimer.
    d.addTargetedDelegate(&refuses, -10, true);
    d.touchDown(0, {0, 0});
    d.touchMove(0, {5, 0});
    d.touchUp(0, {9, 0});
    EXPECT_EQ(log, (Log{"refuses:began", "claims:began", "claims:moved", "claims:ended"}));
}

TEST(TouchDispatch, TouchCarriesStartPreviousAndCurrentLocation) {
    Log log;
    TouchDispatcher d;
    Recorder r("r", &log);
    Vec2 start, prev, loc;
    r.onEnded = [&](eng::Touch* t) {
        start = t->startLocation();
        prev = t->previousLocation();
        loc = t->location();
    };
    d.addTargetedDelegate(&r, 0, true);
    d.touchDown(3, {1, 2});
    d.touchMove(3, {4, 5});
    d.touchUp(3, {7, 8});
    EXPECT_EQ(start, Vec2(1, 2));
    // The previous location at touch-up is the point of the last move, (4, 5), and not the start,
    // (1, 2).
    EXPECT_EQ(prev, Vec2(4, 5));
    EXPECT_EQ(loc, Vec2(7, 8));
    EXPECT_EQ(d.activeTouchCount(), 0u);
}

TEST(TouchDispatch, HandlerRemovedMidTouchGetsNothingMoreAndOthersAreUnaffected) {
    Log log;
    TouchDispatcher d;
    Recorder a("a", &log), b("b", &log, false);
    d.addTargetedDelegate(&a, 0, true);
    d.addTargetedDelegate(&b, 0, true);  // asked first, refuses
    d.touchDown(0, {0, 0});
    d.removeDelegate(&a);
    // a claimed the finger but is gone and b refused it, so neither this move nor the up adds to
    // the log.
    d.touchMove(0, {1, 1});
    d.touchUp(0, {1, 1});
    EXPECT_EQ(log, (Log{"b:began", "a:began"}));
    // The next touch does not reach the removed handler either.
    d.touchDown(1, {0, 0});
    // b is asked before a, so if a were still registered its entry would be the last one.
    EXPECT_EQ(log.back(), "b:began");
    EXPECT_FALSE(d.isRegistered(&a));
}

TEST(TouchDispatch, HandlerRemovedDuringTheSameEventIsNotCalledLater) {
    Log log;
    TouchDispatcher d;
    Recorder first("first", &log, false), second("second", &log, false);
    // The hook runs while the dispatcher is walking its delegates, and the removed one is still
    // ahead in that walk.
    first.onBegan = [&](eng::Touch*) { d.removeDelegate(&second); };
    d.addTargetedDelegate(&second, 0, true);
    d.addTargetedDelegate(&first, -1, true);
    d.touchDown(0, {0, 0});
    EXPECT_EQ(log, (Log{"first:began"}));
    EXPECT_EQ(d.delegateCount(), 1u);
}

TEST(TouchDispatch, HandlerAddedDuringDispatchServesFromTheNextTouch) {
    // A popup opened by a touch-up gets the next touch-down, not this touch.
    Log log;
    TouchDispatcher d;
    Recorder button("button", &log), popup("popup", &log);
    button.onEnded = [&](eng::Touch*) { d.addTargetedDelegate(&popup, -228, true); };
    button.onBegan = [&](eng::Touch*) { d.addTargetedDelegate(&popup, -228, true); };
    d.addTargetedDelegate(&button, -128, true);
    d.touchDown(0, {0, 0});
    EXPECT_EQ(log, (Log{"button:began"}));  // registered now, but not asked for this touch
    d.touchUp(0, {0, 0});
    EXPECT_EQ(log, (Log{"button:began", "button:ended"}));
    // Now -228 puts the popup before the button at -128. It claims and swallows, so its entry
    // stays last.
    d.touchDown(0, {0, 0});
    EXPECT_EQ(log.back(), "popup:began");
}

TEST(TouchDispatch, RemoveThenReAddInOneEventKeepsOneRegistration) {
    Log log;
    TouchDispatcher d;
    Recorder a("a", &log);
    a.onBegan = [&](eng::Touch*) {
        d.removeDelegate(&a);
        d.addTargetedDelegate(&a, 5, false);
    };
    d.addTargetedDelegate(&a, 0, true);
    d.touchDown(0, {0, 0});
    // A leftover of the first registration would show here as a count of 2, or below as priority
    // 0.
    EXPECT_EQ(d.delegateCount(), 1u);
    EXPECT_EQ(d.priorityOf(&a), 5);
}

// A ref-counted delegate that removes its own registration and drops the last
// outside reference from inside its handler: the dispatcher must keep it
// alive until the handler has returned.
struct RefDelegate : eng::Ref, eng::TargetedTouchDelegate {
    RefDelegate(TouchDispatcher* d, int* deaths) : d_(d), deaths_(deaths) {}
    ~RefDelegate() override { ++*deaths_; }
    bool touchBegan(eng::Touch*) override {
        // After this call and the release, only what the dispatcher holds for the running event
        // keeps the object alive. Without that, the write to touched would go to freed memory.
        d_->removeDelegate(this);
        release();  // the creator's reference
        touched = true;  // still alive here
        return true;
    }
    TouchDispatcher* d_;
    // The counter lives in the test, so it can still be read after the delegate is deleted.
    int* deaths_;
    bool touched = false;
};

TEST(TouchDispatch, RefDelegateRemovingAndReleasingItselfSurvivesItsHandler) {
    int deaths = 0;
    TouchDispatcher d;
    auto* r = new RefDelegate(&d, &deaths);
    d.addTargetedDelegate(r, 0, true);
    d.touchDown(0, {0, 0});
    EXPECT_EQ(deaths, 1);  // freed once the event was done
    // The dead delegate had answered true for finger 0, so the up must find no target for it.
    d.touchUp(0, {0, 0});
    EXPECT_EQ(d.delegateCount(), 0u);
}

TEST(TouchDispatch, MoveOrUpForUnknownFingerIsIgnoredAndRepeatedDownCancels) {
    Log log;
    TouchDispatcher d;
    Recorder a("a", &log);
    d.addTargetedDelegate(&a, 0, true);
    d.touchMove(7, {0, 0});
    d.touchUp(7, {0, 0});
    EXPECT_TRUE(log.empty());
    d.touchDown(1, {0, 0});
    // A second down for finger 1 without an up in between: the old touch is cancelled first, then
    // a new one begins.
    d.touchDown(1, {2, 2});
    EXPECT_EQ(log, (Log{"a:began", "a:cancelled", "a:began"}));
}

struct KeyRecorder : eng::KeypadDelegate {
    KeyRecorder(std::string n, Log* l) : name(std::move(n)), log(l) {}
    void keyBackClicked() override {
        log->push_back(name);
        if (onBack) onBack();
    }
    std::string name;
    Log* log;
    std::function<void()> onBack;
};

TEST(KeypadDispatch, EveryDelegateHearsBackLastRegisteredFirstAndRemovalIsSafe) {
    Log log;
    eng::KeypadDispatcher k;
    KeyRecorder a("a", &log), b("b", &log), c("c", &log);
    k.addDelegate(&a);
    k.addDelegate(&b);
    k.addDelegate(&c);
    // c was registered last and so is called first. It removes b, which stands next in line, and
    // the walk must skip b and still reach a.
    c.onBack = [&] { k.removeDelegate(&b); };
    k.backClicked();
    EXPECT_EQ(log, (Log{"c", "a"}));
    EXPECT_EQ(k.delegateCount(), 2u);
}

}  // namespace
