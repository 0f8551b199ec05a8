/*
 * Reads and writes RGBA pictures as PNG files and judges a rendered picture against a stored one.
 * matchesGolden drives the rest: it either overwrites the stored picture and stops, or loads it,
 * counts deviating pixels with diffImages and, when too many deviate, has diffPicture paint them.
 * Both pixel loops measure a pixel by its largest channel difference, so with the same tolerance
 * the red pixels are exactly the counted ones.
 */
#include "golden.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/render/gl/png_file.h"

namespace eng::test {

bool loadImage(const std::string& path, Image& out) { return readPng(path, out.width, out.height, out.rgba); }
bool saveImage(const std::string& path, const Image& img) { return writePng(path, img.width, img.height, img.rgba); }

// On a size mismatch differing stays 0 and firstX and firstY stay -1, so callers must test
// sameSize before trusting the count.
ImageDiff diffImages(const Image& a, const Image& b, int tol) {
    ImageDiff d;
    d.sameSize = a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size();
    if (!d.sameSize) return d;
    const std::size_t n = a.rgba.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        int m = 0;
        // The largest difference counts, not the sum, and alpha takes part: channels off by 2, 2,
        // 2, 0 give m = 2, which passes a tolerance of 2.
        for (int c = 0; c < 4; ++c) m = std::max(m, std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c])));
        d.maxDelta = std::max(d.maxDelta, m);
        if (m > tol) {
            if (d.differing == 0) {
                // Rows are stored top first without padding, so at width 4 index 6 is x = 2, y =
                // 1.
                d.firstX = static_cast<long>(i % static_cast<std::size_t>(a.width));
                d.firstY = static_cast<long>(i / static_cast<std::size_t>(a.width));
            }
            ++d.differing;
        }
    }
    return d;
}

Image diffPicture(const Image& golden, const Image& actual, int tol) {
    Image out = golden;
    const std::size_t n = golden.rgba.size() / 4;
    for (std::size_t i = 0; i < n && i * 4 + 3 < actual.rgba.size(); ++i) {
        int m = 0;
        for (int c = 0; c < 4; ++c) m = std::max(m, std::abs(int(golden.rgba[i * 4 + c]) - int(actual.rgba[i * 4 + c])));
        std::uint8_t* p = &out.rgba[i * 4];
        if (m > tol) {
            p[0] = 255; p[1] = 0; p[2] = 0;
        } else {
            // A third of the mean brightness: white gives 765 / 9 = 85, the brightest grey
            // possible, so red stands out.
            const auto grey = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 9);
            p[0] = p[1] = p[2] = grey;
        }
        // Opaque even where the golden is transparent, so every mark stays visible.
        p[3] = 255;
    }
    return out;
}

namespace {
// "a/b/title.png" becomes "title"; a name without ".png" is kept whole.
std::string baseName(const std::string& path) {
    auto s = path.find_last_of('/');
    std::string b = s == std::string::npos ? path : path.substr(s + 1);
    auto dot = b.rfind(".png");
    return dot == std::string::npos ? b : b.substr(0, dot);
}
}  // namespace

::testing::AssertionResult matchesGolden(const std::string& goldenPath, const Image& actual, int tol,
                                         long maxDiffering) {
    const char* update = std::getenv("PELVAR_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        if (!saveImage(goldenPath, actual)) return ::testing::AssertionFailure() << "cannot write " << goldenPath;
        return ::testing::AssertionSuccess() << "golden rewritten";
    }
    const std::string name = baseName(goldenPath);
    // No directory is given, so both land in the working directory.
    const std::string actualPath = name + ".actual.png", diffPath = name + ".diff.png";
    Image golden;
    if (!loadImage(goldenPath, golden)) {
        saveImage(actualPath, actual);
        return ::testing::AssertionFailure() << "no golden " << goldenPath << " (actual written to " << actualPath
                                             << "; PELVAR_UPDATE_GOLDENS=1 creates it)";
    }
    const ImageDiff d = diffImages(golden, actual, tol);
    // Must come before the count check, which would see 0 differing pixels and pass.
    if (!d.sameSize) {
        saveImage(actualPath, actual);
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", golden "
                                             << golden.width << "x" << golden.height << "; actual in " << actualPath;
    }
    if (d.differing > maxDiffering) {
        saveImage(actualPath, actual);
        saveImage(diffPath, diffPicture(golden, actual, tol));
        return ::testing::AssertionFailure() << d.differing << " pixels differ by more than " << tol
                                             << " (allowed " << maxDiffering << ", largest " << d.maxDelta
                                             << ", first at " << d.firstX << "," << d.firstY << "); see "
                                             << actualPath << " and " << diffPath;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace eng::test
