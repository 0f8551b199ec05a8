// Hit-test helpers shared by the widgets that take touches.
#pragma once

#include "engine/core/geometry.h"

namespace eng {

class Node;

namespace ui {

// The node and every ancestor are visible.
bool isVisibleInTree(const Node* node);
// The world point lies inside every ancestor that clips its children, so a
// button scrolled out of a list view's window cannot be pressed.
bool insideClippingAncestors(const Node* node, Vec2 worldPoint);
// The world point lies in the node's rectangle (0, 0, content size).
bool hitsNode(const Node* node, Vec2 worldPoint);

}  // namespace ui
}  // namespace eng
