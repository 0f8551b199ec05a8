// Golden-image comparison for offscreen screenshots.
//
// A pixel differs when any channel is off by more than `channelTolerance`;
// the images match when at most `maxDifferingPixels` differ (llvmpipe is
// deterministic on one machine, but edges may round differently elsewhere).
// On a mismatch the actual image and a diff (differing pixels red over a
// dimmed copy of the golden) go next to the test binary, named after the
// golden.  PELVAR_UPDATE_GOLDENS=1 rewrites the golden instead of comparing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace eng::test {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

struct ImageDiff {
    bool sameSize = false;
    long differing = 0;   // pixels beyond the tolerance
    int maxDelta = 0;     // largest channel difference
    long firstX = -1, firstY = -1;  // first differing pixel (top-left origin)
};

ImageDiff diffImages(const Image& a, const Image& b, int channelTolerance);
// A red-over-grey picture of where a and b differ (same size only).
Image diffPicture(const Image& golden, const Image& actual, int channelTolerance);

::testing::AssertionResult matchesGolden(const std::string& goldenPath, const Image& actual,
                                         int channelTolerance, long maxDifferingPixels);

bool loadImage(const std::string& path, Image& out);
bool saveImage(const std::string& path, const Image& img);

}  // namespace eng::test
