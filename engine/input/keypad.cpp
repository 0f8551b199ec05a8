/*
 * Delivers the back and menu keys to the registered delegates, newest first. A key goes to the
 * observer and then to dispatch, which walks a copy of the list. While dispatching_ is above zero,
 * additions and removals are queued in pending_ and replayed in call order once the outermost
 * dispatch ends.
 */
#include "engine/input/keypad.h"

#include <algorithm>

#include "engine/core/ref.h"

namespace eng {

namespace {

void retainDelegate(KeypadDelegate* d) {
    // KeypadDelegate does not derive from Ref, so the cast finds out whether there is a count to
    // change. A delegate without one must outlive its registration.
    if (auto* r = dynamic_cast<Ref*>(d)) r->retain();
}

void releaseDelegate(KeypadDelegate* d) {
    if (auto* r = dynamic_cast<Ref*>(d)) r->release();
}

}  // namespace

KeypadDispatcher::~KeypadDispatcher() = default;

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    if (dispatching_ > 0) {
        pending_.emplace_back(true, delegate);
        return;
    }
    if (isRegistered(delegate)) return;
    retainDelegate(delegate);
    delegates_.push_back({delegate, false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    if (dispatching_ > 0) {
        // The flag silences the delegate at once, while its entry and its reference stay until the
        // queued removal runs.
        for (Entry& e : delegates_)
            if (e.delegate == delegate) e.removed = true;
        pending_.emplace_back(false, delegate);
        return;
    }
    for (auto it = delegates_.begin(); it != delegates_.end(); ++it) {
        if (it->delegate == delegate) {
            // The entry goes before the release, which may run a destructor that calls back into
            // this dispatcher and must find the list already updated.
            delegates_.erase(it);
            releaseDelegate(delegate);
            return;
        }
    }
}

void KeypadDispatcher::removeAllDelegates() {
    if (dispatching_ > 0) {
        for (Entry& e : delegates_) {
            if (!e.removed) {
                e.removed = true;
                pending_.emplace_back(false, e.delegate);
            }
        }
        return;
    }
    // Emptying the list first means a destructor run by these releases finds nothing left to
    // unregister.
    std::vector<Entry> old;
    old.swap(delegates_);
    for (Entry& e : old) releaseDelegate(e.delegate);
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::any_of(delegates_.begin(), delegates_.end(),
                       [&](const Entry& e) { return e.delegate == delegate && !e.removed; });
}

std::size_t KeypadDispatcher::delegateCount() const {
    return static_cast<std::size_t>(
        std::count_if(delegates_.begin(), delegates_.end(), [](const Entry& e) { return !e.removed; }));
}

void KeypadDispatcher::applyPending() {
    auto todo = std::move(pending_);
    pending_.clear();
    // dispatching_ is zero here, so these calls change delegates_ directly instead of queueing
    // again.
    for (auto& [add, d] : todo) {
        if (add)
            addDelegate(d);
        else
            removeDelegate(d);
    }
}

void KeypadDispatcher::dispatch(bool back) {
    ++dispatching_;
    // The copy keeps the iteration valid, but its removed flags go stale, which is why the live
    // list is asked before each call.
    std::vector<Entry> snapshot = delegates_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        // Re-check: an earlier delegate may have removed this one.
        if (!isRegistered(it->delegate)) continue;
        retainDelegate(it->delegate);
        if (back)
            it->delegate->keyBackClicked();
        else
            it->delegate->keyMenuClicked();
        releaseDelegate(it->delegate);
    }
    --dispatching_;
    // A key sent from inside a delegate nests, and applying the queue there would drop references
    // the outer loop still relies on.
    if (dispatching_ == 0) applyPending();
}

void KeypadDispatcher::backClicked() {
    if (observer_) observer_(true);
    dispatch(true);
}

void KeypadDispatcher::menuClicked() {
    if (observer_) observer_(false);
    dispatch(false);
}

}  // namespace eng
