// The play's HUD fits windows of every ratio from 4:3 to 21:9: the top bars
// cover the whole width, edge to edge, whatever the bar picture's width.
#include "play_fixture.h"

#include <algorithm>
#include <vector>

#include "engine/resources/texture.h"
#include "engine/scene/sprite.h"

namespace {
// The bars' horizontal spans, left to right.
std::vector<eng::Rect> topBars() {
    std::vector<eng::Rect> bars;
    if (!TopLayer) return bars;
    for (eng::Node* child : TopLayer->children()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (sprite && sprite->texture() && sprite->texture()->name() == "images/mapLayer/UIb_top.png")
            bars.push_back(sprite->boundingBox());
    }
    std::sort(bars.begin(), bars.end(), [](const eng::Rect& a, const eng::Rect& b) { return a.minX() < b.minX(); });
    return bars;
}
}  // namespace

TEST_F(PlayFixture, TopBarsCoverTheWholeWidthAtEveryRatio) {
    // The fixture's bar picture is 480 points wide, half the design width.
    const eng::Size windows[] = {{960, 640}, {1024, 768}, {844, 390}, {2400, 1080}, {2520, 1080}, {1200, 540}};
    for (const eng::Size& w : windows) {
        SCOPED_TRACE(testing::Message() << w.width << "x" << w.height);
        eng::Director::instance().reset();
        ASSERT_NE(open(1, 1, w), nullptr);
        const std::vector<eng::Rect> bars = topBars();
        ASSERT_FALSE(bars.empty());
        float covered = 0;
        for (const eng::Rect& bar : bars) {
            EXPECT_LE(bar.minX(), covered + 0.01f) << "a gap before the bar at " << bar.minX();
            EXPECT_NEAR(bar.maxY(), w.height, 0.01f) << "the bars hang from the top edge";
            covered = std::max(covered, bar.maxX());
        }
        EXPECT_GE(covered, w.width - 0.01f) << "the right end is uncovered";
        EXPECT_LT(bars.back().minX(), w.width) << "no bar wholly off the window";
    }
}
