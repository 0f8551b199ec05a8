// How long the rules take on the largest stages: the hint the tip item
// shows (computed on the main thread when the button is pressed), one tap
// followed to its stop, and the stage tool's full solve and check.
#include <benchmark/benchmark.h>

#include <string>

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
