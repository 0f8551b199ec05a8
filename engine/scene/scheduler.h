// Per-frame updates and timed callbacks of nodes.
//
// Contract:
//  - each frame, per-frame updates run first (in registration order), then
//    timed callbacks (in registration order);
//  - a timed callback fires once in the frame in which its accumulated time
//    reaches the interval (interval 0 = every frame); the time beyond the
//    interval is carried to the next period, so a 1-second clock fires every
//    60th frame at 60 frames a second;
//  - callbacks scheduled or unscheduled during an update are safe: new ones
//    run from the next frame, removed ones are not called again;
//  - a node's entries are paused while the node is not running and resume
//    when it enters the running scene again;
//  - the node is retained while its callback runs, so a callback may remove
//    its own node.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Per-frame update: calls target->update(dt).  Once per target.
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // repeat: how many times it fires (0 = until unscheduled).  The same
    // target and key again replaces interval, repeat and callback.
    void schedule(Node* target, const std::string& key, Callback callback, float interval, bool paused,
                  unsigned repeat = 0);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;

    // Everything of one target.
    void unscheduleAllForTarget(Node* target);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void unscheduleAll();
    void update(float dt);
    // Live entries (updates and timers).
    std::size_t entryCount() const;

private:
    struct Entry {
        Node* target = nullptr;
        std::string key;  // "" for the per-frame update
        bool isUpdate = false;
        Callback callback;
        float interval = 0;
        double elapsed = 0;
        unsigned repeat = 0;  // 0 = forever
        unsigned fired = 0;
        bool paused = false;
        bool removed = false;
    };
    Entry* find(const Node* target, const std::string& key, bool isUpdate);
    const Entry* find(const Node* target, const std::string& key, bool isUpdate) const;
    void compact();

    std::vector<Entry*> entries_;  // registration order
    int updating_ = 0;
    bool dirty_ = false;
};

}  // namespace eng
