/*
 * Steps a ScrollModel by hand in fixed frames and checks where it stops, how it gets there and
 * what it reports. The fixture's rest handler appends each reported row to a list, so a test can
 * compare both the row and the number of reports. A gesture runs from beginDrag through pairs of
 * dragBy and step to endDrag, and the model is then stepped until isMoving turns false. The loops
 * that wait for rest are capped, so a model that never stops fails its test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/scroll_model.h"

namespace eng {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Five rows of 100 in a view of 100: maxOffset 400.
struct ScrollFixture : ::testing::Test {
    ScrollModel m;
    std::vector<int> rests;
    void SetUp() override {
        m.setLayout({100, 100, 100, 100, 100}, 100);
        m.setRestHandler([this](int row) { rests.push_back(row); });
    }
    // Drags by `perFrame` for `frames` frames, then releases.
    void swipe(float perFrame, int frames) {
        // The release follows the last step directly, so the speed of the drag survives as fling
        // speed. That speed is perFrame times 60: 10 a frame makes 600 pt/s, 40 makes 2400.
        m.beginDrag();
        for (int i = 0; i < frames; ++i) {
            m.dragBy(perFrame);
            m.step(kDt);
        }
        m.endDrag();
    }
    // Steps until at rest; returns the number of frames it took.
    int settle(int limit = 1200) {
        int n = 0;
        // Reaching the limit looks like any other return, so callers still check isMoving or the
        // final offset. The default of 1200 frames is 20 s.
        while (m.isMoving() && n < limit) {
            m.step(kDt);
            ++n;
        }
        return n;
    }
};

TEST_F(ScrollFixture, LayoutGivesRowStartsFrontRowAndRowUnderAPoint) {
    EXPECT_EQ(m.maxOffset(), 400);
    EXPECT_EQ(m.rowStart(3), 300);
    // Row 2 covers 200 up to 300. The last row ends before 500, so 500 itself already belongs to
    // no row.
    EXPECT_EQ(m.rowAt(250), 2);
    EXPECT_EQ(m.rowAt(-1), -1);
    EXPECT_EQ(m.rowAt(500), -1);
    EXPECT_EQ(m.frontRow(), 0);
    m.setLayout({40, 40}, 100);  // shorter than the view: cannot scroll
    EXPECT_EQ(m.maxOffset(), 0);
}

TEST_F(ScrollFixture, SlowDragAndReleaseRestsWhereLeftAndReports) {
    m.beginDrag();
    // Offset 130 lies inside row 1 (100 to 200), which is the row expected in the report. Without
    // paging the offset stays at 130 and does not snap to a row start.
    m.dragBy(130);
    for (int i = 0; i < 12; ++i) m.step(kDt);  // hold still: no fling speed left
    m.endDrag();
    EXPECT_FALSE(m.isMoving());
    EXPECT_FLOAT_EQ(m.offset(), 130);
    EXPECT_EQ(rests, std::vector<int>{1});
}

TEST_F(ScrollFixture, FlingDeceleratesAndStops) {
    m.setLayout({100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 100);  // room to glide
    swipe(10, 6);  // 600 pt/s
    EXPECT_EQ(m.state(), ScrollModel::State::Decelerating);
    float lastSpeed = std::fabs(m.velocity());
    float before = m.offset();
    int frames = 0;
    while (m.isMoving() && frames < 600) {
        m.step(kDt);
        ++frames;
        // The frame that ends the motion is left out of the comparison, so only speeds during the
        // glide must not grow.
        if (m.isMoving()) {
            EXPECT_LE(std::fabs(m.velocity()), lastSpeed);
            lastSpeed = std::fabs(m.velocity());
        }
    }
    EXPECT_FALSE(m.isMoving());
    EXPECT_LT(frames, 600);
    // 600 pt/s with a 0.35 s time constant glides about 210 pt.
    EXPECT_NEAR(m.offset() - before, 600 * 0.35f, 15);
    // Stops the test unless there is exactly one report, which also keeps the index below in
    // range.
    ASSERT_EQ(rests.size(), 1u);
    EXPECT_EQ(rests[0], m.frontRow());
}

TEST_F(ScrollFixture, FlingPastEitherEndBouncesBackExactlyOntoIt) {
    struct Case { float perFrame; float end; int front; };
    const Case cases[] = {{40, 400, 4}, {-40, 0, 0}};
    for (const Case& c : cases) {
        rests.clear();
        // Starts one row short of the end under test, at 300 or at 100. The four drags add up to
        // 160, so the finger alone already carries the list past 400 or below 0.
        m.scrollToRow(c.perFrame > 0 ? 3 : 1, false);
        // The jump without animation reports a rest of its own, which must not count towards the
        // fling.
        rests.clear();
        swipe(c.perFrame, 4);  // 2400 pt/s towards the end
        bool wentPast = false;
        int frames = 0;
        while (m.isMoving() && frames < 1200) {
            m.step(kDt);
            ++frames;
            wentPast = wentPast || m.offset() < 0 || m.offset() > 400;
        }
        EXPECT_TRUE(wentPast) << c.end;
        EXPECT_FALSE(m.isMoving());
        // Compared exactly: the bounce has to land on the end and not merely come close to it.
        EXPECT_EQ(m.offset(), c.end);
        EXPECT_EQ(rests, std::vector<int>{c.front}) << c.end;
    }
}

TEST_F(ScrollFixture, DragBeyondAnEndResistsAndSpringsBack) {
    m.beginDrag();
    m.dragBy(-60);  // already at the start: half of it shows
    EXPECT_FLOAT_EQ(m.offset(), -30);
    // Works from the shown offset, not from the finger's total travel: -30 + 80 = 50, whereas -60
    // + 80 would give 20.
    m.dragBy(80);  // back in at full speed after the overscroll part
    EXPECT_FLOAT_EQ(m.offset(), 50);
    // The first 50 points bring the list to 0 at full speed, and the remaining 30 count half: -15.
    m.dragBy(-80);
    EXPECT_FLOAT_EQ(m.offset(), -15);
    for (int i = 0; i < 10; ++i) m.step(kDt);
    m.endDrag();
    EXPECT_EQ(m.state(), ScrollModel::State::Bouncing);
    settle();
    EXPECT_EQ(m.offset(), 0);
    EXPECT_EQ(rests, std::vector<int>{0});
}

TEST_F(ScrollFixture, PagingRestsOnAWholeRow) {
    m.setPaging(true);
    struct Case { const char* name; float startRow; float perFrame; int frames; bool hold; int expected; };
    // Traced from row 2 at offset 200: ten frames of 4 end at 240, nearer to 200, while ten of 6
    // end at 260, nearer to 300. Three frames of 5 reach only 215, yet the release speed turns the
    // page to row 3.
    const Case cases[] = {
        {"slow short drag snaps back", 2, 4, 10, true, 2},
        {"slow long drag snaps to the nearest", 2, 6, 10, true, 3},   // 60 + hold: nearest is 3
        {"quick short swipe turns one page", 2, 5, 3, false, 3},
        {"quick swipe back turns one page back", 2, -5, 3, false, 1},
        {"swipe past the last row stays on it", 4, 30, 3, false, 4},
        {"swipe before the first row stays on it", 0, -30, 3, false, 0},
    };
    for (const Case& c : cases) {
        m.scrollToRow(static_cast<int>(c.startRow), false);
        rests.clear();
        m.beginDrag();
        for (int i = 0; i < c.frames; ++i) {
            m.dragBy(c.perFrame);
            m.step(kDt);
        }
        // Ten still frames use up the drag speed, so the release is decided by position alone.
        if (c.hold) {
            for (int i = 0; i < 10; ++i) m.step(kDt);
        }
        m.endDrag();
        settle();
        EXPECT_FALSE(m.isMoving()) << c.name;
        EXPECT_EQ(m.offset(), m.rowStart(c.expected)) << c.name;
        EXPECT_EQ(rests, std::vector<int>{c.expected}) << c.name;
    }
}

TEST_F(ScrollFixture, ScrollToRowAnimatedEndsExactlyAndReportsOnce) {
    m.scrollToRow(3, true);
    EXPECT_TRUE(m.isMoving());
    EXPECT_TRUE(rests.empty());
    int frames = settle();
    EXPECT_NEAR(frames, 18, 1);  // 0.3 s at 60 frames a second
    EXPECT_EQ(m.offset(), 300);
    EXPECT_EQ(rests, std::vector<int>{3});

    // The earlier report is kept in the list, so the check below also proves that this jump
    // reports once and without a step.
    m.scrollToRow(99, false);  // clamped to the last row, at once
    EXPECT_EQ(m.offset(), 400);
    EXPECT_EQ(rests, (std::vector<int>{3, 4}));
}

TEST_F(ScrollFixture, TouchingAMovingListStopsIt) {
    m.scrollToRow(4, true);
    m.step(kDt);
    m.step(kDt);
    // The offset two frames into the animation. Once the finger is down a further step must not
    // move it, and an interrupted scroll reports no rest.
    const float caught = m.offset();
    m.beginDrag();
    m.step(kDt);
    EXPECT_EQ(m.offset(), caught);
    EXPECT_TRUE(rests.empty());
}

TEST_F(ScrollFixture, SameInputsGiveTheSameMotion) {
    auto run = [](std::vector<float>& trace) {
        ScrollModel a;
        a.setLayout({100, 100, 100, 100, 100}, 100);
        a.beginDrag();
        for (int i = 0; i < 5; ++i) { a.dragBy(17.5f); a.step(kDt); }
        a.endDrag();
        for (int i = 0; i < 120; ++i) { a.step(kDt); trace.push_back(a.offset()); }
    };
    std::vector<float> t1, t2;
    run(t1);
    run(t2);
    // Exact equality of 120 float offsets: the motion may depend on nothing but the calls and
    // their time steps.
    EXPECT_EQ(t1, t2);
}

}  // namespace
}  // namespace eng
