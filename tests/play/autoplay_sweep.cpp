// The 36-stage autoplay sweep in one process, in the fast headless mode (no
// renderer): every stage is opened through the developer entry, played by
// the autoplayer along the stage tool's solved route on a fresh settings
// store, and timed.  Prints the game time, the wall time and their ratio.
// Not a test: run by scripts/bench-autoplay-sweep.sh (or by hand), and as a
// smoke pass of one stage under the ctest label "bench".
//
//   autoplay_sweep [STAGE...]     e.g. autoplay_sweep 1-1 4-9 (default: all 36)
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/headless.h"
#include "engine/resources/texture.h"
#include "engine/scene/director.h"
#include "game/shell/dev_entry.h"
#include "tests/support/scratch.h"
#include "tools/stages/play.h"
#include "tools/stages/stage.h"

int main(int argc, char** argv) {
    eng::files::setContentRoot(PELVAR_CONTENT);
    eng::Texture::setDecodeOnFirstUse(true);  // as the app does: nothing is drawn
    std::vector<std::pair<int, int>> stages;
    for (int i = 1; i < argc; ++i) {
        int b = 0, s = 0;
        if (!dev::parseStageArgument(argv[i], b, s)) {
            std::fprintf(stderr, "autoplay_sweep: bad stage %s\n", argv[i]);
            return 2;
        }
        stages.emplace_back(b, s);
    }
    if (stages.empty())
        for (int b = 1; b <= 4; ++b)
            for (int s = 1; s <= 9; ++s) stages.emplace_back(b, s);

    // Routes first: the solver is the stage tool's, not part of a play.
    std::vector<std::vector<unsigned>> routes;
    for (auto [b, s] : stages) {
        stages::Stage st;
        std::vector<unsigned> bits;
        if (stages::loadStage(eng::files::fullPath(stages::stageRelativePath(b, s)), b, s, st)) {
            const stages::Route r = stages::solve(stages::StagePlay(st));
            for (const stages::RouteStep& step : r.steps) bits.push_back(step.bit);
        }
        routes.push_back(bits);
    }

    const eng::LogSink previous = eng::setLogSink([](const eng::LogLine&) {});
    std::uint64_t frames = 0;
    int won = 0;
    std::string failures;
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < stages.size(); ++i) {
        testsupport::ScratchStore store;
        dev::StageEntryOptions o;
        o.big = stages[i].first;
        o.small = stages[i].second;
        o.autoplay = true;
        o.route = routes[i];
        dev::StageEntryApp app(o);
        eng::HeadlessConfig hc;
        hc.maxFrames = 60 * 60 * 35;
        hc.draw = false;
        {
            eng::HeadlessPlatform platform(hc);
            platform.run(app);
            frames += platform.frameIndex();
        }
        eng::Director::instance().reset();
        if (app.exitCode() == 0)
            ++won;
        else
            failures += " " + std::to_string(o.big) + "-" + std::to_string(o.small);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    eng::setLogSink(previous);
    const double game = double(frames) / 60.0;
    std::printf("stages won: %d of %zu%s%s\n", won, stages.size(), failures.empty() ? "" : "; lost:", failures.c_str());
    std::printf("game time: %.1f s (%llu frames)\nwall time: %.3f s\nratio: %.0fx real time\n", game,
                static_cast<unsigned long long>(frames), wall, game / wall);
    return won == int(stages.size()) ? 0 : 1;
}
