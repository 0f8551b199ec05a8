// The scene-graph node: a transform, children in draw order, actions and
// schedules, colour and opacity.
//
// Ownership: a parent retains its children.  removeChild(child, true) (and
// removeFromParentAndCleanup(true)) also stops the actions and schedules of
// the child and of its whole subtree; with false they are only paused (the
// node is no longer running) and resume if it is added again.
//
// Geometry, in points: position is where the anchor point lands in the
// parent; the anchor point is a fraction of the content size ((0, 0) is the
// lower left corner).  Plain nodes, layers and scenes anchor at (0, 0), so a
// layer's position is its lower left corner; sprites anchor at their centre
// (0.5, 0.5).  Rotation is in degrees, clockwise; scale and rotation turn
// about the anchor point.
//
// Draw order: children with z < 0, then the node itself, then children with
// z >= 0; equal z keep the order in which they were added (a reorder counts
// as a new addition).  Invisible nodes are skipped with their subtree.
//
// Colour and opacity live on every node; only the nodes that draw use them.
// With cascading switched on a node tints and fades its subtree too (labels
// and menus switch it on).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/render/renderer.h"

namespace eng {

class Action;
class Touch;

// What a node's visit hands down to its children.
struct DrawState {
    Renderer* renderer = nullptr;
    Affine transform;          // node space to world points
    bool clipped = false;      // an ancestor clips: draw only inside `clip`
    Rect clip;                 // in world points
    std::uint8_t opacity = 255;  // inherited opacity factor (255 = none)
    Color3B color = Color3B::white();  // inherited tint (white = none)
};

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    Node();
    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- transform -------------------------------------------------------
    // Every action that moves a node calls this, once per step.  A subclass
    // that overrides it adds `using Node::setPosition;` (or its base's) to
    // keep the (x, y) form visible.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& position() const { return position_; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& anchorPoint() const { return anchor_; }
    Vec2 anchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }

    virtual void setContentSize(const Size& size);
    const Size& contentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // The x scale (the common scale after setScale).
    float scale() const { return scaleX_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float rotation() const { return rotation_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

    // Opaque data for the game (not retained).
    void setUserData(void* data) { userData_ = data; }
    void* userData() const { return userData_; }

    // --- tree ------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // First child with that tag, or nullptr.
    Node* getChildByTag(int tag) const;
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // Moves a child to a new z-order (it goes last among its new equals).
    virtual void reorderChild(Node* child, int zOrder);
    void setZOrder(int zOrder);
    int zOrder() const { return zOrder_; }
    // Children in draw order.
    const std::vector<Node*>& children() const { return children_; }
    std::size_t childrenCount() const { return children_.size(); }
    Node* parent() const { return parent_; }

    // --- life in the running scene -----------------------------------------
    // Called when the node (or an ancestor) joins the running scene; resumes
    // its actions and schedules, then enters the children.  Overrides call
    // the base.
    virtual void onEnter();
    // Called when the node leaves the running scene: children first, then
    // its actions and schedules are paused.  Overrides call the base.
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops every action and schedule of the node and of its subtree.
    virtual void cleanup();
    // The window changed size (Director::resize): a node laid out for the
    // window lays itself out again for `window` (points).  The base passes
    // it on to the children; an override that rebuilds its subtree need not.
    // A node may replace itself in its parent from here: siblings the
    // notice has not reached yet still get it, a node added meanwhile
    // (built for the new size already) does not.
    virtual void onWindowResized(const Size& window);

    // --- geometry helpers --------------------------------------------------
    // Virtual so that a node may draw its subtree through a further view
    // transform (a screen shown scaled to the window).
    virtual Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    // The rectangle (0, 0, content size) in the parent's space (axis aligned).
    Rect boundingBox() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The touch location in this node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- actions -------------------------------------------------------------
    // Starts an action on this node (it captures its start values now); a
    // null action is ignored.  Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    // --- schedules -----------------------------------------------------------
    // Calls update(dt) every frame while the node is running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // Calls `callback` every `interval` seconds (0 = every frame) while the
    // node is running; the argument is the time since the last call.  The
    // same key again replaces the interval and callback.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    // Calls `callback` once after `delay` seconds.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- colour and opacity --------------------------------------------------
    virtual void setColor(const Color3B& color);
    const Color3B& color() const { return color_; }
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t opacity() const { return opacity_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- clipping ------------------------------------------------------------
    // Children are drawn only inside this node's bounding box (in world
    // space, intersected with any outer clip).  The node itself is not clipped.
    void setClipsChildren(bool on) { clipsChildren_ = on; }
    bool clipsChildren() const { return clipsChildren_; }

    // --- drawing -------------------------------------------------------------
    // Visits the subtree in draw order.  `parent` is the state of the parent.
    virtual void visit(const DrawState& parent);
    // Submits this node's own quads; `state` holds its world transform and
    // the inherited colour and opacity (effectiveOpacity / effectiveColor
    // combine them with the node's own).  Plain nodes draw nothing.  Drawing
    // must not change the tree.
    virtual void draw(const DrawState& state) { (void)state; }

    // Order of arrival among siblings (for stable z ties).
    std::uint64_t orderOfArrival() const { return arrival_; }

protected:
    // Makes room for n children up front (a container that knows how many
    // it will hold).
    void reserveChildren(std::size_t n) { children_.reserve(n); }
    // Opacity and colour this node draws with, given the inherited state.
    std::uint8_t effectiveOpacity(const DrawState& state) const;
    Color3B effectiveColor(const DrawState& state) const;

private:
    friend struct NodeAccess;
    friend class ActionManager;
    friend class Scheduler;
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    int tag_ = kInvalidTag;
    int zOrder_ = 0;
    std::uint64_t arrival_ = 0;
    void* userData_ = nullptr;

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    // The small members together, so a play's tens of thousands of nodes
    // take no room for padding.
    bool visible_ = true;
    bool running_ = false;
    bool clipsChildren_ = false;
    // Set by the action manager and the scheduler when they first take the
    // node (through its own methods or directly): only then can they hold
    // anything of it.  Entering, leaving and freeing tens of thousands of
    // plain sprites skip them.
    bool inServices_ = false;

    Color3B color_ = Color3B::white();
    std::uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
};

}  // namespace eng
