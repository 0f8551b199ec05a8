// The maze generator: the same stage and seed give the same maze, and what
// it keeps passes every check.
#include <gtest/gtest.h>

#include "tools/stages/generate.h"
#include "tools/stages/validate.h"

namespace {
stages::Stage tableStage(int big, int small) {
    stages::Stage st;
    st.big = big;
    st.small = small;
    st.useTables();
    return st;
}
}  // namespace

TEST(Generate, DeterministicAndValid) {
    // A tutorial stage, a mechanism stage with smoke, and a late one.
    for (const auto& [big, small] : {std::pair{1, 1}, std::pair{2, 5}, std::pair{4, 7}}) {
        stages::GenerateOptions opt;
        opt.attempts = 60;
        stages::Stage a = tableStage(big, small), b = tableStage(big, small);
        const stages::GenerateResult ra = stages::generateStage(a, opt);
        const stages::GenerateResult rb = stages::generateStage(b, opt);
        ASSERT_TRUE(ra.ok) << big << "-" << small << ": " << ra.message;
        EXPECT_EQ(a.rows, b.rows);
        EXPECT_EQ(ra.seed, rb.seed);
        const stages::Report r = stages::validateStage(a);
        EXPECT_TRUE(r.ok()) << big << "-" << small;
        EXPECT_EQ(r.route.stops, ra.stops);
        // Every row as wide as row 0, within the game's 100 x 100.
        for (const auto& row : a.rows) EXPECT_EQ(row.size(), a.rows[0].size());
        EXPECT_LE(a.width(), 100);
        EXPECT_LE(a.height(), 100);
    }
}

TEST(Generate, AnotherSeedGivesAnotherMaze) {
    stages::GenerateOptions one, two;
    one.attempts = two.attempts = 40;
    two.seed = 2;
    stages::Stage a = tableStage(3, 4), b = tableStage(3, 4);
    ASSERT_TRUE(stages::generateStage(a, one).ok);
    ASSERT_TRUE(stages::generateStage(b, two).ok);
    EXPECT_NE(a.rows, b.rows);
}

TEST(Generate, ParGrowsThroughTheGameWithinTheStepBudget) {
    int previous = 0;
    for (int big = 1; big <= 4; ++big) {
        const int target = stages::defaultTargetStops(tableStage(big, 1));
        EXPECT_GT(target, previous) << big;
        previous = target;
    }
    // 2-4 grants 13 graded steps: the wanted par keeps well inside them.
    const stages::Stage tight = tableStage(2, 4);
    EXPECT_LE(stages::defaultTargetStops(tight), tight.stepBudget() * 6 / 10);
}
