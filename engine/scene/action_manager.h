// Runs the actions of every node, one step per frame.
//
// Actions are stepped in the order their targets first got one, and per
// target in the order they were run; actions started during a frame's update
// take their first step in the next frame.  The manager retains its actions
// and, while stepping, the target, so an action's callback may remove (and
// free) the node that runs it: the manager notices and stops there.  A
// target's actions pause while the target is not running.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target (startWithTarget is called now).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);
    std::size_t targetCount() const;

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;  // retained; nullptr = removed
        bool paused = false;
        bool removed = false;
    };
    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    void compact();

    void retire(Element* e);

    std::vector<Element*> elements_;  // stepping order
    std::unordered_map<const Node*, Element*> index_;  // live elements only
    int updating_ = 0;
    bool dirty_ = false;
};

}  // namespace eng
