#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/scene/action_manager.h"
#include "engine/scene/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"

namespace eng {

namespace {

// Siblings get increasing arrival numbers; one counter for the process keeps
// them unique across reparenting.
std::uint64_t nextArrival() {
    // Counting starts at 1, which leaves 0, the initial arrival_, to a node that was never
    // inserted.
    static std::uint64_t counter = 0;
    return ++counter;
}

// Rectangles that do not overlap give an empty one, not a negative size: x ranges 0 to 10 and 20
// to 30 give x0 = 20 and x1 = 10, so x1 is raised to 20 and the width is 0.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX());
    float y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX());
    float y1 = std::min(a.maxY(), b.maxY());
    if (x1 < x0) x1 = x0;
    if (y1 < y0) y1 = y0;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

Node::Node() = default;

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // Whatever still refers to this node in the engine's services forgets it.
    if (inServices_) {
        Director& d = Director::instance();
        d.actionManager().removeAllActionsFromTarget(this);
        d.scheduler().unscheduleAllForTarget(this);
    }
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

// The setters only store values. No matrix is cached, so a change shows in the next transform that
// is computed, with nothing to invalidate.
void Node::setPosition(const Vec2& position) { position_ = position; }
void Node::setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }
void Node::setContentSize(const Size& size) { contentSize_ = size; }
void Node::setScale(float scale) { scaleX_ = scaleY_ = scale; }
void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setVisible(bool visible) { visible_ = visible; }
void Node::setColor(const Color3B& color) { color_ = color; }
void Node::setOpacity(std::uint8_t opacity) { opacity_ = opacity; }

// --- tree -------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }

// The child must be detached from any former parent first. The given tag overwrites the child's
// own; the shorter overloads pass the current one to keep it.
void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("addChild: the node already has a parent; ignored");
        return;
    }
    // Starting at this node also catches adding a node to itself. A cycle would make the parent
    // walks, such as the one in nodeToWorldTransform, run forever.
    for (const Node* p = this; p; p = p->parent_) {
        if (p == child) {
            log("addChild: a node cannot be added under itself; ignored");
            return;
        }
    }
    // This reference is given back in detachChild or in the parent's destructor.
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, zOrder);
    // Entering comes last so that onEnter already finds the parent and the place among the
    // siblings. If this node is not running, the child enters later, with it.
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->arrival_ = nextArrival();
    // After every sibling of lower or equal z: ties keep arrival order.  A
    // new child usually goes last or just before a few siblings drawn on
    // top (a play adds thousands of arrows under its hero), so the place is
    // looked for from the end first: a search over the whole list would
    // read siblings all over the heap for each one added.
    auto pos = children_.end();
    constexpr int kNearTheEnd = 8;
    for (int i = 0; i < kNearTheEnd && pos != children_.begin() && zOrder < (*(pos - 1))->zOrder_; ++i) --pos;
    if (pos != children_.begin() && zOrder < (*(pos - 1))->zOrder_)
        pos = std::upper_bound(children_.begin(), pos, zOrder, [](int z, const Node* n) { return z < n->zOrder_; });
    children_.insert(pos, child);
}

// Looks at direct children only. They are in draw order, so among equal tags the lowest z wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Keep the child alive until it has left completely.
    RefPtr<Node> guard(child);
    // The child exits and is cleaned up while still attached, so its overrides can still reach the
    // parent.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit overrides may have changed the children: look again.
    it = std::find(children_.begin(), children_.end(), child);
    // If an onExit override has already removed the child, its reference was released there;
    // releasing it again would unbalance the count.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // The list is read afresh on each pass because onExit may change it. This goes straight to
    // detachChild, so an override of removeChild is not called.
    while (!children_.empty()) {
        Node* child = children_.back();
        detachChild(child, cleanup);
    }
}

// The parent may hold the last reference, so this node may be gone when the call returns.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Erased before its z changes, so the list stays sorted for the search in insertChild. The
    // child neither exits nor enters, and its reference is kept. Reordering A to 0 in A, B, C, all
    // at z 0, gives B, C, A.
    children_.erase(it);
    insertChild(child, zOrder);
}

void Node::setZOrder(int zOrder) {
    if (parent_)
        parent_->reorderChild(this, zOrder);
    else
        zOrder_ = zOrder;
}

// --- life in the running scene ---------------------------------------------------

void Node::onEnter() {
    running_ = true;
    if (inServices_) resumeSchedulerAndActions();
    // Children may add or remove siblings while entering.
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onWindowResized(const Size& window) {
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot)
        if (child->parent_ == this) child->onWindowResized(window);
}

void Node::onExit() {
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot)
        if (child->parent_ == this && child->running_) child->onExit();
    if (inServices_) pauseSchedulerAndActions();
    running_ = false;
}

void Node::cleanup() {
    if (inServices_) {
        stopAllActions();
        unscheduleAllSelectors();
    }
    std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
    for (auto& child : snapshot) child->cleanup();
}

// --- geometry -----------------------------------------------------------------

Affine Node::nodeToParentTransform() const {
    // Scale, then rotate clockwise, about the anchor point; then move the
    // anchor point to the position.
    float rad = rotation_ * 3.14159265358979323846f / 180.0f;
    float c = 1, s = 0;
    if (rotation_ != 0) {
        c = std::cos(rad);
        s = std::sin(rad);
        // Quarter turns exactly, so rotated tiles line up on whole points.
        float q = rotation_ / 90.0f;
        if (q == std::floor(q)) {
            // Brings negative and large turns into 0 to 3. For -90 degrees q is -1, which gives 3,
            // so c = 0 and s = -1. The outer fmod turns a 4 back into 0.
            int k = static_cast<int>(std::fmod(std::fmod(q, 4.0f) + 4.0f, 4.0f));
            const float cs[4] = {1, 0, -1, 0};
            const float sn[4] = {0, 1, 0, -1};
            c = cs[k];
            s = sn[k];
        }
    }
    Affine t;
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    Vec2 ap = anchorPointInPoints();
    // Chosen so that the anchor point lands on the position. Unrotated and unscaled, a 40 by 20
    // node anchored at (0.5, 0.5) with position (100, 50) gets tx = 80 and ty = 40.
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor's transform is applied after those below it. The call is virtual, so an
    // ancestor's override counts here too.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

Affine Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->location()) : Vec2();
}

// --- actions -------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("runAction: null action ignored");
        return nullptr;
    }
    // On a node that is not running the action starts paused and waits for onEnter to resume it.
    Director::instance().actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::instance().actionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (action && action->target() == this) Director::instance().actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { Director::instance().actionManager().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return Director::instance().actionManager().getActionByTag(tag, this); }

std::size_t Node::numberOfRunningActions() const {
    return Director::instance().actionManager().numberOfRunningActionsInTarget(this);
}

// --- schedules -------------------------------------------------------------------

void Node::scheduleUpdate() { Director::instance().scheduler().scheduleUpdate(this, !running_); }

void Node::unscheduleUpdate() { Director::instance().scheduler().unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::instance().scheduler().schedule(this, key, std::move(callback), interval, !running_);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // The final 1 is the repeat count. Keys are shared with schedule, so reusing one replaces that
    // timer instead of adding a second.
    Director::instance().scheduler().schedule(this, key, std::move(callback), delay, !running_, 1);
}

void Node::unschedule(const std::string& key) { Director::instance().scheduler().unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const { return Director::instance().scheduler().isScheduled(this, key); }

void Node::unscheduleAllSelectors() { Director::instance().scheduler().unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    Director& d = Director::instance();
    // A paused timer keeps the time it has gathered and goes on from there when resumed.
    d.scheduler().pauseTarget(this);
    d.actionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Director& d = Director::instance();
    // Resumes everything the node has, so a pause made by hand ends when the node next enters.
    d.scheduler().resumeTarget(this);
    d.actionManager().resumeTarget(this);
}

// --- drawing ---------------------------------------------------------------------

std::uint8_t Node::effectiveOpacity(const DrawState& state) const {
    // Adding 127 rounds to the nearest value: 100 and 129 give 13027 / 255 = 51, where plain
    // division would give 50. A factor of 255 changes nothing.
    return static_cast<std::uint8_t>((static_cast<unsigned>(opacity_) * state.opacity + 127) / 255);
}

Color3B Node::effectiveColor(const DrawState& state) const {
    auto mul = [](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
    };
    return {mul(color_.r, state.color.r), mul(color_.g, state.color.g), mul(color_.b, state.color.b)};
}

void Node::visit(const DrawState& parent) {
    if (!visible_) return;
    DrawState self = parent;
    self.transform = parent.transform.concat(nodeToParentTransform());
    if (children_.empty()) {  // most nodes of a big stage: nothing to hand down
        draw(self);
        return;
    }

    DrawState forChildren = self;
    if (cascadeOpacity_) forChildren.opacity = effectiveOpacity(parent);
    if (cascadeColor_) forChildren.color = effectiveColor(parent);
    if (clipsChildren_) {
        Rect box = self.transform.applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
        forChildren.clip = parent.clipped ? intersect(parent.clip, box) : box;
        forChildren.clipped = true;
    }

    std::size_t i = 0;
    const std::size_t n = children_.size();
    for (; i < n && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(forChildren);
    draw(self);
    for (; i < n; ++i) children_[i]->visit(forChildren);
}

}  // namespace eng
