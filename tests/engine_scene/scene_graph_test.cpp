#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/actions.h"
#include "engine/scene/sprite.h"
#include "scene_fixture.h"

namespace {

using eng::Node;
using eng::Rect;
using eng::Vec2;
using scene_test::CountedNode;
using scene_test::kDt;
using scene_test::SceneTest;

class SceneGraph : public SceneTest {};

// Three nodes start with only the pool's reference. The drain kills the unclaimed one (1 death),
// while the retained parent and the child it holds survive; releasing the parent then takes both
// (3 deaths).
TEST_F(SceneGraph, PoolFreesWhatNobodyRetainsAndParentKeepsItsChildren) {
    int deaths = 0;
    Node* parent = CountedNode::create(&deaths);
    Node* kept = CountedNode::create(&deaths);
    CountedNode::create(&deaths);  // nobody takes it
    // Without this reference the drain below would free the parent, and its child with it.
    parent->retain();
    parent->addChild(kept);
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->referenceCount(), 1u);
    parent->release();  // frees the child with it
    EXPECT_EQ(deaths, 3);
}

TEST_F(SceneGraph, RemovedChildIsFreedAtTheNextDrain) {
    int deaths = 0;
    eng::Scene* scene = startScene();
    Node* child = CountedNode::create(&deaths);
    scene->addChild(child);
    // Stepping a frame drains the pool, which leaves the scene's reference as the only one. The
    // removal below therefore deletes the child on the spot, and the pointer must not be used
    // after it.
    frames(1);
    EXPECT_EQ(deaths, 0);
    child->removeFromParentAndCleanup(true);
    EXPECT_EQ(deaths, 1);  // only the parent held it
    EXPECT_EQ(scene->childrenCount(), 0u);
}

TEST_F(SceneGraph, ZOrderTiesKeepOrderOfAdditionInTheDrawList) {
    eng::Scene* scene = startScene();
    auto* tex = scene_test::solidTexture(4, 4, "t");
    std::vector<Node*> added;
    // Each value occurs at least twice except for none, and equal values are not adjacent, so a
    // sort that is not stable would show up in the draw order.
    const int zs[] = {0, -1, 2, 0, -1, 2, 0};
    for (int z : zs) {
        auto* s = eng::Sprite::createWithTexture(tex);
        scene->addChild(s, z);
        added.push_back(s);
    }
    frames(1);
    // Expected: z -1 (indices 1, 4), then z 0 (0, 3, 6), then z 2 (2, 5).
    const int order[] = {1, 4, 0, 3, 6, 2, 5};
    // An assertion rather than an expectation, because the loop below indexes seven quads and must
    // not run on a shorter list.
    ASSERT_EQ(recorder.quadCount(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(recorder.quads()[i].quad.node, added[order[i]]) << "slot " << i;
}

// Children go in after every sibling of lower or equal z, whether that
// place is near the end of a long list or deep inside it.
TEST_F(SceneGraph, LongSiblingListsStaySortedByZThenOrderOfAddition) {
    Node* parent = Node::create();
    std::vector<std::pair<int, Node*>> expected;  // (z, child) in order of addition
    auto add = [&](int z) {
        Node* n = Node::create();
        parent->addChild(n, z);
        expected.emplace_back(z, n);
    };
    for (int i = 0; i < 20; ++i) add(10);          // a few on top, like the hero
    for (int i = 0; i < 300; ++i) add(i % 3);      // many under them
    for (int i = 0; i < 30; ++i) add(i % 2 ? -1 : 11);
    for (int i = 0; i < 40; ++i) add((i * 7) % 13 - 6);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Node*> order;
    for (const auto& e : expected) order.push_back(e.second);
    EXPECT_EQ(parent->children(), order);
}

TEST_F(SceneGraph, ReorderMovesAChildLastAmongItsNewEquals) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 1);
    parent->addChild(c, 2);
    // The z-order stays 1, yet the call still moves a behind b: a, b, c becomes b, a, c.
    // Reordering to the same value is therefore not a no-op.
    parent->reorderChild(a, 1);
    EXPECT_EQ(parent->children(), (std::vector<Node*>{b, a, c}));
    // Setting the z-order on the child also re-sorts the parent's list: 5 is above c's 2, so a
    // goes last.
    a->setZOrder(5);
    EXPECT_EQ(parent->children(), (std::vector<Node*>{b, c, a}));
}

TEST_F(SceneGraph, NegativeZChildrenDrawBeforeTheirParentAndInvisibleSubtreesAreSkipped) {
    eng::Scene* scene = startScene();
    auto* tex = scene_test::solidTexture(4, 4, "t");
    auto* parent = eng::Sprite::createWithTexture(tex);
    auto* under = eng::Sprite::createWithTexture(tex);
    auto* over = eng::Sprite::createWithTexture(tex);
    auto* hidden = eng::Sprite::createWithTexture(tex);
    auto* hiddenChild = eng::Sprite::createWithTexture(tex);
    scene->addChild(parent);
    parent->addChild(over, 1);
    parent->addChild(under, -1);
    parent->addChild(hidden, 2);
    hidden->addChild(hiddenChild);
    hidden->setVisible(false);
    frames(1);
    // Five sprites are in the scene but only three quads come out: hiding a node drops its own
    // quad and that of its child, although the child itself is still marked visible.
    ASSERT_EQ(recorder.quadCount(), 3u);
    EXPECT_EQ(recorder.indexOfNode(under), 0);
    EXPECT_EQ(recorder.indexOfNode(parent), 1);
    EXPECT_EQ(recorder.indexOfNode(over), 2);
    EXPECT_EQ(recorder.indexOfNode(hiddenChild), -1);
}

TEST_F(SceneGraph, TagsFindAndRemoveChildren) {
    Node* parent = Node::create();
    Node* a = Node::create();
    parent->addChild(a, 0, 1024);
    parent->addChild(Node::create(), 0, 7);
    EXPECT_EQ(parent->getChildByTag(1024), a);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    // Only the child tagged 1024 goes; the one tagged 7 stays and accounts for the final count of
    // 1.
    parent->removeChildByTag(1024);
    EXPECT_EQ(parent->getChildByTag(1024), nullptr);
    parent->removeChildByTag(99);  // absent: nothing happens
    EXPECT_EQ(parent->childrenCount(), 1u);
}

// A refused addition must leave the tree as it was: a stays without a parent, b stays under a, and
// c stays empty.
TEST_F(SceneGraph, BadAdditionsAreRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    b->addChild(a);           // a cycle
    Node* c = Node::create();
    c->addChild(b);           // already has a parent
    a->addChild(nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(c->childrenCount(), 0u);
}

TEST_F(SceneGraph, EnterAndExitFollowTheRunningScene) {
    eng::Scene* scene = startScene();
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    EXPECT_FALSE(b->isRunning());
    scene->addChild(a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    a->retain();
    // Leaving the scene without cleanup still ends the running state, for the grandchild b as well
    // as for a. The reference taken above keeps both alive for the check.
    a->removeFromParentAndCleanup(false);
    EXPECT_FALSE(b->isRunning());
    a->release();
}

TEST_F(SceneGraph, RemoveWithCleanupStopsActionsAndSchedulesOfTheSubtree) {
    eng::Scene* scene = startScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    scene->addChild(parent);
    int ticks = 0;
    for (Node* n : {parent, child, grandchild}) {
        n->runAction(eng::RepeatForever::create(eng::MoveBy::create(1, Vec2(1, 0))));
        // An interval of 0 fires once per frame, so one frame gives one tick for each of the three
        // nodes.
        n->schedule([&](float) { ++ticks; }, 0, "tick");
    }
    frames(1);
    EXPECT_EQ(ticks, 3);
    parent->retain();  // keep it to look at it afterwards
    // Cleanup has to reach the whole subtree, not just the node being removed; that is why the
    // child and grandchild are checked too.
    parent->removeFromParentAndCleanup(true);
    for (Node* n : {parent, child, grandchild}) {
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
        EXPECT_FALSE(n->isScheduled("tick"));
    }
    // Added again, nothing comes back to life.
    scene->addChild(parent);
    frames(2);
    EXPECT_EQ(ticks, 3);
    // The action moves 1 point per second and ran for a single frame of 1/60 s before the removal.
    // The two frames after the node is added again must not add to that.
    EXPECT_EQ(grandchild->position(), Vec2(1.0f / 60.0f, 0));
    parent->release();
}

TEST_F(SceneGraph, RemoveWithoutCleanupPausesAndReAddResumes) {
    eng::Scene* scene = startScene();
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0, "tick");
    // 60 points in one second is 1 point per frame, so the x position counts the frames in which
    // the action ran.
    n->runAction(eng::MoveBy::create(1, Vec2(60, 0)));
    frames(1);
    // Removal drops the scene's reference and the frames below drain the pool, so without this one
    // the node would be gone before it is added again.
    n->retain();
    n->removeFromParentAndCleanup(false);
    // These five frames pass while the node is out of the scene: the tick count and position stay
    // at 1, then both reach 2 with the first frame after its return.
    frames(5);
    EXPECT_EQ(ticks, 1);
    EXPECT_FLOAT_EQ(n->position().x, 1);
    scene->addChild(n);
    frames(1);
    EXPECT_EQ(ticks, 2);
    EXPECT_FLOAT_EQ(n->position().x, 2);
    n->release();
}

TEST_F(SceneGraph, TransformsAnchorsRotationAndScale) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    Node* child = Node::create();
    child->setContentSize(eng::Size(20, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    parent->addChild(child);
    // The box is in the parent's space, so the parent's (100, 50) does not appear in it. The
    // anchor is the middle of the 20 x 10 content, which gives x = 10 - 10 = 0 and y = 10 - 5 = 5;
    // at scale 2 the same sum is 10 - 20 = -10 and 10 - 10 = 0.
    EXPECT_EQ(child->boundingBox(), Rect(0, 5, 20, 10));
    child->setScale(2);
    EXPECT_EQ(child->boundingBox(), Rect(-10, 0, 40, 20));
    child->setScale(1);
    // A quarter turn clockwise: the local +x axis points down.
    child->setRotation(90);
    // The point lies 10 right of the anchor and the turn carries it 10 below, to (10, 0) in the
    // parent's space. Adding the parent's (100, 50) gives (110, 50).
    Vec2 w = child->convertToWorldSpace(Vec2(20, 5));  // right-middle of the box
    EXPECT_NEAR(w.x, 110, 1e-4);
    EXPECT_NEAR(w.y, 50, 1e-4);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 20, 1e-4);
    EXPECT_NEAR(back.y, 5, 1e-4);
    // The quarter turn swaps the sides: 10 wide and 20 high, still centred on (10, 10).
    EXPECT_EQ(child->boundingBox(), Rect(5, 0, 10, 20));
}

TEST_F(SceneGraph, DefaultAnchorsLayersAtTheCornerSpritesAtTheCentre) {
    EXPECT_EQ(eng::Layer::create()->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(eng::Scene::create()->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(eng::Node::create()->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(eng::Sprite::create()->anchorPoint(), Vec2(0.5f, 0.5f));
    // A plain layer takes the window size, which the fixture sets to 960 x 640.
    EXPECT_EQ(eng::Layer::create()->contentSize(), eng::Size(960, 640));
}

TEST_F(SceneGraph, ClippingNodeClipsItsChildrenIntersectedWithAnOuterClip) {
    eng::Scene* scene = startScene();
    auto* tex = scene_test::solidTexture(8, 8, "t");
    Node* outer = Node::create();
    outer->setContentSize(eng::Size(100, 100));
    outer->setClipsChildren(true);
    Node* inner = Node::create();
    inner->setPosition(50, 50);
    inner->setContentSize(eng::Size(100, 100));
    inner->setClipsChildren(true);
    auto* a = eng::Sprite::createWithTexture(tex);
    auto* b = eng::Sprite::createWithTexture(tex);
    scene->addChild(outer);
    outer->addChild(a);
    outer->addChild(inner);
    inner->addChild(b);
    auto* free = eng::Sprite::createWithTexture(tex);
    scene->addChild(free);
    frames(1);
    auto qa = recorder.findByNode(a), qb = recorder.findByNode(b), qf = recorder.findByNode(free);
    ASSERT_EQ(qa.size(), 1u);
    ASSERT_EQ(qb.size(), 1u);
    EXPECT_TRUE(qa[0]->quad.clipped);
    EXPECT_EQ(qa[0]->quad.clip, Rect(0, 0, 100, 100));
    EXPECT_TRUE(qb[0]->quad.clipped);
    // The inner node spans 50 to 150 and the outer one 0 to 100 on both axes; what they share is
    // 50 to 100, a 50 x 50 rectangle at (50, 50).
    EXPECT_EQ(qb[0]->quad.clip, Rect(50, 50, 50, 50));
    // The clip ends with the clipping subtree, so a sibling drawn after it is not affected.
    EXPECT_FALSE(qf[0]->quad.clipped);
}

TEST_F(SceneGraph, OpacityCascadesOnlyWhenAsked) {
    eng::Scene* scene = startScene();
    auto* tex = scene_test::solidTexture(4, 4, "t");
    auto* parent = eng::Sprite::createWithTexture(tex);
    auto* child = eng::Sprite::createWithTexture(tex);
    parent->addChild(child);
    scene->addChild(parent);
    parent->setOpacity(128);
    child->setColor(eng::Color3B::red());
    frames(1);
    EXPECT_EQ(recorder.findByNode(child)[0]->opacity(), 255);
    // Takes effect on the next frame without setting the opacity again. The child's own 255 is
    // scaled by the parent's 128 and comes out as 128, while its colour stays red.
    parent->setCascadeOpacityEnabled(true);
    frames(1);
    EXPECT_EQ(recorder.findByNode(parent)[0]->opacity(), 128);
    EXPECT_EQ(recorder.findByNode(child)[0]->opacity(), 128);
    EXPECT_EQ(recorder.findByNode(child)[0]->color(), eng::Color4B(255, 0, 0, 128));
}

}  // namespace

namespace {

// A screen that removes its moving parts when it leaves the running scene
// and builds fresh ones when it comes back, as the title screen does.
class Rebuilding : public eng::Layer {
public:
    // The balls are added after the base call, once the layer itself has entered, and must still
    // end up running with their actions.
    void onEnter() override {
        eng::Layer::onEnter();
        for (int tag = 700; tag < 703; ++tag) {
            // A ball that is still there is kept and not counted, so built grows only by balls
            // that were really made.
            if (getChildByTag(tag)) continue;
            eng::Node* ball = eng::Node::create();
            addChild(ball, 0, tag);
            ball->runAction(eng::MoveBy::create(8, eng::Vec2(0, -100)));
            ++built;
        }
    }
    // Looks the balls up by tag instead of walking the child list, which removeChild changes. They
    // are gone before the base class handles the exit.
    void onExit() override {
        for (int tag = 700; tag < 703; ++tag) {
            if (eng::Node* ball = getChildByTag(tag)) {
                ball->stopAllActions();
                removeChild(ball, true);
            }
        }
        eng::Layer::onExit();
    }
    int built = 0;
};

class SceneGraphLifecycle : public scene_test::SceneTest {};

TEST_F(SceneGraphLifecycle, ChildrenRemovedInOnExitAndAddedInOnEnterAreHandledOnce) {
    eng::Scene* title = startScene();
    auto* layer = eng::createAutoreleased<Rebuilding>();
    title->addChild(layer);
    EXPECT_EQ(layer->built, 3);
    EXPECT_EQ(layer->childrenCount(), 3u);
    for (eng::Node* c : layer->children()) EXPECT_TRUE(c->isRunning());
    director().pushScene(eng::Scene::create());
    frames(1);
    // The layer is still owned by the title scene waiting on the stack, so it can be inspected
    // while it is not running.
    EXPECT_EQ(layer->childrenCount(), 0u);
    EXPECT_FALSE(layer->isRunning());
    director().popScene();
    frames(1);
    // Three from the first entry and three from the second. Balls that had survived the exit would
    // be skipped by their tags and leave the count below 6.
    EXPECT_EQ(layer->built, 6);
    ASSERT_EQ(layer->childrenCount(), 3u);
    for (eng::Node* c : layer->children()) {
        EXPECT_TRUE(c->isRunning());
        EXPECT_EQ(c->numberOfRunningActions(), 1u);
    }
}

}  // namespace
