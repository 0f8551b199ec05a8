#include "engine/scene/action_manager.h"

#include <algorithm>

#include "engine/scene/actions.h"
#include "engine/scene/node.h"

namespace eng {

ActionManager::~ActionManager() {
    // Process exit: the actions may outlive their nodes no longer; just drop them.
    for (Element* e : elements_) {
        for (Action* a : e->actions)
            if (a) a->release();
        delete e;
    }
}

ActionManager::Element* ActionManager::find(const Node* target) {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

// Takes the element out of index_ at once but leaves it in elements_ for compact() to delete. An
// addAction for the same node in between therefore gets a fresh Element. The target serves only as
// a map key here, so the node need not be alive.
void ActionManager::retire(Element* e) {
    if (e->removed) return;
    e->removed = true;
    dirty_ = true;
    auto it = index_.find(e->target);
    if (it != index_.end() && it->second == e) index_.erase(it);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->target()) {
        // Already running somewhere: take it over cleanly.
        removeAction(action);
    }
    Element* e = find(target);
    if (!e) {
        target->inServices_ = true;  // the node tells us when it leaves or goes
        e = new Element;
        e->target = target;
        e->paused = paused;
        elements_.push_back(e);
        index_[target] = e;
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

// Removal can free actions and, through them, nodes whose destructors come
// back here; `updating_` defers compaction until the outermost call is done,
// so no vector changes shape under a loop.
void ActionManager::removeAction(Action* action) {
    if (!action) return;
    ++updating_;
    for (Element* e : elements_) {
        bool found = false;
        for (Action*& a : e->actions) {
            if (a == action) {
                a = nullptr;
                dirty_ = true;
                found = true;
                break;
            }
        }
        if (found) {
            // The slot is already null here, so a nested removal cannot find the action and
            // release it twice. The break after it matters too: stop() or release() may add to
            // elements_, and the loop's iterator must not be used after that.
            action->stop();
            action->release();
            break;
        }
    }
    --updating_;
    if (updating_ == 0) compact();
}

// Removes only the first action with this tag; later ones with the same tag keep running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    Action* action = nullptr;
    for (Action*& a : e->actions) {
        if (a && a->tag() == tag) {
            action = a;
            a = nullptr;
            dirty_ = true;
            break;
        }
    }
    if (!action) return;
    ++updating_;
    action->stop();
    action->release();
    --updating_;
    if (updating_ == 0) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    // Retiring comes before any stop(), so actions that a call-back adds to this node land in a
    // new Element and survive this call.
    retire(e);
    std::vector<Action*> taken;
    for (Action*& a : e->actions) {
        if (a) taken.push_back(a);
        a = nullptr;
    }
    ++updating_;
    for (Action* a : taken) {
        a->stop();
        a->release();
    }
    --updating_;
    if (updating_ == 0) compact();
}

void ActionManager::removeAllActions() {
    ++updating_;
    // The size is read again on each pass, so elements added by call-backs are emptied as well.
    // The raised updating_ keeps the nested calls from compacting, which would shift the elements
    // under i.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        Element* e = elements_[i];
        if (!e->removed) removeAllActionsFromTarget(e->target);
    }
    --updating_;
    if (updating_ == 0) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->tag() == tag) return a;
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = find(target);
    if (!e) return 0;
    // Cleared slots are null and do not count; actions of a paused target do.
    return static_cast<std::size_t>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

std::size_t ActionManager::targetCount() const { return index_.size(); }

void ActionManager::compact() {
    if (!dirty_) return;
    for (Element* e : elements_) {
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (e->actions.empty()) retire(e);
    }
    // A partition keeps the removed pointers at the tail so they can be deleted, and the stable
    // form keeps the stepping order: A, B (removed), C becomes A, C, then B.
    auto keep = std::stable_partition(elements_.begin(), elements_.end(), [](const Element* e) { return !e->removed; });
    for (auto it = keep; it != elements_.end(); ++it) delete *it;
    elements_.erase(keep, elements_.end());
    dirty_ = false;
}

void ActionManager::update(float dt) {
    ++updating_;
    // Both this size and the action count below are fixed before stepping, so whatever is appended
    // meanwhile waits for the next update.
    const std::size_t targets = elements_.size();
    for (std::size_t i = 0; i < targets; ++i) {
        Element* e = elements_[i];
        if (e->removed || e->paused) continue;
        // The node may be removed and released by an action's call-back.
        RefPtr<Node> guard(e->target);
        const std::size_t count = e->actions.size();
        for (std::size_t j = 0; j < count; ++j) {
            // Checked before each action, because the previous one may have removed or paused this
            // target.
            if (e->removed || e->paused) break;
            Action* a = e->actions[j];
            if (!a) continue;
            // Keeps the action alive through step() and the checks after it, even if a call-back
            // makes the manager release it.
            RefPtr<Action> keep(a);
            a->step(dt);
            // The slot may have been cleared while stepping (stopped from a
            // call-back); only a still-present, finished action is retired here.
            if (e->actions[j] == a && a->isDone()) {
                e->actions[j] = nullptr;
                dirty_ = true;
                a->stop();
                a->release();
            }
        }
    }
    --updating_;
    if (updating_ == 0) {
        dirty_ = true;  // drop elements whose actions all ended
        compact();
    }
}

}  // namespace eng
