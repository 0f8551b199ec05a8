// pelvar-stages: checks, solves, draws and builds the stage grids.
//
//   pelvar-stages validate [b-s | all]
//   pelvar-stages solve b-s
//   pelvar-stages render b-s out.png [--route]
//   pelvar-stages generate b-s [--seed N] [--attempts N] [--target STOPS]
//   pelvar-stages document DOCS_DIR   (DOCS_DIR/STAGES.md and DOCS_DIR/stages/*.png)
//
// Stages are read from and written to <root>/images/test/<b>/map_<b>_<s>.plist;
// --root DIR sets the content root (default: the tree's content folder).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/stages/generate.h"
#include "tools/stages/play.h"
#include "tools/stages/render.h"
#include "tools/stages/validate.h"

#ifndef PELVAR_CONTENT_DIR
// Used only when the build does not define the folder; being relative, it is then looked up from
// the working directory.
#define PELVAR_CONTENT_DIR "content"
#endif

using namespace stages;

namespace {

// Returns 2 so that a command can end with "return usage()" and a bad command line stays distinct
// from 1, the code for a failed job.
int usage() {
    std::fprintf(stderr,
                 "usage: pelvar-stages [--root DIR] validate [b-s|all]\n"
                 "       pelvar-stages [--root DIR] solve b-s\n"
                 "       pelvar-stages [--root DIR] render b-s out.png [--route]\n"
                 "       pelvar-stages [--root DIR] generate b-s [--seed N] [--attempts N] [--target STOPS]\n"
                 "       pelvar-stages [--root DIR] document DOCS_DIR\n");
    return 2;
}

std::string pathOf(const std::string& root, int big, int small) { return root + "/" + stageRelativePath(big, small); }

// Prints the load errors itself, prefixed with the stage name, so callers only have to choose
// between skipping the stage and stopping.
bool load(const std::string& root, int big, int small, Stage& stage) {
    if (!loadStage(pathOf(root, big, small), big, small, stage)) {
        for (const std::string& e : stage.loadErrors) std::fprintf(stderr, "%s: %s\n", stageName(big, small).c_str(), e.c_str());
        return false;
    }
    return true;
}

// Checks one stage, or all 36 when no name or "all" is given. One bad stage does not stop the run:
// it is counted, the rest are still checked, and the exit code is 1 if any failed.
int cmdValidate(const std::string& root, const std::vector<std::string>& args) {
    std::vector<std::pair<int, int>> list;
    if (args.empty() || args[0] == "all") {
        for (int b = 1; b <= 4; ++b)
            for (int s = 1; s <= 9; ++s) list.emplace_back(b, s);
    } else {
        int b, s;
        if (!parseStageName(args[0], b, s)) return usage();
        list.emplace_back(b, s);
    }
    int failed = 0;
    for (const auto& [b, s] : list) {
        Stage stage;
        const std::string name = stageName(b, s);
        if (!load(root, b, s, stage)) {
            ++failed;
            continue;
        }
        Report r = validateStage(stage);
        // Added before ok() is asked, so rule errors and view errors end up in the one list
        // printed below.
        for (std::string& e : viewErrors(stage)) r.errors.push_back(std::move(e));
        if (r.ok()) {
            std::printf("%s ok: par %d stops, %d cells, %d s and %d steps left\n", name.c_str(), r.route.stops,
                        r.route.cellsWalked, r.grade.timeLeft, r.grade.stepsLeft);
        } else {
            ++failed;
            for (const std::string& e : r.errors) std::printf("%s: %s\n", name.c_str(), e.c_str());
        }
    }
    if (failed) std::printf("%d of %zu stages failed\n", failed, list.size());
    return failed ? 1 : 0;
}

// Prints the par route of one stage, first as totals and then step by step. The stage is not
// validated here, so a grid that loads can be explored even if it breaks other rules.
int cmdSolve(const std::string& root, const std::vector<std::string>& args) {
    int b, s;
    if (args.empty() || !parseStageName(args[0], b, s)) return usage();
    Stage stage;
    if (!load(root, b, s, stage)) return 1;
    // StagePlay keeps a reference to the stage, which therefore has to outlive it.
    const StagePlay play(stage);
    const Route route = solve(play);
    if (!route.found) {
        std::printf("%s: no route takes all three collectibles to the exit\n", stageName(b, s).c_str());
        return 1;
    }
    const Grade g = gradeRoute(stage, route);
    // Half a second a cell, rounded up: 7 cells take (7 + 1) / 2 = 4 s, the same sum gradeRoute
    // subtracts from the time budget.
    std::printf("%s par %d stops, %d cells (%d s), %d s and %d steps left%s\n", stageName(b, s).c_str(), route.stops,
                route.cellsWalked, (route.cellsWalked + 1) / 2, g.timeLeft, g.stepsLeft,
                g.threeStars ? ", three stars" : "");
    std::printf("route: %s\n", route.bits().c_str());
    // Each step prints where the hero stood, the exit bit taken and where the move ended. The
    // slots picked up follow, and the step that wins is marked.
    for (const RouteStep& st : route.steps) {
        std::printf("  at (%d,%d) facing %d take %u -> (%d,%d)", st.from.x, st.from.y, st.from.facing, st.bit,
                    st.outcome.end.x, st.outcome.end.y);
        for (int slot : st.outcome.pickups) std::printf(" [goods %d]", slot);
        std::printf("%s\n", st.outcome.kind == MoveOutcome::Kind::Won ? " exit" : "");
    }
    return 0;
}

// Draws one stage to the file named by the second argument. --route may stand anywhere after that;
// other words there are ignored.
int cmdRender(const std::string& root, const std::vector<std::string>& args) {
    int b, s;
    if (args.size() < 2 || !parseStageName(args[0], b, s)) return usage();
    bool withRoute = false;
    for (std::size_t i = 2; i < args.size(); ++i)
        if (args[i] == "--route") withRoute = true;
    Stage stage;
    if (!load(root, b, s, stage)) return 1;
    Route route;
    // The play is a temporary that lives until solve returns, and the route is kept by value. If
    // none is found, renderStage sees found as false and draws the map without it.
    if (withRoute) route = solve(StagePlay(stage));
    if (!renderStage(stage, withRoute ? &route : nullptr, args[1])) {
        std::fprintf(stderr, "cannot write %s\n", args[1].c_str());
        return 1;
    }
    return 0;
}

// Builds a new grid for one stage and saves it over the stage's file. The old file is not read,
// and it is left alone when no valid maze turns up.
int cmdGenerate(const std::string& root, const std::vector<std::string>& args) {
    int b, s;
    if (args.empty() || !parseStageName(args[0], b, s)) return usage();
    GenerateOptions opt;
    // Options come as name and value pairs, hence the step of 2. The bound i + 1 < size makes sure
    // that args[i + 1] exists.
    for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
        // strtol gives 0 for text that is not a number. A negative --target has the same effect as
        // leaving it out, because generateStage then picks its own.
        const long v = std::strtol(args[i + 1].c_str(), nullptr, 10);
        if (args[i] == "--seed") opt.seed = std::uint32_t(v);
        else if (args[i] == "--attempts") opt.attempts = int(v);
        else if (args[i] == "--target") opt.targetStops = int(v);
        else return usage();
    }
    Stage stage;
    stage.big = b;
    stage.small = s;
    // useTables() takes no arguments, so the chapter and number that identify the stage are set
    // before it.
    stage.useTables();
    const GenerateResult r = generateStage(stage, opt);
    if (!r.ok) {
        std::fprintf(stderr, "%s: %s\n", stageName(b, s).c_str(), r.message.c_str());
        return 1;
    }
    const std::string path = pathOf(root, b, s);
    if (!saveStage(path, stage)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: par %d, %d junction cells, seed %u (%s) -> %s\n", stageName(b, s).c_str(), r.stops, r.junctions,
                r.seed, r.message.c_str(), path.c_str());
    return 0;
}

// Writes one picture per stage and then STAGES.md with a table row for each. A stage that does not
// load gets neither, one that fails validation gets both, and either makes the exit code 1.
// Nothing here creates folders, so DOCS_DIR/stages has to exist.
int cmdDocument(const std::string& root, const std::vector<std::string>& args) {
    if (args.empty()) return usage();
    const std::string docs = args[0];
    std::string md =
        "# The stages\n\n"
        "Generated by `pelvar-stages document docs` from the grids under\n"
        "`content/images/test/`; every stage is checked by `pelvar-stages validate all`\n"
        "(ctest label `stages`).  Each grid was built by `pelvar-stages generate b-s`\n"
        "(deterministic: the same stage and `--seed` give the same maze) and can be\n"
        "rebuilt or replaced the same way; `solve b-s` prints the par route cell by cell.\n\n"
        "**Par** is the fewest stops (steps spent) of a route that takes all three\n"
        "collectibles and, on stages with a gate, the mechanism item first.  *Cells* is\n"
        "that route's length (0.5 s a cell); *left* is what the route leaves of the\n"
        "budgets (a graded budget needs 25 % of the time and 20 % of the steps for three\n"
        "stars; `-` = not graded).  *Junctions* counts the cells that offer a choice.\n"
        "The route is the list of exit bits tapped (2 up, 4 right, 8 down, 16 left).\n\n"
        "Pictures: cream paths with blue arrows (from the side the hero comes in by to\n"
        "the exits it offers), green start with the hero's facing, red exit, orange\n"
        "gate (thick with bars when a mechanism closes it), yellow collectibles 1..3,\n"
        "blue diamond mechanism, grey smoke; magenta the par route, dots where it stops.\n\n"
        "| Stage | Size | Par | Cells | Time (left) | Steps (left) | Junctions | Gate | Route |\n"
        "|---|---|---|---|---|---|---|---|---|\n";
    // Collected apart from the table, since the rows must stay together in md; appended after the
    // last one.
    std::string pictures;
    int failed = 0;
    for (int b = 1; b <= 4; ++b)
        for (int s = 1; s <= 9; ++s) {
            Stage stage;
            if (!load(root, b, s, stage)) {
                ++failed;
                continue;
            }
            const Report r = validateStage(stage);
            if (!r.ok()) ++failed;
            const std::string name = stageName(b, s);
            // Relative to the docs folder, because the same string serves as the link inside
            // STAGES.md; docs is put in front only for writing the file.
            const std::string png = "stages/map_" + std::to_string(b) + "_" + std::to_string(s) + ".png";
            // The route comes from the validation report, so the picture and the table row show
            // the same one. A picture that cannot be written ends the command before STAGES.md is
            // opened.
            if (!renderStage(stage, &r.route, docs + "/" + png)) {
                std::fprintf(stderr, "cannot write %s/%s\n", docs.c_str(), png.c_str());
                return 1;
            }
            char row[512];
            // The strings behind these c_str() calls are temporaries that last until the whole
            // call ends, so the pointers stay valid while snprintf reads them.
            std::snprintf(row, sizeof row, "| %s | %d x %d | %d | %d | %d (%s) | %d (%s) | %d | %s | %s |\n",
                          name.c_str(), stage.width(), stage.height(), r.route.stops, r.route.cellsWalked,
                          stage.timeBudget(), stage.timeGraded() ? std::to_string(r.grade.timeLeft).c_str() : "-",
                          stage.stepBudget(), stage.stepsGraded() ? std::to_string(r.grade.stepsLeft).c_str() : "-",
                          countJunctionCells(stage), stage.hasMechanism() ? "mechanism" : "open",
                          r.route.bits().c_str());
            md += row;
            pictures += "### " + name + "\n\n![" + name + "](" + png + ")\n\n";
        }
    md += "\n## Pictures\n\n" + pictures;
    const std::string mdPath = docs + "/STAGES.md";
    FILE* f = std::fopen(mdPath.c_str(), "w");
    // The null test comes first, so fwrite is not reached when the file could not be opened. A
    // short write counts as failure too, and the file is closed before returning.
    if (!f || std::fwrite(md.data(), 1, md.size(), f) != md.size()) {
        if (f) std::fclose(f);
        std::fprintf(stderr, "cannot write %s\n", mdPath.c_str());
        return 1;
    }
    std::fclose(f);
    if (failed) std::fprintf(stderr, "%d stages do not validate\n", failed);
    return failed ? 1 : 0;
}

}  // namespace

// Strips an optional leading --root DIR, then takes the next word as the command and passes on
// what follows it. The exit code is whatever the command returns.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string root = PELVAR_CONTENT_DIR;
    // Recognised only in front of the command. A lone --root with no folder falls through as an
    // unknown command and prints the usage.
    if (args.size() >= 2 && args[0] == "--root") {
        root = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return usage();
    const std::string cmd = args[0];
    args.erase(args.begin());
    if (cmd == "validate") return cmdValidate(root, args);
    if (cmd == "solve") return cmdSolve(root, args);
    if (cmd == "render") return cmdRender(root, args);
    if (cmd == "generate") return cmdGenerate(root, args);
    if (cmd == "document") return cmdDocument(root, args);
    return usage();
}
