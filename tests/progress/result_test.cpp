/*
 * Checks the functions that turn a finished play into stars, hearts, score and coins. They are
 * called with plain numbers and need no store. One test follows a whole play through all four,
 * feeding the stars into score and coins, and the others vary one term at a time.
 */
#include <gtest/gtest.h>

#include "game/progress/result.h"

namespace {

TEST(Grading, WorkedExampleStage1_5) {
    // 1-5: 177 s and 17 steps, both graded; won with 50 s and 5 steps left,
    // two collectibles, no mechanism.
    const int stars = ComputeResult_GetStar(true, 2, 50, 5, 177, 17, 3);
    // One star is for winning. Two of three goods miss the full set, but 50/177 is over a quarter
    // and 5/17 over a fifth, which earns the second.
    EXPECT_EQ(stars, 2);
    EXPECT_EQ(ComputeResult_GetLove(true, 2), 2);
    // 150 * 5 + 1500 for the stage, 400 for goods, 750 for time, 125 for steps and 1250 for two
    // stars make 4775.
    EXPECT_EQ(ComputeResult_GetScore(true, 2, 50, 5, 0, stars, 0, 1, 5), 4775);
    // 25 for the stage, 40 for goods, 100 fixed and 70 for two stars make 235.
    EXPECT_EQ(ComputeResult_GetCoins(true, 1, 5, stars, 2, 0, 0), 235);
}

// The other arguments would all earn something, so the zeros can come only from the lost flag.
TEST(Grading, LostPlayGivesNothing) {
    EXPECT_EQ(ComputeResult_GetStar(false, 3, 100, 10, 150, 20, 3), 0);
    EXPECT_EQ(ComputeResult_GetLove(false, 3), 0);
    EXPECT_EQ(ComputeResult_GetScore(false, 3, 100, 10, 1, 3, 2, 4, 9), 0);
    EXPECT_EQ(ComputeResult_GetCoins(false, 4, 9, 3, 3, 2, 50), 0);
}

TEST(Grading, Stars) {
    struct Case {
        const char* what;
        unsigned n, t, s, T, S;
        int stars;
    };
    // A budget T or S of 0 is not graded. With all goods, a play gets 3 stars if no graded budget
    // is poor, else 2. With fewer goods, it gets 2 if at least one graded budget is good, else 1.
    // The limits must not be rounded down: a quarter of 150 is 37.5, so 37 fails, and a fifth of
    // 16 is 3.2, so 3 fails.
    const Case cases[] = {
        {"all goods, time 37/150 below a quarter", 3, 37, 0, 150, 0, 2},
        {"all goods, time 38/150 above a quarter", 3, 38, 0, 150, 0, 3},
        {"all goods, time exactly a quarter", 3, 50, 0, 200, 0, 3},
        {"all goods, steps exactly a fifth", 3, 0, 4, 0, 20, 3},
        {"all goods, steps just under a fifth", 3, 0, 3, 0, 16, 2},
        {"all goods, last second of graded time", 3, 0, 0, 150, 0, 2},
        {"all goods, nothing graded", 3, 0, 0, 0, 0, 3},
        {"all goods, time good, steps poor", 3, 100, 1, 150, 20, 2},
        {"all goods, both good", 3, 100, 10, 150, 20, 3},
        {"two goods, nothing graded", 2, 0, 0, 0, 0, 1},
        {"two goods, only steps good", 2, 1, 10, 150, 20, 2},
        {"two goods, last second, poor steps", 2, 0, 1, 150, 20, 1},
        {"no goods, time good", 0, 100, 0, 150, 0, 2},
        {"more goods than needed", 5, 0, 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeResult_GetStar(true, c.n, c.t, c.s, c.T, c.S, 3), c.stars) << c.what;
    }
}

TEST(Grading, HeartsFollowGoodsUpToThree) {
    const unsigned goods[] = {0, 1, 2, 3, 5};
    const int hearts[] = {0, 1, 2, 3, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ComputeResult_GetLove(true, goods[i]), hearts[i]) << goods[i];
}

TEST(Grading, ScoreTerms) {
    // Stage term 150 * k + 1500: 1-1 gives 1650, 4-9 (k = 36) gives 6900.
    EXPECT_EQ(ComputeResult_GetScore(true, 0, 0, 0, 0, 0, 0, 1, 1), 1650);
    // k numbers the stages through all big levels as (big - 1) * 9 + small, so 2-3 is 12 and 3-1
    // is 19.
    EXPECT_EQ(ComputeResult_GetScore(true, 0, 0, 0, 0, 0, 0, 4, 9), 6900);
    // Each weight on its own, on top of 4-9's stage term.
    EXPECT_EQ(ComputeResult_GetScore(true, 1, 0, 0, 0, 0, 0, 4, 9), 6900 + 200);
    EXPECT_EQ(ComputeResult_GetScore(true, 0, 1, 0, 0, 0, 0, 4, 9), 6900 + 15);
    EXPECT_EQ(ComputeResult_GetScore(true, 0, 0, 1, 0, 0, 0, 4, 9), 6900 + 25);
    EXPECT_EQ(ComputeResult_GetScore(true, 0, 0, 0, 1, 0, 0, 4, 9), 6900 + 145);
    EXPECT_EQ(ComputeResult_GetScore(true, 0, 0, 0, 0, 0, 1, 4, 9), 6900 + 45);
    // The last entry stands for 4 stars, a grade out of range, which must add nothing.
    const int bonus[] = {0, 500, 1250, 3000, 0};
    for (int stars = 0; stars <= 4; ++stars) {
        EXPECT_EQ(ComputeResult_GetScore(true, 0, 0, 0, 0, stars, 0, 2, 3), 150 * 12 + 1500 + bonus[stars])
            << stars << " stars";
    }
}

TEST(Grading, CoinTerms) {
    // 5 * k + 20 * n + 30 * units + bonus coins + 100 + star bonus.
    const int bonus[] = {0, 50, 70, 150, 0};
    for (int stars = 0; stars <= 4; ++stars) {
        EXPECT_EQ(ComputeResult_GetCoins(true, 4, 9, stars, 0, 0, 0), 5 * 36 + 100 + bonus[stars]) << stars;
    }
    // All terms at once: 95 + 60 + 60 + 7 + 100 + 150 = 472.
    EXPECT_EQ(ComputeResult_GetCoins(true, 3, 1, 3, 3, 2, 7), 5 * 19 + 60 + 60 + 7 + 100 + 150);
}

}  // namespace
