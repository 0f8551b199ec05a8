// How long the largest stage grid (100 × 100 cells) takes to read, and a
// chapter-sized sprite sheet to load: both happen while a play is set up.
#include <benchmark/benchmark.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/resources/plist.h"
#include "engine/resources/sprite_frame.h"

namespace {

// mkdtemp replaces the six X characters in place, so this has to be a writable array. After
// tempDir() has run it holds the real folder name.
char g_dir[] = "/tmp/pelvar-bench-XXXXXX";

// Runs at exit. The negation counts as a use of the result, which keeps the unused-result warning
// quiet.
void removeTempDir() { (void)!std::system((std::string("rm -rf '") + g_dir + "'").c_str()); }

// The static initialiser runs once, on the first call, so the benchmarks share one folder and its
// removal is registered a single time.
std::string tempDir() {
    static const bool made = [] {
        if (!mkdtemp(g_dir)) std::abort();
        std::atexit(removeTempDir);
        return true;
    }();
    (void)made;
    return g_dir;
}

// The grid is built and written before the timed loop, so only reading and parsing are measured.
void BM_ReadLargestGrid(benchmark::State& state) {
    const std::string path = tempDir() + "/map_grid.plist";
    eng::PlistValue grid = eng::PlistValue::makeDict();
    for (int y = 0; y < 100; ++y) {
        eng::PlistValue row = eng::PlistValue::makeDict();
        // Cells where x + y divides by 3 get the longer text, so a third of them are not plain
        // names.
        for (int x = 0; x < 100; ++x)
            row.set("td" + std::to_string(x), eng::PlistValue::makeString((x + y) % 3 ? "S21" : "4|8|0|0"));
        grid.set("tr" + std::to_string(y), row);
    }
    if (!eng::writePlistXml(grid, path)) state.SkipWithError("cannot write the grid");
    for (auto _ : state) {
        eng::PlistValue v;
        benchmark::DoNotOptimize(eng::readPlistFile(path, v));
    }
}
BENCHMARK(BM_ReadLargestGrid)->Unit(benchmark::kMillisecond);

void BM_LoadChapterSheet(benchmark::State& state) {
    const std::string dir = tempDir();
    std::vector<unsigned char> px(1024 * 1024 * 4, 128);
    stbi_write_png((dir + "/map.png").c_str(), 1024, 1024, 4, px.data(), 1024 * 4);
    eng::PlistValue frames = eng::PlistValue::makeDict();
    for (int i = 0; i < 200; ++i) {
        eng::PlistValue f = eng::PlistValue::makeDict();
        // Sixteen cells of 64 pixels to a row. Frame 199 lands at x = 7 * 64 = 448, y = 12 * 64 =
        // 768, and its 60 pixels end at 828, inside the 1024 picture.
        const int x = (i % 16) * 64, y = (i / 16) * 64;
        f.set("frame", eng::PlistValue::makeString("{{" + std::to_string(x) + "," + std::to_string(y) + "},{60,60}}"));
        f.set("offset", eng::PlistValue::makeString("{0,0}"));
        f.set("rotated", eng::PlistValue::makeBool(i % 5 == 0));
        f.set("sourceSize", eng::PlistValue::makeString("{64,64}"));
        frames.set("F" + std::to_string(i) + ".png", f);
    }
    eng::PlistValue meta = eng::PlistValue::makeDict();
    meta.set("format", eng::PlistValue::makeInteger(2));
    meta.set("textureFileName", eng::PlistValue::makeString("map.png"));
    eng::PlistValue sheet = eng::PlistValue::makeDict();
    sheet.set("frames", frames).set("metadata", meta);
    eng::writePlistXml(sheet, dir + "/map.plist");
    for (auto _ : state) {
        // A fresh play loads the sheet and its texture from the files.
        eng::SpriteFrameCache::instance().removeAll();
        eng::TextureCache::instance().removeAllTextures();
        eng::AutoreleasePool::instance().drain();
        benchmark::DoNotOptimize(eng::SpriteFrameCache::instance().addSpriteFramesWithFile(dir + "/map.plist"));
    }
}
BENCHMARK(BM_LoadChapterSheet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
