#include <gtest/gtest.h>

#include "engine/ui/list_view.h"
#include "engine/ui/menu.h"
#include "ui_fixture.h"

namespace eng {
namespace {

using testing::ProbeLayer;

// Rows of one size, each a plain node holding a menu with one 20 x 10
// button at (50, 20) in the row; the menu's tag is the row, as the game's
// chapter list and shop do.
class Rows : public ListViewDelegate {
public:
    // Read whenever the list asks, so a test changes these first and then calls reloadData().
    int count = 5;
    Size size{200, 100};
    // One record for each kind of event: rows tapped, rows the list stopped at, rows whose button
    // fired, and rows asked for through rowAt().
    std::vector<int> clicked, rests, buttons, built;
    // Optional extra work for a button press, run after the press has been recorded.
    std::function<void(int)> onButton;

    int numberOfRows(ListView*) override { return count; }
    Size rowSize(ListView*, int) override { return size; }
    Node* rowAt(ListView*, int row) override {
        built.push_back(row);
        Node* cell = Node::create();
        cell->setContentSize(size);
        // The callback finds its row through the sender's parent, so the button has to stay a
        // direct child of the tagged menu. It also captures this object, which must outlive the
        // rows it builds.
        MenuItemImage* button = MenuItemImage::create("images/btn.png", "images/btn_click.png", [this](Ref* sender) {
            const int r = static_cast<Node*>(sender)->parent()->tag();
            buttons.push_back(r);
            // The row number is already copied and recorded here, as the hook may take the list,
            // and this button with it, out of the scene.
            if (onButton) onButton(r);
        });
        button->setAnchorPoint(Vec2(0, 0));
        button->setPosition(Vec2(50, 20));
        Menu* menu = Menu::create({button});
        menu->setTag(row);
        cell->addChild(menu);
        return cell;
    }
    void rowClicked(ListView*, int row) override { clicked.push_back(row); }
    void scrolledToRow(ListView*, int row) override { rests.push_back(row); }
};

class ListViewTest : public testing::UiScene {
protected:
    // A horizontal paged list, window 200 x 100 with its lower-left corner
    // at (300, 200), over a swallowing layer at -127.
    void SetUp() override {
        UiScene::SetUp();
        backdrop = ProbeLayer::create(-127);
        scene->addChild(backdrop);
        list = ListView::create(ListDirection::Horizontal, Size(200, 100), &rows);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // list without checking it again.
        ASSERT_NE(list, nullptr);
        list->setPagingEnabled(true);
        list->setPosition(Vec2(300, 200));
        scene->addChild(list);
        frame();
    }
    // Lower-left corner of a row in world points.
    Vec2 rowCorner(int row) { return list->rowNode(row)->convertToWorldSpace(Vec2(0, 0)); }
    // The button of the row in front, in world points.
    Vec2 frontButton() { return Vec2(360, 225); }
    // Follows the tree rowAt() builds: the row's first child is the menu, whose first child is the
    // button. The casts are unchecked, so a change to that tree has to be made here too.
    MenuItem* button(int row) {
        auto* menu = static_cast<Menu*>(list->rowNode(row)->children().front());
        return static_cast<MenuItem*>(menu->children().front());
    }
    // Runs frames until the list rests. The limit keeps a list that never stops from hanging the
    // test; the caller's own checks then fail instead.
    void settle(int limit = 300) {
        for (int i = 0; i < limit && list->isScrolling(); ++i) frame();
    }

    // The list is given this object's address as its delegate. Each test gets a new fixture, so
    // the records start out empty.
    Rows rows;
    ListView* list = nullptr;
    ProbeLayer* backdrop = nullptr;
};

TEST_F(ListViewTest, LoadsItsRowsWhenItEntersAndLaysThemOutFromTheLeft) {
    EXPECT_EQ(rows.built, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list->rowCount(), 5);
    EXPECT_EQ(rowCorner(0), Vec2(300, 200));
    // Row 2 begins two row widths along, 300 + 2 * 200 = 700, which is beyond the window's right
    // edge at 500. Rows are built even when they cannot be seen.
    EXPECT_EQ(rowCorner(2), Vec2(700, 200));
    // Appearing on screen is not a stop, so nothing is reported yet.
    EXPECT_TRUE(rows.rests.empty());
}

TEST_F(ListViewTest, PagingSwipeComesToRestOnTheNextWholeRowAndReportsIt) {
    // The cases run in order on one list, each starting where the last one ended: row 0, then 1,
    // 0, 1 and 1 again.
    struct Case { const char* name; float dx; int steps; bool hold; int expected; };
    const Case cases[] = {
        {"quick swipe left", -100, 5, false, 1},
        {"quick swipe back right", 100, 5, false, 0},
        {"slow drag past half a row", -130, 10, true, 1},
        {"slow drag short of half a row", -70, 10, true, 1},
    };
    for (const Case& c : cases) {
        rows.rests.clear();
        const Vec2 a(400, 250);
        const Vec2 b(400 + c.dx, 250);
        drag(a, b, c.steps, false);
        // Holding still before lifting takes the speed out of the drag, leaving distance to
        // decide. With rows 200 wide the turning point is 100: a drag of 130 moves on, while one
        // of 70 from row 1 falls back to row 1.
        if (c.hold) frame(20);
        up(b);
        settle();
        EXPECT_FALSE(list->isScrolling()) << c.name;
        // Exactly one report for each drag, even when the list returns to the row it started from.
        EXPECT_EQ(rows.rests, std::vector<int>{c.expected}) << c.name;
        EXPECT_EQ(list->frontRow(), c.expected) << c.name;
        EXPECT_EQ(rowCorner(c.expected), Vec2(300, 200)) << c.name;  // whole row at the front
    }
}

TEST_F(ListViewTest, TapOnARowReportsThatRow) {
    tap(Vec2(450, 280));  // row 0, away from its button
    list->scrollToRow(2, false);
    // Row 2 now has its corner at (300, 200), so this point is (10, 5) inside it and clear of the
    // button at (50, 20).
    tap(Vec2(310, 205));
    EXPECT_EQ(rows.clicked, (std::vector<int>{0, 2}));
    EXPECT_TRUE(rows.buttons.empty());
    EXPECT_EQ(backdrop->began, 0);  // the list swallowed both
}

TEST_F(ListViewTest, ButtonInARowWorksAndIsNotARowTap) {
    list->scrollToRow(3, false);
    down(frontButton());
    frame();
    EXPECT_TRUE(button(3)->isSelected());
    // The button spans x from 350 to 370, so moving from 360 to 364 also stays on it.
    move(frontButton() + Vec2(4, 0));  // a little jitter stays a press
    frame();
    EXPECT_TRUE(button(3)->isSelected());
    up(frontButton() + Vec2(4, 0));
    frame();
    EXPECT_EQ(rows.buttons, std::vector<int>{3});
    EXPECT_TRUE(rows.clicked.empty());
    // The jitter did not scroll the list either.
    EXPECT_EQ(list->frontRow(), 3);
}

TEST_F(ListViewTest, DragThatStartsOnAButtonScrollsInsteadOfPressing) {
    down(frontButton());
    frame();
    ASSERT_TRUE(button(0)->isSelected());
    // Six steps of 20 carry the finger 120 points left in all, well off the button. The check on
    // the offset asks only for more than 50, leaving room for travel used up before scrolling
    // starts.
    for (int i = 1; i <= 6; ++i) {
        move(frontButton() - Vec2(20.0f * i, 0));
        frame();
    }
    EXPECT_FALSE(button(0)->isSelected());  // the press let go past the slop
    EXPECT_GT(list->scrollOffset(), 50);
    // Coming back over the button and lifting there does not press it.
    move(frontButton());
    up(frontButton());
    settle();
    EXPECT_TRUE(rows.buttons.empty());
    EXPECT_TRUE(rows.clicked.empty());
    // The whole gesture ends in one stop. Which row it is does not matter here.
    ASSERT_EQ(rows.rests.size(), 1u);
}

TEST_F(ListViewTest, SecondFingerInTheWindowIsTakenAndIgnored) {
    down(Vec2(450, 280), 0);
    // The second finger lands on a button while the first is down. It must neither press that
    // button nor fall through to the layer behind, and the first finger's tap must still count
    // afterwards.
    down(frontButton(), 1);
    up(frontButton(), 1);
    EXPECT_TRUE(rows.buttons.empty());
    EXPECT_EQ(backdrop->began, 0);
    up(Vec2(450, 280), 0);
    EXPECT_EQ(rows.clicked, std::vector<int>{0});
}

TEST_F(ListViewTest, PopupAheadOfTheListTakesEveryTouch) {
    ProbeLayer* popup = ProbeLayer::create(-228);
    scene->addChild(popup);
    frame();
    tap(frontButton());
    drag(Vec2(450, 250), Vec2(320, 250), 5);
    // Gives a scroll started by mistake time to show before the offset is checked.
    frame(30);
    // One touch from the tap and one from the drag. The popup's -228 puts it ahead of the list,
    // which sees neither.
    EXPECT_EQ(popup->began, 2);
    EXPECT_TRUE(rows.buttons.empty());
    EXPECT_TRUE(rows.clicked.empty());
    EXPECT_EQ(list->scrollOffset(), 0);
}

TEST_F(ListViewTest, ButtonsScrolledOutOfTheWindowCannotBePressed) {
    list->scrollToRow(1, false);
    frame();
    // Row 0's button now lies left of the window, at (150..170, 220..230).
    tap(Vec2(160, 225));
    EXPECT_TRUE(rows.buttons.empty());
    // The tap hits the place where the button would be, but outside the window the list claims
    // nothing, so the layer behind gets it.
    EXPECT_EQ(backdrop->began, 1);
}

TEST_F(ListViewTest, RowsAreClippedToTheWindow) {
    frame();
    // Rows outside the list's window still reach the renderer, which
    // clips them; only the last, wholly outside the screen (its button at
    // x 1150), is not drawn at all.
    auto quads = recorder.findByTextureName("images/btn.png");
    ASSERT_EQ(quads.size(), 4u);
    for (const RecordedQuad* q : quads) {
        EXPECT_TRUE(q->quad.clipped);
        EXPECT_EQ(q->quad.clip, Rect(300, 200, 200, 100));
    }
}

TEST_F(ListViewTest, ScrollToRowReportsAtOnceOrWhenTheGlideEnds) {
    list->scrollToRow(4, false);
    // Without a glide the stop is reported before scrollToRow() returns; no frame has run since.
    EXPECT_EQ(rows.rests, std::vector<int>{4});
    EXPECT_EQ(rowCorner(4), Vec2(300, 200));
    list->scrollToRow(1, true);
    // With a glide nothing is added at the start or on the way, only once the list is at rest.
    EXPECT_EQ(rows.rests.size(), 1u);
    frame(5);
    EXPECT_EQ(rows.rests.size(), 1u);
    settle();
    EXPECT_EQ(rows.rests, (std::vector<int>{4, 1}));
    EXPECT_EQ(rowCorner(1), Vec2(300, 200));
}

TEST_F(ListViewTest, TouchThatCatchesAMovingListIsNeitherTapNorPress) {
    list->scrollToRow(4, true);
    frame(3);
    ASSERT_TRUE(list->isScrolling());
    // A finger on a moving list only stops it. Where it stops depends on timing, so the test reads
    // the final row from the last report and checks that it fills the window.
    tap(frontButton());
    settle();
    EXPECT_TRUE(rows.clicked.empty());
    EXPECT_TRUE(rows.buttons.empty());
    ASSERT_FALSE(rows.rests.empty());
    const int front = rows.rests.back();
    EXPECT_EQ(rowCorner(front), Vec2(300, 200));  // still rests on a whole row
}

TEST_F(ListViewTest, ButtonMayRemoveTheScreenHoldingTheList) {
    // The list leaves the scene from inside its own touch handling, while the button's callback is
    // still running.
    rows.onButton = [this](int) { list->removeFromParent(); };
    tap(frontButton());
    EXPECT_EQ(rows.buttons, std::vector<int>{0});
    frame(2);
    tap(Vec2(400, 250));
    EXPECT_EQ(backdrop->began, 1);  // the list is gone
}

TEST_F(ListViewTest, ReloadAsksForTheRowsAgainAndKeepsThePlace) {
    list->scrollToRow(2, false);
    rows.built.clear();
    rows.count = 3;
    list->reloadData();
    // Only the rows that now exist are asked for, from 0 to 2. Row 2 is still among them, so the
    // list stays there.
    EXPECT_EQ(rows.built, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->frontRow(), 2);
    rows.count = 1;
    list->reloadData();
    EXPECT_EQ(list->frontRow(), 0);  // the offset shrinks with the rows
    EXPECT_EQ(rowCorner(0), Vec2(300, 200));
}

// A vertical list without paging: 10 rows of 50 in a window of 100.
class VerticalListTest : public testing::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        // Count and size are set before the list is created, so it never sees the default five
        // rows of 200 x 100.
        rows.count = 10;
        rows.size = Size(200, 50);
        list = ListView::create(ListDirection::Vertical, Size(200, 100), &rows);
        ASSERT_NE(list, nullptr);
        list->setPosition(Vec2(100, 100));
        scene->addChild(list);
        frame();
    }
    Rows rows;
    ListView* list = nullptr;
};

TEST_F(VerticalListTest, RowZeroSitsAtTheTop) {
    // The window's top is at y = 200, so row 0, 50 high, has its lower edge at 150 and row 1
    // follows below at 100.
    EXPECT_EQ(list->rowNode(0)->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 150));
    EXPECT_EQ(list->rowNode(1)->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 100));
    tap(Vec2(110, 190));
    tap(Vec2(110, 110));
    EXPECT_EQ(rows.clicked, (std::vector<int>{0, 1}));
}

TEST_F(VerticalListTest, FlingStopsAndBouncesAtEitherEnd) {
    struct Case { const char* name; float dy; float end; int front; };
    // The rows take 10 * 50 = 500 points and the window shows 100, so the offset runs from 0 to
    // 400. At 400 the front row is 400 / 50 = 8, with row 9 below it.
    const Case cases[] = {
        {"fling up past the last row", 120, 400, 8},
        {"fling down past the first row", -120, 0, 0},
    };
    for (const Case& c : cases) {
        rows.rests.clear();
        // The first case leaves the list at its far end. Starting the downward fling at offset 50
        // puts the top within its reach.
        if (c.dy < 0) list->scrollToRow(1, false);
        // The jump above reports row 1 at once, and that must not count as the fling's own stop.
        rows.rests.clear();
        drag(Vec2(150, 150), Vec2(150, 150 + c.dy), 4);
        bool wentPast = false;
        int frames = 0;
        while (list->isScrolling() && frames < 600) {
            frame();
            ++frames;
            // The offset has to leave the range at some frame. Checking only the end value would
            // also pass for a list that stops dead at the edge.
            wentPast = wentPast || list->scrollOffset() < 0 || list->scrollOffset() > 400;
        }
        EXPECT_LT(frames, 600) << c.name;
        EXPECT_TRUE(wentPast) << c.name;
        EXPECT_EQ(list->scrollOffset(), c.end) << c.name;
        EXPECT_EQ(rows.rests, std::vector<int>{c.front}) << c.name;
    }
}

TEST_F(VerticalListTest, FlingInsideTheRangeDeceleratesToAStop) {
    drag(Vec2(150, 120), Vec2(150, 160), 4);  // about 800 pt/s upwards
    frame();
    // Taken one frame after the finger lifts. A final offset above it shows that the list went on
    // moving by itself.
    const float early = list->scrollOffset();
    int frames = 0;
    while (list->isScrolling() && frames < 600) {
        frame();
        ++frames;
    }
    EXPECT_LT(frames, 600);
    EXPECT_GT(list->scrollOffset(), early);
    EXPECT_GT(list->scrollOffset(), 0);
    EXPECT_LT(list->scrollOffset(), 400);
    ASSERT_EQ(rows.rests.size(), 1u);
    // Without paging the list may stop anywhere in the range, so the report is compared with
    // frontRow() and not with a fixed row.
    EXPECT_EQ(rows.rests[0], list->frontRow());
}

}  // namespace
}  // namespace eng
