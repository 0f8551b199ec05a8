// How long the rules take on the largest stages: the hint the tip item
// shows (computed on the main thread when the button is pressed), one tap
// followed to its stop, and the stage tool's full solve and check.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/play/rules/walk.h"
#include "tests/stages/hint_reference.h"

#include "tools/stages/play.h"
#include "tools/stages/validate.h"

namespace {

const stages::Stage& stage47() {
    static stages::Stage st = [] {
        stages::Stage s;
        stages::loadStage(std::string(PELVAR_CONTENT_DIR) + "/" + stages::stageRelativePath(4, 7), 4, 7, s);
        return s;
    }();
    return st;
}

void BM_HintAtEveryStop(benchmark::State& state) {
    const stages::StagePlay play(stage47());
    const stages::Reach reach = stages::explore(play);
    rules::HintTarget target;
    for (auto _ : state) {
        unsigned sum = 0;
        for (const stages::HeroState& s : reach.states) sum += rules::hintExit(s.x, s.y, s.facing, target, play.gridFor(8));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(reach.states.size()));
}
BENCHMARK(BM_HintAtEveryStop);

// A 100 x 100 maze of junctions with cycles everywhere (the play bench's
// stress grid: every cell offers two exits for each entry side), the start
// in one corner and the exit in the other.
const std::vector<int>& maze100() {
    static const std::vector<int> g = [] {
        std::vector<int> grid(MAP_VALUES, SIDE_VALUE_WALL);
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y) {
                std::string cell = "6|24|18|6";
                if (x == 1 && y == 1) cell = "32|0|0|0";
                if (x == 98 && y == 98) cell = "64|0|0|0";
                rules::storeCell(x, y, rules::parseCellString(cell), grid.data());
            }
        return grid;
    }();
    return g;
}

// The hint from the start of the maze: the route to the far corner.
void BM_HintMaze100(benchmark::State& state) {
    const std::vector<int>& g = maze100();
    rules::HintTarget target;
    for (auto _ : state) benchmark::DoNotOptimize(rules::hintRoute(1, 1, 0, target, g.data()).bit);
}
BENCHMARK(BM_HintMaze100)->Unit(benchmark::kMicrosecond);

// The floor to compare it with: a plain breadth-first search over the same
// junction graph (the same forced paths between junctions), with a flat
// visited array and a queue, stopping at the target.
void BM_PlainBfsMaze100(benchmark::State& state) {
    const std::vector<int>& g = maze100();
    rules::HintTarget target;
    std::vector<std::uint8_t> visited(100000);
    std::vector<unsigned> queue;
    for (auto _ : state) {
        std::fill(visited.begin(), visited.end(), 0);
        queue.clear();
        const rules::CellAhead f = rules::lookingAt(1, 1, 0);
        queue.push_back(rules::junctionKey(f.x, f.y, f.entrySide));
        bool reached = false;
        for (std::size_t head = 0; head < queue.size() && !reached; ++head) {
            int jx, jy, js;
            rules::decodeJunctionKey(queue[head], jx, jy, js);
            const int v = rules::sideValue(jx, jy, js, g.data());
            if (v & (SIDE_VALUE_WALL | SIDE_VALUE_START | SIDE_VALUE_EXIT)) continue;
            for (int d = 0; d < 4 && !reached; ++d) {
                int b = rules::exitBitOfDirection(d);
                if (!(v & b)) continue;
                int cx = jx, cy = jy, cs = js;
                if (rules::searchNext(cx, cy, cs, b, target, g.data())) reached = true;
                else if (rules::inGrid(cx, cy)) {
                    const unsigned k = rules::junctionKey(cx, cy, cs);
                    if (!visited[k]) visited[k] = 1, queue.push_back(k);
                }
            }
        }
        benchmark::DoNotOptimize(reached);
    }
}
BENCHMARK(BM_PlainBfsMaze100)->Unit(benchmark::kMicrosecond);

void BM_HintMaze100MapAndSet(benchmark::State& state) {
    const std::vector<int>& g = maze100();
    rules::HintTarget target;
    for (auto _ : state) benchmark::DoNotOptimize(reference::referenceHintRoute(1, 1, 0, target, g.data()).bit);
}
BENCHMARK(BM_HintMaze100MapAndSet)->Unit(benchmark::kMicrosecond);

void BM_FollowTap(benchmark::State& state) {
    const stages::StagePlay play(stage47());
    const stages::HeroState s0 = play.initialState();
    const unsigned paths = play.possiblePaths(s0);
    unsigned bit = 2;
    while (bit <= 16 && !(paths & bit)) bit <<= 1;
    for (auto _ : state) benchmark::DoNotOptimize(play.tap(s0, bit));
}
BENCHMARK(BM_FollowTap);

void BM_SolveStage(benchmark::State& state) {
    const stages::StagePlay play(stage47());
    for (auto _ : state) benchmark::DoNotOptimize(stages::solve(play).stops);
}
BENCHMARK(BM_SolveStage);

void BM_ValidateStage(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(stages::validateStage(stage47()).ok());
}
BENCHMARK(BM_ValidateStage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
