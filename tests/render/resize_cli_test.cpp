// A window resized while the game runs, through the real command line and
// the GL renderer offscreen: "resize W H" in a headless script.  The frames
// after it have the new size and the screen on show fills it, with no band
// of the clear colour left at the right or the top.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "golden.h"

namespace eng::test {
namespace {

// Pixels of the clear colour (opaque black) in the column x, or the row y,
// of the picture.
long blackInColumn(const Image& img, int x) {
    long n = 0;
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* p = &img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
        if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++n;
    }
    return n;
}
long blackInRow(const Image& img, int y) {
    long n = 0;
    for (int x = 0; x < img.width; ++x) {
        const std::uint8_t* p = &img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
        if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++n;
    }
    return n;
}

struct ResizeCase {
    const char* name;
    const char* args;  // what runs: the title, or a play
    int fromW, fromH, toW, toH;
};

class ResizeCli : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeCli, FramesAfterAResizeHaveTheNewSizeAndTheScreenFillsThem) {
    const ResizeCase& c = GetParam();
    const std::string stem = std::string("resize_") + c.name;
    {
        std::ofstream script(stem + ".txt");
        script << "wait 40\nresize " << c.toW << " " << c.toH << "\nwait 2\n";
    }
    const std::string cmd = std::string(PELVAR_EXE) + " --headless " + c.args + " --size " +
                            std::to_string(c.fromW) + "x" + std::to_string(c.fromH) + " --frames 42 --script " +
                            stem + ".txt --screenshot-at 40:" + stem + "_before.png --screenshot " + stem +
                            "_after.png >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Image before, after;
    ASSERT_TRUE(loadImage(stem + "_before.png", before));
    ASSERT_TRUE(loadImage(stem + "_after.png", after));
    EXPECT_EQ(before.width, c.fromW);
    EXPECT_EQ(before.height, c.fromH);
    ASSERT_EQ(after.width, c.toW);
    ASSERT_EQ(after.height, c.toH);
    // The screen on show reaches every edge of the new window.
    EXPECT_EQ(blackInColumn(after, c.toW - 1), 0) << "a band on the right is uncovered";
    EXPECT_EQ(blackInColumn(after, 0), 0);
    EXPECT_EQ(blackInRow(after, 0), 0) << "a band at the top is uncovered";
    EXPECT_EQ(blackInRow(after, c.toH - 1), 0);
}

const ResizeCase kResizeCases[] = {
    {"title_wider", "", 960, 640, 1200, 540},
    {"title_larger", "", 960, 640, 2400, 1080},
    {"play_wider", "--stage 1-3", 960, 640, 1200, 540},
    {"play_narrower", "--stage 1-3", 1200, 540, 1024, 768},
};

INSTANTIATE_TEST_SUITE_P(Screens, ResizeCli, ::testing::ValuesIn(kResizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eng::test
