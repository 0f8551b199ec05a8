// Touches and the targeted touch dispatcher.
//
// Locations are in points with the origin at the lower left of the window
// (y up), the scene graph's own coordinates; a platform converts its window
// coordinates before delivering.
//
// Dispatch contract (the game's screens rely on every line of it):
//  - handlers are asked in priority order, lower first; among equal
//    priorities the handler registered last is asked first, so an overlay
//    that registers after the layer under it is served before it;
//  - a handler claims a touch by returning true from touchBegan; the moves,
//    the end and the cancel of that touch then go only to its claimers;
//  - a claimer that swallows ends the search for that touch;
//  - handlers added or removed while an event is dispatched take effect once
//    that event is done, except that a removed handler gets no further call
//    at all, not even later in the same event;
//  - a handler that derives from Ref is retained while registered, so
//    removing a node from inside its own touch handler is safe.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/geometry.h"

namespace eng {

class Touch {
public:
    Touch() = default;
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}

    int id() const { return id_; }
    Vec2 location() const { return location_; }
    Vec2 previousLocation() const { return previous_; }
    Vec2 startLocation() const { return start_; }
    // Location minus previous location.
    Vec2 delta() const { return location_ - previous_; }

    // Moves the touch: the old location becomes the previous one.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

// The Touch handed to a delegate is valid for the duration of the call only.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    // True claims the touch: its moves and its end come here.
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch* touch) { (void)touch; }
    virtual void touchEnded(Touch* touch) { (void)touch; }
    virtual void touchCancelled(Touch* touch) { (void)touch; }
};

class TouchDispatcher {
public:
    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registers a handler; a handler already registered keeps its place.
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    // Unregisters; the handler gets no further call, even for a touch it holds.
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeAllDelegates();
    // Changes the priority of a registered handler (it then counts as
    // registered last among its new equals).
    void setPriority(TargetedTouchDelegate* delegate, int priority);
    bool isRegistered(const TargetedTouchDelegate* delegate) const;
    // Priority of a registered handler, or 0 when unregistered.
    int priorityOf(const TargetedTouchDelegate* delegate) const;
    std::size_t delegateCount() const;

    // Switches dispatching off (touches are dropped) or on.
    void setDispatchEvents(bool on) { enabled_ = on; }
    bool isDispatchingEvents() const { return enabled_; }

    // Entry points for the platform: one finger per id.  A down for an id
    // that is already down first cancels the old touch; a move, up or cancel
    // for an unknown id is ignored.
    void touchDown(int id, Vec2 location);
    void touchMove(int id, Vec2 location);
    void touchUp(int id, Vec2 location);
    void touchCancel(int id, Vec2 location);
    // Fingers currently down.
    std::size_t activeTouchCount() const { return touches_.size(); }

    // Told of every touch the platform hands in, before it is dispatched
    // (a session recorder); phase 0 down, 1 move, 2 up, 3 cancel.
    using Observer = std::function<void(int phase, int id, Vec2 location)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    struct Handler {
        TargetedTouchDelegate* delegate = nullptr;
        int priority = 0;
        bool swallows = true;
        std::uint64_t order = 0;  // registration order; later = asked first on ties
        bool removed = false;
        std::vector<int> claimed;  // ids of the touches it holds
    };
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Pending {
        bool add;
        TargetedTouchDelegate* delegate;
        int priority;
        bool swallows;
    };
    struct ActiveTouch {
        Touch touch;
    };

    void dispatch(Phase phase, Touch& touch);
    void applyPending();
    void insertHandler(TargetedTouchDelegate* delegate, int priority, bool swallows);
    void eraseHandler(TargetedTouchDelegate* delegate);
    Handler* find(const TargetedTouchDelegate* delegate);
    const Handler* find(const TargetedTouchDelegate* delegate) const;
    Touch* activeTouch(int id);
    void dropTouch(int id);

    std::vector<Handler*> handlers_;  // sorted: priority asc, order desc
    std::vector<Pending> pending_;
    std::vector<Touch> touches_;
    std::uint64_t nextOrder_ = 1;
    Observer observer_;
    int dispatching_ = 0;
    bool enabled_ = true;
};

}  // namespace eng
