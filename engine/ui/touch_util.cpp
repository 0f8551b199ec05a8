/*
 * Answers visibility and clipping by walking parent links to the root, and tests points in a
 * node's own space.
 */
#include "engine/ui/touch_util.h"

#include "engine/scene/node.h"

namespace eng::ui {

bool isVisibleInTree(const Node* node) {
    for (const Node* n = node; n; n = n->parent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool hitsNode(const Node* node, Vec2 worldPoint) {
    const Vec2 p = node->convertToNodeSpace(worldPoint);
    const Size& s = node->contentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

// The walk starts at the parent, so the node's own clipping is not tested.
bool insideClippingAncestors(const Node* node, Vec2 worldPoint) {
    for (const Node* n = node ? node->parent() : nullptr; n; n = n->parent()) {
        if (n->clipsChildren() && !hitsNode(n, worldPoint)) return false;
    }
    return true;
}

}  // namespace eng::ui
