// The stage tool's view of a play: the game's own searches over a stage
// (game/play/rules/solver.h) on a stage the tool has loaded, and the grade
// a route earns.
#pragma once

#include "game/play/rules/solver.h"
#include "tools/stages/stage.h"

namespace stages {

using rules::explore;
using rules::HeroState;
using rules::MoveOutcome;
using rules::packState;
using rules::Reach;
using rules::Route;
using rules::RouteGoal;
using rules::RouteStep;
using rules::solve;
using rules::unpackState;

// A play of a loaded stage, with its grid and the goods of its tables.
class StagePlay : public rules::MazePlay {
public:
    explicit StagePlay(const Stage& stage) : rules::MazePlay(stage.grid.data(), stage.goods), stage_(stage) {}
    const Stage& stage() const { return stage_; }

private:
    const Stage& stage_;
};

// Seconds left and star grade for a route, as the result screen grades it.
struct Grade {
    int timeLeft = 0, stepsLeft = 0;
    bool timeGood = true, stepsGood = true;
    bool threeStars = false;
};
Grade gradeRoute(const Stage& stage, const Route& route);

}  // namespace stages
