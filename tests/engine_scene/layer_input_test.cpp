/*
 * Drives the director's touch and keypad dispatchers by hand and checks which layer or sprite
 * hears what. TouchLayer writes "name:event" lines into the fixture's log, so comparing the whole
 * log proves both who was called and in what order. A layer is reached only while its scene is the
 * running one, so the tests start a scene, add layers, tap and compare. After a scene is pushed or
 * popped, a frame is stepped before the result is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/actions.h"
#include "engine/scene/sprite.h"
#include "scene_fixture.h"

namespace {

using eng::Layer;
using eng::Touch;
using eng::Vec2;
using scene_test::SceneTest;

using Log = std::vector<std::string>;

// A full-window layer that claims every touch and logs what it hears.
class TouchLayer : public Layer {
public:
    static TouchLayer* create(std::string name, Log* log, int priority, bool claims = true) {
        auto* l = eng::createAutoreleased<TouchLayer>();
        l->name = std::move(name);
        l->log = log;
        l->claims = claims;
        // The dispatcher learns of the layer only when it enters a running scene, so
        // delegateCount() is still 0 right after create().
        l->enableTouch(priority);
        return l;
    }
    bool touchBegan(Touch*) override {
        log->push_back(name + ":began");
        return claims;
    }
    void touchEnded(Touch* t) override {
        log->push_back(name + ":ended");
        // Comes last and touches no member afterwards, because the callback may remove this very
        // layer from its scene.
        if (onEnded) onEnded(t);
    }
    void keyBackClicked() override { log->push_back(name + ":back"); }

    std::string name;
    Log* log = nullptr;
    bool claims = true;
    std::function<void(Touch*)> onEnded;
};

class LayerInput : public SceneTest {
protected:
    // Press and release use the same touch id and point. Both are delivered within the call, so
    // the log can be compared without stepping a frame.
    void tap(Vec2 p) {
        director().touchDispatcher().touchDown(0, p);
        director().touchDispatcher().touchUp(0, p);
    }
    Log log;
};

TEST_F(LayerInput, OverlayAddedAfterThePlayLayerAtTheSamePrioritySwallowsFirst) {
    eng::Scene* scene = startScene();
    auto* play = TouchLayer::create("play", &log, -127);
    scene->addChild(play);
    tap({100, 100});
    EXPECT_EQ(log, (Log{"play:began", "play:ended"}));
    log.clear();
    auto* overlay = TouchLayer::create("overlay", &log, -127);
    // Both layers sit at -127, so priority cannot decide between them. The one registered later is
    // asked first, and its claim keeps the touch from play.
    play->addChild(overlay, 50);
    tap({100, 100});
    EXPECT_EQ(log, (Log{"overlay:began", "overlay:ended"}));
    log.clear();
    overlay->removeFromParentAndCleanup(true);  // unregisters on exit
    tap({100, 100});
    EXPECT_EQ(log, (Log{"play:began", "play:ended"}));
}

TEST_F(LayerInput, TouchRegistrationFollowsEnterAndExitAndTheEnabledFlag) {
    eng::Scene* scene = startScene();
    auto* a = TouchLayer::create("a", &log, 0);
    EXPECT_EQ(director().touchDispatcher().delegateCount(), 0u);  // not running yet
    scene->addChild(a);
    EXPECT_EQ(director().touchDispatcher().delegateCount(), 1u);
    a->setTouchEnabled(false);
    EXPECT_EQ(director().touchDispatcher().delegateCount(), 0u);
    a->setTouchEnabled(true);
    a->setTouchPriority(-228);
    EXPECT_EQ(director().touchDispatcher().priorityOf(a), -228);
    // A pushed scene covers it: it hears nothing until it comes back.
    director().pushScene(eng::Scene::create());
    frames(1);
    EXPECT_EQ(director().touchDispatcher().delegateCount(), 0u);
    director().popScene();
    frames(1);
    EXPECT_EQ(director().touchDispatcher().delegateCount(), 1u);
}

TEST_F(LayerInput, LayerRemovingItselfOnTouchUpAndOpeningAPopupIsSafe) {
    eng::Scene* scene = startScene();
    auto* screen = TouchLayer::create("screen", &log, -127);
    scene->addChild(screen);
    // The popup registers while the release is still being delivered but must not hear it: its
    // first log line comes from the second tap.
    screen->onEnded = [&](Touch*) {
        scene->addChild(TouchLayer::create("popup", &log, -228));
        screen->removeFromParentAndCleanup(true);
    };
    tap({1, 1});
    frames(1);  // the removed screen is freed at the drain
    tap({1, 1});
    EXPECT_EQ(log, (Log{"screen:began", "screen:ended", "popup:began", "popup:ended"}));
}

TEST_F(LayerInput, BackKeyReachesTheLayersOfTheRunningSceneOnly) {
    eng::Scene* title = startScene();
    auto* t = TouchLayer::create("title", &log, 0);
    t->setKeypadEnabled(true);
    title->addChild(t);
    director().keypadDispatcher().backClicked();
    eng::Scene* main = eng::Scene::create();
    auto* m = TouchLayer::create("main", &log, 0);
    m->setKeypadEnabled(true);
    main->addChild(m);
    director().pushScene(main);
    frames(1);
    director().keypadDispatcher().backClicked();
    EXPECT_EQ(log, (Log{"title:back", "main:back"}));
}

TEST_F(LayerInput, SpriteAsTouchDelegateHitTestsInItsOwnSpace) {
    // A sprite registered as a delegate at priority 0, like a falling mascot.
    struct Tappable : eng::Sprite, eng::TargetedTouchDelegate {
        bool touchBegan(Touch* t) override {
            // Node space undoes position and scale, so the point is compared with the unscaled 20
            // x 20 content size.
            Vec2 p = convertTouchToNodeSpace(t);
            hit = p.x >= 0 && p.y >= 0 && p.x <= contentSize().width && p.y <= contentSize().height;
            return hit;
        }
        bool hit = false;
    };
    eng::Scene* scene = startScene();
    auto* s = new Tappable();
    ASSERT_TRUE(s->initWithTexture(scene_test::solidTexture(20, 20, "m")));
    s->autorelease();
    s->setPosition(200, 200);
    s->setScale(2);
    scene->addChild(s);
    director().touchDispatcher().addTargetedDelegate(s, 0, true);
    // The centre anchor puts the box at 180 to 220 on both axes. Here the local point is (15 / 2 +
    // 10, -15 / 2 + 10) = (17.5, 2.5), a hit; (230, 200) becomes (25, 10), beyond the width of 20.
    tap({215, 185});  // inside the scaled 40 x 40 box
    EXPECT_TRUE(s->hit);
    tap({230, 200});
    EXPECT_FALSE(s->hit);
    // Registered by hand rather than through a layer's enter and exit, so it is taken out by hand
    // too.
    director().touchDispatcher().removeDelegate(s);
}

}  // namespace
