// A scrolling list of rows, horizontal or vertical, in a fixed window.
//
// The delegate (not retained; it is normally the layer that owns the list)
// says how many rows there are, how long each is and builds each row's node;
// the list tells it when a row is tapped and, each time the list comes to
// rest, which row is at its front.  Rows are loaded by reloadData(), or on
// the list's first entry into the running scene if nobody loaded them yet.
// Row 0 sits at the left of a horizontal list and at the top of a vertical
// one; each row node is placed with its lower-left corner at its slot.  The
// list clips its rows to its window.
//
// Motion (drag, fling, bounce at the ends, paging) is the ScrollModel's,
// stepped by the list's per-frame update.
//
// Touches.  The list handles touches at kListViewTouchPriority (-129), one
// ahead of menus, and swallows those it claims: every touch that lands in
// its window while it and its ancestors are visible.  Buttons inside rows
// therefore get their touches from the list, never straight from the
// dispatcher:
//  - at touch down the list offers the touch to the menus inside its rows
//    (topmost first); a menu that claims it shows its pressed button;
//  - while the finger stays within kDragSlop points of where it went down
//    (along the scrolling axis) the menu keeps the touch, and a touch up
//    activates its button as usual;
//  - once the finger moves further, the press is cancelled (the button lets
//    go and will not fire) and the list scrolls with the finger from there;
//  - a touch that no button took and that never became a drag is a tap on
//    its row: the delegate's rowClicked.  A touch that stops a moving list
//    is neither a tap nor a press; it only catches the list.
// Buttons of rows scrolled outside the window are never pressed: the menu
// refuses touches outside its clipping ancestors.
#pragma once

#include <vector>

#include "engine/scene/layer.h"
#include "engine/ui/scroll_model.h"

namespace eng {

class ListView;
class Menu;

class ListViewDelegate {
public:
    virtual ~ListViewDelegate() = default;
    virtual int numberOfRows(ListView* list) = 0;
    // The row's size; only its length along the scrolling axis counts.
    // Default: the list's window.
    virtual Size rowSize(ListView* list, int row);
    // The node of a row.  Returning nullptr leaves the slot empty.
    virtual Node* rowAt(ListView* list, int row) = 0;
    // A tap on a row that did not press a button or scroll the list.
    virtual void rowClicked(ListView* list, int row) { (void)list; (void)row; }
    // The list came to rest with `row` at its front.
    virtual void scrolledToRow(ListView* list, int row) { (void)list; (void)row; }
};

enum class ListDirection { Horizontal, Vertical };

class ListView : public Layer {
public:
    static constexpr int kListViewTouchPriority = -129;
    static constexpr float kDragSlop = 10.0f;  // points

    static ListView* create(ListDirection direction, const Size& viewSize, ListViewDelegate* delegate);
    bool init(ListDirection direction, const Size& viewSize, ListViewDelegate* delegate);

    void setDelegate(ListViewDelegate* delegate) { delegate_ = delegate; }
    ListViewDelegate* delegate() const { return delegate_; }
    ListDirection direction() const { return direction_; }
    const Size& viewSize() const { return contentSize(); }

    // Rest with one whole row at the front after every drag.
    void setPagingEnabled(bool on) { model_.setPaging(on); }
    bool isPagingEnabled() const { return model_.paging(); }

    // Drops the rows (with clean-up) and asks the delegate for them again.
    // Keeps the scroll offset where the new rows allow.
    void reloadData();
    // Brings a row to the front; without animation the list is at rest at
    // once and reports the row before this returns.
    void scrollToRow(int row, bool animated);

    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The node of a loaded row, or nullptr.
    Node* rowNode(int row) const;
    // The row at the front edge now.
    int frontRow() const { return model_.frontRow(); }
    float scrollOffset() const { return model_.offset(); }
    bool isScrolling() const { return model_.isMoving() || model_.state() == ScrollModel::State::Dragging; }
    ScrollModel& scrollModel() { return model_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

private:
    void ensureLoaded();
    void placeContainer();
    float along(Vec2 v) const;  // movement along the axis, towards later rows
    int rowUnder(Vec2 worldPoint) const;
    Menu* offerToMenus(Touch* touch);
    void releaseTouch();

    ListDirection direction_ = ListDirection::Horizontal;
    ListViewDelegate* delegate_ = nullptr;
    ScrollModel model_;
    Node* container_ = nullptr;       // child holding the rows
    std::vector<Node*> rows_;         // children of container_, may be null
    bool loaded_ = false;

    // The touch being handled.
    int touchId_ = -1;
    Vec2 touchStart_;
    Vec2 lastPoint_;
    bool dragging_ = false;
    bool caughtMotion_ = false;
    RefPtr<Menu> pressed_;            // the row menu holding the touch
};

}  // namespace eng
