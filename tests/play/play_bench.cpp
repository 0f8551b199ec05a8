// Benchmarks of a play: set-up of the largest stage and of a 100 x 100
// stress grid, and the CPU time and draw calls of one frame of a running
// play.  Built as play_bench; not a test.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/recording_renderer.h"
#include "engine/resources/plist.h"
#include "engine/resources/sprite_frame.h"
#include "engine/scene/director.h"
#include "game/play/map_layer.h"
#include "game/play/stage_data.h"
#include "game/shell/dev_entry.h"
#include "game/shell/main_scene.h"

namespace fs = std::filesystem;

namespace {
// Drops log lines for as long as it lives, so that writing them does not count in the timings, and
// puts the previous sink back at the end of the scope.
struct QuietLog {
    QuietLog() { previous = eng::setLogSink([](const eng::LogLine&) {}); }
    ~QuietLog() { eng::setLogSink(previous); }
    eng::LogSink previous;
};

// The director gets a plain pointer to the recorder, so the caller must keep the recorder alive
// for as long as frames are drawn with it. The reset comes first, and the settings are applied to
// the fresh director.
void prepareDirector(eng::RecordingRenderer& recorder, eng::Size window) {
    eng::Director& d = eng::Director::instance();
    d.reset();
    d.setWinSize(window);
    d.setContentScaleFactor(1);
    d.setRenderer(&recorder);
}

// The largest of the game's stages by cell count ("images/test/b/map_b_s.plist").
void largestStage(int& big, int& small) {
    // Stages whose file can't be read are skipped. A tie keeps the earlier stage, and if nothing
    // is readable the result stays 1-1.
    std::size_t best = 0;
    big = 1;
    small = 1;
    for (int b = 1; b <= 4; ++b)
        for (int s = 1; s <= 9; ++s) {
            char path[64];
            std::snprintf(path, sizeof path, "images/test/%d/map_%d_%d.plist", b, b, s);
            eng::PlistValue grid;
            if (!eng::readPlistFile(path, grid)) continue;
            std::size_t cells = 0;
            // The grid is a dictionary of rows, so the cell count is the sum of the row sizes.
            for (const auto& row : grid.dict()) cells += row.second.size();
            if (cells > best) best = cells, big = b, small = s;
        }
}

// The play fixture content with a 100 x 100 grid of junctions as stage 1-1.
std::string stressContent() {
    const fs::path root = fs::temp_directory_path() / "pelvar_play_bench";
    // Leftovers of an earlier run go first; otherwise the copy would meet files that already
    // exist.
    fs::remove_all(root);
    fs::copy(PLAY_FIXTURE_CONTENT, root, fs::copy_options::recursive);
    eng::PlistValue grid = eng::PlistValue::makeDict();
    for (int y = 0; y < 100; ++y) {
        eng::PlistValue row = eng::PlistValue::makeDict();
        for (int x = 0; x < 100; ++x) {
            std::string cell = "6|24|18|6";
            if (x == 1 && y == 1) cell = "32|0|0|0";
            if (x == 98 && y == 98) cell = "64|0|0|0";
            if ((x + y) % 7 == 0) cell = "S21";
            row.set("td" + std::to_string(x), eng::PlistValue::makeString(cell));
        }
        grid.set("tr" + std::to_string(y), row);
    }
    writePlistXml(grid, (root / "images/test/1/map_1_1.plist").string());
    return root.string();
}

void setUpOnce(benchmark::State& state, int big, int small) {
    QuietLog quiet;
    eng::RecordingRenderer recorder;
    for (auto _ : state) {
        state.PauseTiming();
        prepareDirector(recorder, {960, 640});
        state.ResumeTiming();
        eng::Scene* scene = MainScene::sceneForStage(big - 1, small);
        eng::Director::instance().runWithScene(scene);
        eng::Director::instance().mainLoop(1.0f / 60.0f);  // enter and draw the first frame
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        state.counters["arrow_keys"] = double(allSpriteMap.size());
        // What the window shows of the stage: the quads of the first frame.
        state.counters["quads"] = double(recorder.quadCount());
        state.counters["map_children"] = mapLayer ? double(mapLayer->childrenCount()) : 0;
        eng::Director::instance().reset();
        state.ResumeTiming();
    }
}
}  // namespace

static void BM_SetUpLargestStage(benchmark::State& state) {
    eng::files::setContentRoot(PELVAR_CONTENT);
    setStageDataOverride(nullptr);
    int big, small;
    largestStage(big, small);
    state.SetLabel("stage " + std::to_string(big) + "-" + std::to_string(small));
    // Opened once outside the timed loop; otherwise the first round alone would pay for loading
    // the sheets.
    dev::openStagePlay(big, small);  // the shared sheets, once
    eng::Director::instance().reset();
    setUpOnce(state, big, small);
}
BENCHMARK(BM_SetUpLargestStage)->Unit(benchmark::kMillisecond);

static void BM_SetUpStressGrid100x100(benchmark::State& state) {
    // The grid is written before the timed loop, so generating it is not part of the result.
    eng::files::setContentRoot(stressContent());
    StageData data;
    data.goods[0] = 201;
    data.goods[1] = 301;
    data.goods[2] = 401;
    data.budget[0] = 1800;
    data.budget[2] = 100;
    data.collectible = "UIb_potato.png";
    setStageDataOverride(&data);
    setUpOnce(state, 1, 1);
    // The override points at the local data above and must be cleared before that goes out of
    // scope.
    setStageDataOverride(nullptr);
}
BENCHMARK(BM_SetUpStressGrid100x100)->Unit(benchmark::kMillisecond);

// One frame of a running play on the largest stage, the hero walking.
static void BM_RunningPlayFrame(benchmark::State& state) {
    QuietLog quiet;
    eng::files::setContentRoot(PELVAR_CONTENT);
    setStageDataOverride(nullptr);
    int big, small;
    largestStage(big, small);
    // Declared in this function so that it outlives the reset at its end.
    eng::RecordingRenderer recorder;
    prepareDirector(recorder, {960, 640});
    dev::openStagePlay(big, small);
    eng::Director& d = eng::Director::instance();
    for (int i = 0; i < 60 * 4; ++i) d.mainLoop(1.0f / 60.0f);  // past the countdown
    if (mapLayer && _char) mapLayer->walkByPath(0);
    for (auto _ : state) {
        d.mainLoop(1.0f / 60.0f);
        // Sends the hero off again as soon as he stops, so that the timed frames show a walking
        // hero and not a standing one.
        if (_char && !_char->isBussy() && mapLayer) mapLayer->walkByPath(0);
    }
    // These describe the last frame drawn, not an average over the run.
    state.counters["draw_calls"] = double(recorder.drawCallsLastFrame());
    state.counters["quads"] = double(recorder.quadCount());
    if (std::getenv("PLAY_BENCH_RUNS")) {
        // Where the draw calls come from: each run of quads on one texture
        // (a shared page lists the pictures drawn from it).
        std::string last = "?", pictures;
        // No run has begun while this is 0, which keeps the placeholder "?" from being printed.
        // The placeholder also makes a first quad without a texture, whose name is empty, count as
        // a new run.
        int n = 0;
        for (const eng::RecordedQuad& q : recorder.quads()) {
            const eng::Texture* drawn = q.quad.texture ? q.quad.texture->drawnTexture() : nullptr;
            const std::string name = drawn ? drawn->name() : "";
            if (name != last) {
                if (n) std::fprintf(stderr, "%4d  %s%s\n", n, last.c_str(), pictures.c_str());
                last = name;
                pictures.clear();
                n = 0;
            }
            if (drawn && drawn->isPage() && pictures.find(q.textureName) == std::string::npos)
                pictures += " " + q.textureName;
            ++n;
        }
        // A run is printed when the next one begins, so the last one is still waiting here.
        std::fprintf(stderr, "%4d  %s%s\n", n, last.c_str(), pictures.c_str());
    }
    state.SetLabel("stage " + std::to_string(big) + "-" + std::to_string(small));
    d.reset();
}
BENCHMARK(BM_RunningPlayFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
