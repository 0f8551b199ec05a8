// The back key (and the menu key) of phones; Escape on desktops.
//
// Every registered delegate hears the key, the one registered last first.
// Screens register on enter and unregister on exit, so in practice the
// delegates are the layers of the running scene.  Registrations changed while
// the key is dispatched take effect once that dispatch is done (a removed
// delegate is not called again).  Delegates deriving from Ref are retained
// while registered.
#pragma once

#include <functional>

#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;
    std::size_t delegateCount() const;

    // Platform entry points.
    void backClicked();
    void menuClicked();
    // Told of every key the platform hands in (a session recorder).
    void setObserver(std::function<void(bool back)> observer) { observer_ = std::move(observer); }

private:
    struct Entry {
        KeypadDelegate* delegate;
        bool removed;
    };
    void dispatch(bool back);
    void applyPending();

    std::vector<Entry> delegates_;  // registration order
    std::function<void(bool back)> observer_;
    std::vector<std::pair<bool, KeypadDelegate*>> pending_;
    int dispatching_ = 0;
};

}  // namespace eng
