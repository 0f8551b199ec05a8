/*
 * Turns the platform's finger events into calls on prioritised handlers. Each entry point tells
 * the observer, updates touches_ and passes a copy of the touch to dispatch, which offers a new
 * touch to the handlers in order and sends later phases only to those that claimed it. While
 * dispatching_ is above zero, registration changes wait in pending_, and removed handlers are
 * flagged so they are skipped at once. The queue is applied when the outermost dispatch ends.
 */
#include "engine/input/touch.h"

#include <algorithm>

#include "engine/core/ref.h"

namespace eng {

namespace {

void retainDelegate(TargetedTouchDelegate* d) {
    // Only delegates that also derive from Ref have a count to change; the others must stay alive
    // for as long as they are registered.
    if (auto* r = dynamic_cast<Ref*>(d)) r->retain();
}

void releaseDelegate(TargetedTouchDelegate* d) {
    if (auto* r = dynamic_cast<Ref*>(d)) r->release();
}

}  // namespace

TouchDispatcher::~TouchDispatcher() {
    // Objects may already be gone at process exit; only forget them.
    for (Handler* h : handlers_) delete h;
    handlers_.clear();
}

// Passes over flagged entries, so a delegate removed during an event already counts as
// unregistered before its entry is erased.
TouchDispatcher::Handler* TouchDispatcher::find(const TargetedTouchDelegate* delegate) {
    for (Handler* h : handlers_)
        if (h->delegate == delegate && !h->removed) return h;
    return nullptr;
}

const TouchDispatcher::Handler* TouchDispatcher::find(const TargetedTouchDelegate* delegate) const {
    for (const Handler* h : handlers_)
        if (h->delegate == delegate && !h->removed) return h;
    return nullptr;
}

// Keeps handlers_ sorted as it inserts. With priorities 0, 5, 5 in the list, a new 5 goes to index
// 1, ahead of both older fives, and so does a 3. A delegate that is already registered is left as
// it is, priority included.
void TouchDispatcher::insertHandler(TargetedTouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate || find(delegate)) return;
    auto* h = new Handler;
    h->delegate = delegate;
    h->priority = priority;
    h->swallows = swallows;
    h->order = nextOrder_++;
    retainDelegate(delegate);
    // Before the first handler of a greater priority or of the same priority:
    // the newest of equals comes first.
    auto pos = std::find_if(handlers_.begin(), handlers_.end(),
                            [&](const Handler* o) { return o->priority >= priority; });
    handlers_.insert(pos, h);
}

// Matches flagged entries too, unlike find, because a removal queued during an event has already
// set the flag.
void TouchDispatcher::eraseHandler(TargetedTouchDelegate* delegate) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if ((*it)->delegate == delegate) {
            Handler* h = *it;
            handlers_.erase(it);
            delete h;
            // The release comes last, since it may destroy the delegate, whose destructor may call
            // back into this dispatcher.
            releaseDelegate(delegate);
            return;
        }
    }
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    if (dispatching_ > 0) {
        pending_.push_back({true, delegate, priority, swallowsTouches});
        return;
    }
    insertHandler(delegate, priority, swallowsTouches);
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    if (!delegate) return;
    if (dispatching_ > 0) {
        // Silence it at once; the entry goes once the event is done.  A
        // pending addition of the same delegate is cancelled too.
        if (Handler* h = find(delegate)) h->removed = true;
        pending_.push_back({false, delegate, 0, false});
        return;
    }
    eraseHandler(delegate);
}

void TouchDispatcher::removeAllDelegates() {
    if (dispatching_ > 0) {
        for (Handler* h : handlers_) {
            if (!h->removed) {
                h->removed = true;
                pending_.push_back({false, h->delegate, 0, false});
            }
        }
        for (Pending& p : pending_)
            if (p.add) p.add = false;  // turned into a no-op removal
        return;
    }
    // Taking the list away first lets a destructor run by these releases call removeDelegate and
    // find nothing to erase.
    std::vector<Handler*> old;
    old.swap(handlers_);
    for (Handler* h : old) {
        releaseDelegate(h->delegate);
        delete h;
    }
}

// Works by removing and adding again, so the new Handler starts without claims and touches held
// until then no longer reach the delegate. During an event both steps are queued, and the new
// priority applies from the next one.
void TouchDispatcher::setPriority(TargetedTouchDelegate* delegate, int priority) {
    Handler* h = find(delegate);
    if (!h) return;
    // Read now, because removeDelegate may free the Handler.
    bool swallows = h->swallows;
    // Keep the delegate alive across the re-registration.
    retainDelegate(delegate);
    removeDelegate(delegate);
    addTargetedDelegate(delegate, priority, swallows);
    releaseDelegate(delegate);
}

bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const { return find(delegate) != nullptr; }

// Zero is also a valid priority; isRegistered tells the two cases apart.
int TouchDispatcher::priorityOf(const TargetedTouchDelegate* delegate) const {
    const Handler* h = find(delegate);
    return h ? h->priority : 0;
}

std::size_t TouchDispatcher::delegateCount() const {
    std::size_t n = 0;
    for (const Handler* h : handlers_)
        if (!h->removed) ++n;
    return n;
}

// Replays in call order: an addition followed by a removal leaves the delegate out, while a
// removal followed by an addition registers it afresh at its new place.
void TouchDispatcher::applyPending() {
    std::vector<Pending> todo;
    todo.swap(pending_);
    for (const Pending& p : todo) {
        if (p.add)
            insertHandler(p.delegate, p.priority, p.swallows);
        else
            eraseHandler(p.delegate);
    }
}

void TouchDispatcher::dispatch(Phase phase, Touch& touch) {
    if (!enabled_) return;
    ++dispatching_;
    // Handlers added during this event are not in the snapshot; removed ones
    // are flagged and skipped.  The Handler objects stay allocated until
    // applyPending, which runs only when no dispatch is active.
    std::vector<Handler*> snapshot = handlers_;
    for (Handler* h : snapshot) {
        if (h->removed) continue;
        if (phase == Phase::Began) {
            // Keep the delegate alive while it handles the event even if it
            // removes itself (and its node) from inside.
            retainDelegate(h->delegate);
            bool claimed = h->delegate->touchBegan(&touch);
            releaseDelegate(h->delegate);
            // A handler that removed itself inside touchBegan records no claim, yet if it
            // swallows, its true still ends the search, so the touch does not fall through to the
            // handlers behind it.
            if (claimed && !h->removed) {
                h->claimed.push_back(touch.id());
                if (h->swallows) break;
            } else if (claimed && h->swallows) {
                break;
            }
        } else {
            auto it = std::find(h->claimed.begin(), h->claimed.end(), touch.id());
            if (it == h->claimed.end()) continue;
            // The claim goes before the callback, which may deliver further touches and change
            // this vector, leaving the iterator invalid.
            if (phase == Phase::Ended || phase == Phase::Cancelled) h->claimed.erase(it);
            retainDelegate(h->delegate);
            if (phase == Phase::Moved)
                h->delegate->touchMoved(&touch);
            else if (phase == Phase::Ended)
                h->delegate->touchEnded(&touch);
            else
                h->delegate->touchCancelled(&touch);
            releaseDelegate(h->delegate);
            // The search for a claimer stopped at this handler when the touch began, so it stops
            // here for the later phases as well.
            if (h->swallows) break;
        }
    }
    --dispatching_;
    // A nested dispatch leaves the queue alone, because the outer loop's snapshot still points at
    // Handler objects that applying it could delete.
    if (dispatching_ == 0) applyPending();
}

Touch* TouchDispatcher::activeTouch(int id) {
    for (Touch& t : touches_)
        if (t.id() == id) return &t;
    return nullptr;
}

void TouchDispatcher::dropTouch(int id) {
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id() == id; }),
                   touches_.end());
}

void TouchDispatcher::touchDown(int id, Vec2 location) {
    if (observer_) observer_(0, id, location);
    // Cancelling drops the old entry, so touches_ holds at most one touch per id and the new one
    // gets its own start location.
    if (activeTouch(id)) touchCancel(id, location);
    touches_.emplace_back(id, location);
    // Delegates get a copy because one that delivers another touch from its callback may make
    // touches_ reallocate.
    Touch copy = touches_.back();
    dispatch(Phase::Began, copy);
}

void TouchDispatcher::touchMove(int id, Vec2 location) {
    if (observer_) observer_(1, id, location);
    Touch* t = activeTouch(id);
    if (!t) return;
    t->moveTo(location);
    Touch copy = *t;
    dispatch(Phase::Moved, copy);
}

void TouchDispatcher::touchUp(int id, Vec2 location) {
    if (observer_) observer_(2, id, location);
    Touch* t = activeTouch(id);
    if (!t) return;
    // The final position counts as one more move: after a move to x 14, an up at x 15 reports 14
    // as the previous location.
    t->moveTo(location);
    Touch copy = *t;
    // Dropped before dispatch, so a delegate that asks for the active count in touchEnded no
    // longer sees this finger, and the id is free for a new down. The pointer t is invalid from
    // here on.
    dropTouch(id);
    dispatch(Phase::Ended, copy);
}

void TouchDispatcher::touchCancel(int id, Vec2 location) {
    if (observer_) observer_(3, id, location);
    Touch* t = activeTouch(id);
    if (!t) return;
    t->moveTo(location);
    Touch copy = *t;
    dropTouch(id);
    dispatch(Phase::Cancelled, copy);
}

}  // namespace eng
