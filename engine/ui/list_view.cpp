/*
 * Shows a delegate's rows in a clipped window and scrolls them by moving one container node. The
 * ScrollModel owns the offset; update() steps it and placeContainer() copies the offset to the
 * container, so a change to the model shows up once placeContainer() has run. A touch goes from
 * touchBegan through touchMoved to touchEnded or releaseTouch, and on the way it is lent to a menu
 * in a row, becomes a drag, or counts as a tap. Scrolling and touch handling need loaded rows,
 * which ensureLoaded() sees to.
 */
#include "engine/ui/list_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/ui/menu.h"
#include "engine/ui/touch_util.h"

namespace eng {

// With this default, rows in a 320-point window start at offsets 0, 320, 640 and so on.
Size ListViewDelegate::rowSize(ListView* list, int row) {
    (void)row;
    return list->viewSize();
}

ListView* ListView::create(ListDirection direction, const Size& viewSize, ListViewDelegate* delegate) {
    auto* list = new (std::nothrow) ListView();
    if (list && list->init(direction, viewSize, delegate)) {
        list->autorelease();
        return list;
    }
    delete list;
    return nullptr;
}

bool ListView::init(ListDirection direction, const Size& viewSize, ListViewDelegate* delegate) {
    if (!Layer::init()) return false;
    direction_ = direction;
    delegate_ = delegate;
    setContentSize(Size(std::max(0.0f, viewSize.width), std::max(0.0f, viewSize.height)));
    setPosition(Vec2(0, 0));
    setClipsChildren(true);
    container_ = Node::create();
    addChild(container_);
    enableTouch(kListViewTouchPriority, true);
    // Runs from the model's comeToRest(). The container moves first so that the delegate sees the
    // final layout; row is -1 when the list is empty.
    model_.setRestHandler([this](int row) {
        placeContainer();
        if (!delegate_ || row < 0) return;
        RefPtr<ListView> keep(this);  // the delegate may remove the list
        delegate_->scrolledToRow(this, row);
    });
    scheduleUpdate();
    return true;
}

void ListView::reloadData() {
    // Set before the delegate is asked, so a scrollToRow() from inside its answers does not start
    // a second load.
    loaded_ = true;
    container_->removeAllChildren(true);
    rows_.clear();
    int n = delegate_ ? delegate_->numberOfRows(this) : 0;
    if (n < 0) {
        log("list view: the delegate reported %d rows; showing none", n);
        n = 0;
    }
    const bool horizontal = direction_ == ListDirection::Horizontal;
    std::vector<float> lengths;
    lengths.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Size s = delegate_->rowSize(this, i);
        lengths.push_back(horizontal ? s.width : s.height);
        Node* row = delegate_->rowAt(this, i);
        // This also catches one node returned for two rows: the second slot keeps its length but
        // stays empty.
        if (row && row->parent()) {
            log("list view: row %d already has a parent; left out", i);
            row = nullptr;
        }
        if (row) container_->addChild(row);
        // Nulls are stored too, which keeps an index in rows_ equal to the row number.
        rows_.push_back(row);
    }
    const float viewLength = horizontal ? viewSize().width : viewSize().height;
    // Must come before rowStart() and rowLength() are used below. It halts any motion without
    // reporting a rest and clamps the old offset to the new rows.
    model_.setLayout(lengths, viewLength);
    for (int i = 0; i < n; ++i) {
        Node* row = rows_[static_cast<std::size_t>(i)];
        if (!row) continue;
        const float start = model_.rowStart(i);
        // Vertical rows hang from the top edge although y grows upwards. In a window 300 high, a
        // row starting at 100 with length 80 gets y = 300 - 100 - 80 = 120.
        const Vec2 corner = horizontal ? Vec2(start, 0) : Vec2(0, viewSize().height - start - model_.rowLength(i));
        row->setPosition(corner + row->anchorPointInPoints());
    }
    placeContainer();
}

void ListView::ensureLoaded() {
    if (!loaded_) reloadData();
}

void ListView::scrollToRow(int row, bool animated) {
    ensureLoaded();
    model_.scrollToRow(row, animated);
    placeContainer();
}

Node* ListView::rowNode(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    return rows_[static_cast<std::size_t>(row)];
}

void ListView::placeContainer() {
    const float o = model_.offset();
    container_->setPosition(direction_ == ListDirection::Horizontal ? Vec2(-o, 0) : Vec2(0, o));
}

// A finger moving 15 points left in a horizontal list, or 15 up in a vertical one, gives +15, the
// sign by which dragBy() raises the offset.
float ListView::along(Vec2 v) const { return direction_ == ListDirection::Horizontal ? -v.x : v.y; }

int ListView::rowUnder(Vec2 worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    // Turns the point into a distance from the start of row 0. In a vertical window 300 high at
    // offset 100, y = 250 gives 300 - 250 + 100 = 150.
    const float pos = direction_ == ListDirection::Horizontal ? p.x + model_.offset()
                                                              : viewSize().height - p.y + model_.offset();
    return model_.rowAt(pos);
}

void ListView::onEnter() {
    Layer::onEnter();
    ensureLoaded();
}

void ListView::onExit() {
    // The dispatcher forgets this list as it leaves, so the touch it holds
    // will never end here: let go of it now.
    releaseTouch();
    Layer::onExit();
}

void ListView::update(float dt) {
    model_.step(dt);
    placeContainer();
}

namespace {

// The topmost menu under `node` that claims the touch.
Menu* claimingMenu(Node* node, Touch* touch) {
    const auto& kids = node->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Node* child = *it;
        if (!child->isVisible()) continue;
        if (auto* menu = dynamic_cast<Menu*>(child)) {
            // touchBegan both asks and claims, so the search stops at the first yes. A menu that
            // refuses is not searched for nested menus.
            if (menu->touchBegan(touch)) return menu;
            continue;
        }
        if (Menu* m = claimingMenu(child, touch)) return m;
    }
    return nullptr;
}

}  // namespace

Menu* ListView::offerToMenus(Touch* touch) { return claimingMenu(container_, touch); }

bool ListView::touchBegan(Touch* touch) {
    const Vec2 p = touch->location();
    const bool inside = ui::isVisibleInTree(this) && ui::insideClippingAncestors(this, p) && ui::hitsNode(this, p);
    if (!inside) return false;
    // A second finger in the window is taken and ignored, so it cannot
    // press a row's button behind the first one's back.
    if (touchId_ != -1) return true;
    ensureLoaded();
    touchId_ = touch->id();
    touchStart_ = lastPoint_ = p;
    dragging_ = false;
    // Read before beginDrag() changes the model's state.
    caughtMotion_ = model_.isMoving();
    if (caughtMotion_) {
        model_.beginDrag();  // stops the list under the finger
    } else {
        pressed_ = offerToMenus(touch);
    }
    return true;
}

void ListView::touchMoved(Touch* touch) {
    if (touch->id() != touchId_) return;
    const Vec2 p = touch->location();
    if (!dragging_) {
        // Movement across the axis does not count, so a sideways slide in a vertical list leaves
        // the press with the menu.
        if (std::fabs(along(p - touchStart_)) <= kDragSlop) {
            if (pressed_) pressed_->touchMoved(touch);
            return;
        }
        dragging_ = true;
        if (pressed_) {
            pressed_->cancelTracking();
            pressed_.reset();
        }
        if (!caughtMotion_) model_.beginDrag();
        // Scrolling starts from here, so the slop is not applied as a jump: moves to 12 and then
        // 20 points scroll by 0 and then 8.
        lastPoint_ = p;
        return;
    }
    model_.dragBy(along(p - lastPoint_));
    lastPoint_ = p;
    placeContainer();
}

void ListView::touchEnded(Touch* touch) {
    if (touch->id() != touchId_) return;
    RefPtr<ListView> keep(this);  // callbacks may remove the list
    // The touch state is copied and cleared before the calls below, because they can reach the
    // delegate or a button's callback, which may come back into this list.
    const bool moved = dragging_ || caughtMotion_;
    RefPtr<Menu> menu = pressed_;
    const Vec2 start = touchStart_;
    touchId_ = -1;
    dragging_ = caughtMotion_ = false;
    pressed_.reset();
    if (moved) {
        // Needed even if the finger only caught the list, so that an interrupted bounce or page
        // move can finish.
        model_.endDrag();
        placeContainer();
    } else if (menu) {
        menu->touchEnded(touch);
    } else if (delegate_) {
        // Uses the point where the finger went down, so drift within the slop cannot pick a
        // neighbouring row.
        const int row = rowUnder(start);
        if (row >= 0) delegate_->rowClicked(this, row);
    }
}

void ListView::touchCancelled(Touch* touch) {
    if (touch->id() != touchId_) return;
    releaseTouch();
}

// Ends the held touch without a tap or a button press. The fields are cleared first because
// endDrag() may report a rest to the delegate.
void ListView::releaseTouch() {
    if (touchId_ == -1) return;
    const bool moved = dragging_ || caughtMotion_;
    touchId_ = -1;
    dragging_ = caughtMotion_ = false;
    if (pressed_) {
        RefPtr<Menu> menu = pressed_;
        pressed_.reset();
        menu->cancelTracking();
    }
    if (moved) model_.endDrag();
}

}  // namespace eng
