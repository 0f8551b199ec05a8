#include "engine/scene/scheduler.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace eng {

namespace {
// Accumulated float frame times land a hair under a whole interval (60 steps
// of 1/60 s sum to 0.99999994); within this slack the interval counts as
// reached, so a 1-second clock fires on the 60th frame.
constexpr double kSlack = 1e-5;
}  // namespace

Scheduler::Entry* Scheduler::find(const Node* target, const std::string& key, bool isUpdate) {
    for (Entry* e : entries_)
        if (!e->removed && e->target == target && e->isUpdate == isUpdate && (isUpdate || e->key == key)) return e;
    return nullptr;
}

const Scheduler::Entry* Scheduler::find(const Node* target, const std::string& key, bool isUpdate) const {
    for (const Entry* e : entries_)
        if (!e->removed && e->target == target && e->isUpdate == isUpdate && (isUpdate || e->key == key)) return e;
    return nullptr;
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (!target || find(target, "", true)) return;
    target->inServices_ = true;  // the node tells us when it leaves or goes
    auto* e = new Entry;
    e->target = target;
    e->isUpdate = true;
    e->paused = paused;
    entries_.push_back(e);
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (Entry* e = find(target, "", true)) {
        e->removed = true;
        dirty_ = true;
    }
    if (updating_ == 0) compact();
}

bool Scheduler::isUpdateScheduled(const Node* target) const { return find(target, "", true) != nullptr; }

void Scheduler::schedule(Node* target, const std::string& key, Callback callback, float interval, bool paused,
                         unsigned repeat) {
    if (!target || !callback) return;
    if (interval < 0) interval = 0;
    if (Entry* e = find(target, key, false)) {
        e->callback = std::move(callback);
        e->interval = interval;
        e->repeat = repeat;
        e->fired = 0;
        return;
    }
    target->inServices_ = true;
    auto* e = new Entry;
    e->target = target;
    e->key = key;
    e->callback = std::move(callback);
    e->interval = interval;
    e->repeat = repeat;
    e->paused = paused;
    entries_.push_back(e);
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Entry* e = find(target, key, false)) {
        e->removed = true;
        dirty_ = true;
    }
    if (updating_ == 0) compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return find(target, key, false) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (Entry* e : entries_) {
        if (e->target == target && !e->removed) {
            e->removed = true;
            dirty_ = true;
        }
    }
    if (updating_ == 0) compact();
}

void Scheduler::pauseTarget(Node* target) {
    for (Entry* e : entries_)
        if (e->target == target) e->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (Entry* e : entries_)
        if (e->target == target) e->paused = false;
}

bool Scheduler::isTargetPaused(const Node* target) const {
    for (const Entry* e : entries_)
        if (e->target == target && !e->removed) return e->paused;
    return false;
}

void Scheduler::unscheduleAll() {
    for (Entry* e : entries_) e->removed = true;
    dirty_ = true;
    if (updating_ == 0) compact();
}

std::size_t Scheduler::entryCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry* e) { return !e->removed; }));
}

void Scheduler::compact() {
    if (!dirty_) return;
    std::vector<Entry*> dead;
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry* e) { return !e->removed; });
    dead.assign(keep, entries_.end());
    entries_.erase(keep, entries_.end());
    dirty_ = false;
    // Destroying a callback may free what it captured, down to nodes whose
    // destructors unschedule here again: hold compaction until done.
    ++updating_;
    for (Entry* e : dead) delete e;
    --updating_;
    if (updating_ == 0 && dirty_) compact();
}

void Scheduler::update(float dt) {
    ++updating_;
    // Entries added during this update are not run until the next frame.
    const std::size_t count = entries_.size();
    for (int pass = 0; pass < 2; ++pass) {
        const bool updates = pass == 0;
        for (std::size_t i = 0; i < count; ++i) {
            Entry* e = entries_[i];
            if (e->removed || e->paused || e->isUpdate != updates) continue;
            RefPtr<Node> guard(e->target);
            if (updates) {
                e->target->update(dt);
                continue;
            }
            e->elapsed += dt;
            if (e->elapsed + kSlack < e->interval) continue;
            float since = static_cast<float>(e->elapsed);
            // Carry the time beyond the interval, but never a whole period:
            // a long frame fires once, not in a burst.
            double rest = e->interval > 0 ? e->elapsed - e->interval : 0;
            if (rest < 0 || rest >= e->interval) rest = 0;
            e->elapsed = rest;
            ++e->fired;
            if (e->repeat != 0 && e->fired >= e->repeat) {
                e->removed = true;
                dirty_ = true;
            }
            // Copy: the callback may replace or remove its own entry.
            Callback cb = e->callback;
            cb(since);
        }
    }
    --updating_;
    if (updating_ == 0) compact();
}

}  // namespace eng
