#include "tools/stages/play.h"

#include <algorithm>

namespace stages {

Grade gradeRoute(const Stage& stage, const Route& route) {
    Grade g;
    // Budgets that are not graded count as 0 / 0, which never spoils a grade.
    const unsigned T = stage.timeGraded() ? unsigned(stage.timeBudget()) : 0u;
    const unsigned S = stage.stepsGraded() ? unsigned(stage.stepBudget()) : 0u;
    const int secondsUsed = (route.cellsWalked + 1) / 2;
    g.timeLeft = stage.timeBudget() - secondsUsed;
    g.stepsLeft = stage.stepBudget() - route.stops;
    const unsigned t = T ? unsigned(std::max(0, g.timeLeft)) : 0u;
    const unsigned s = S ? unsigned(std::max(0, g.stepsLeft)) : 0u;
    g.timeGood = T == 0 || (t != 0 && float(t) / float(T) >= 0.25f);
    g.stepsGood = S == 0 || (s != 0 && float(s) / float(S) >= 0.2f);
    // Running out of steps on the way loses the play before the exit.
    const bool survives = g.stepsLeft >= 1 && g.timeLeft >= 0;
    g.threeStars = route.found && survives && g.timeGood && g.stepsGood;
    return g;
}

}  // namespace stages
