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
    for (Element* e : elements_)
        if (e->target == target && !e->removed) return e;
    return nullptr;
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    for (const Element* e : elements_)
        if (e->target == target && !e->removed) return e;
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->target()) {
        // Already running somewhere: take it over cleanly.
        removeAction(action);
    }
    Element* e = find(target);
    if (!e) {
        e = new Element;
        e->target = target;
        e->paused = paused;
        elements_.push_back(e);
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Element* e : elements_) {
        for (Action*& a : e->actions) {
            if (a == action) {
                a = nullptr;
                dirty_ = true;
                action->stop();
                action->release();
                if (updating_ == 0) compact();
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (Action*& a : e->actions) {
        if (a && a->tag() == tag) {
            Action* action = a;
            a = nullptr;
            dirty_ = true;
            action->stop();
            action->release();
            break;
        }
    }
    if (updating_ == 0) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    e->removed = true;
    dirty_ = true;
    for (Action*& a : e->actions) {
        if (!a) continue;
        Action* action = a;
        a = nullptr;
        action->stop();
        action->release();
    }
    if (updating_ == 0) compact();
}

void ActionManager::removeAllActions() {
    for (Element* e : elements_) {
        if (!e->removed) removeAllActionsFromTarget(e->target);
    }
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
    return static_cast<std::size_t>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

std::size_t ActionManager::targetCount() const {
    return static_cast<std::size_t>(
        std::count_if(elements_.begin(), elements_.end(), [](const Element* e) { return !e->removed; }));
}

void ActionManager::compact() {
    if (!dirty_) return;
    for (Element* e : elements_) {
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (e->actions.empty()) e->removed = true;
    }
    auto keep = std::stable_partition(elements_.begin(), elements_.end(), [](const Element* e) { return !e->removed; });
    for (auto it = keep; it != elements_.end(); ++it) delete *it;
    elements_.erase(keep, elements_.end());
    dirty_ = false;
}

void ActionManager::update(float dt) {
    ++updating_;
    const std::size_t targets = elements_.size();
    for (std::size_t i = 0; i < targets; ++i) {
        Element* e = elements_[i];
        if (e->removed || e->paused) continue;
        // The node may be removed and released by an action's call-back.
        RefPtr<Node> guard(e->target);
        const std::size_t count = e->actions.size();
        for (std::size_t j = 0; j < count; ++j) {
            if (e->removed || e->paused) break;
            Action* a = e->actions[j];
            if (!a) continue;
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
