/*
 * Checks the constant game tables for stages, tutorials, music, hints and shops. Stage tables have
 * 40 rows, ten per big level, with row (big - 1) * 10 + small for a stage and an empty row at each
 * multiple of ten. The tests walk whole tables to check rules that tie them together, such as a
 * mechanism picture existing just where a mechanism is placed. They then compare a few entries
 * with exact values, so that a shifted row is noticed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/progress/tables/hint_tables.h"
#include "game/progress/tables/shop_tables.h"
#include "game/progress/tables/sound_tables.h"
#include "game/progress/tables/stage_tables.h"
#include "game/progress/tables/tutorial_tables.h"

namespace {

// Row 12 is 2-2 and row 39 is 4-9. Rows 0, 10, 20 and 30 belong to no stage.
bool isStageRow(int level) { return level % 10 != 0; }

TEST(StageTables, GoodsPlacement) {
    int mechanisms = 0;
    for (int level = 0; level < 40; ++level) {
        if (!isStageRow(level)) {
            for (int slot = 0; slot < 7; ++slot) EXPECT_EQ(goodsPlacementTable[level][slot], 0) << level;
            continue;
        }
        for (int slot = 0; slot < 3; ++slot) {
            const int v = goodsPlacementTable[level][slot];
            // Slots 0 to 2 are the collectibles, slot 3 is the mechanism and slots 4 to 6 are
            // smoke. Only the collectibles are required, and 0 means an unused slot.
            EXPECT_NE(v, 0) << "collectible " << slot << " of row " << level;
            // The last two digits are the row and start at 1, so 507 is column 5, row 7, and a
            // value such as 500 would be refused.
            EXPECT_GE(v % 100, 1) << level;
        }
        EXPECT_EQ(goodsPlacementTable[level][6], 0) << "third smoke slot, row " << level;
        if (goodsPlacementTable[level][3] != 0) ++mechanisms;
    }
    EXPECT_EQ(mechanisms, 18);
    // Spot checks against the level design: column * 100 + row.
    EXPECT_EQ(goodsPlacementTable[1][0], 507);   // 1-1 first collectible at 5,7
    EXPECT_EQ(goodsPlacementTable[12][4], 710);  // 2-2 smoke at 7,10
    EXPECT_EQ(goodsPlacementTable[15][5], 1303); // 2-5 second smoke at 13,3
    EXPECT_EQ(goodsPlacementTable[31][0], 112);  // 4-1 first collectible at 1,12
    EXPECT_EQ(goodsPlacementTable[39][3], 502);  // 4-9 mechanism at 5,2
}

TEST(StageTables, Budgets) {
    struct Case {
        int level, time, timeGraded, steps, stepsGraded;
    };
    // Time and steps are graded separately: 1-2 grades its 150 s but leaves the 100 steps
    // ungraded, and 1-3 does the reverse.
    const Case cases[] = {
        {1, 1800, 0, 100, 0}, {2, 150, 1, 100, 0}, {3, 1800, 0, 19, 1}, {5, 177, 1, 17, 1},
        {14, 1800, 0, 13, 1}, {19, 325, 1, 29, 1}, {33, 1800, 0, 53, 1}, {39, 347, 1, 41, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stageBudgetTable[c.level][0], c.time) << c.level;
        EXPECT_EQ(stageBudgetTable[c.level][1], c.timeGraded) << c.level;
        EXPECT_EQ(stageBudgetTable[c.level][2], c.steps) << c.level;
        EXPECT_EQ(stageBudgetTable[c.level][3], c.stepsGraded) << c.level;
    }
    for (int level = 0; level < 40; ++level) {
        if (!isStageRow(level)) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(stageBudgetTable[level][i], 0) << level;
            continue;
        }
        // An ungraded budget is always the generous 1800 s or 100 steps.
        if (!stageBudgetTable[level][1]) {
            EXPECT_EQ(stageBudgetTable[level][0], 1800) << level;
        }
        if (!stageBudgetTable[level][3]) {
            EXPECT_EQ(stageBudgetTable[level][2], 100) << level;
        }
    }
}

TEST(StageTables, CollectiblesAndSilhouettes) {
    for (int level = 0; level < 40; ++level) {
        if (!isStageRow(level)) {
            EXPECT_STREQ(collectiblePictures[level], "");
            EXPECT_STREQ(collectibleSilhouettes[level], "");
            continue;
        }
        std::string picture = collectiblePictures[level];
        // The prefix has four characters, so once this holds, size() - 4 below cannot wrap round.
        // ASSERT leaves the test if it does not hold.
        ASSERT_EQ(picture.rfind("UIb_", 0), 0u) << picture;
        ASSERT_EQ(picture.substr(picture.size() - 4), ".png") << picture;
        // UIb_potato.png must pair with UIb_potato_unknow.png.
        std::string expected = picture.substr(0, picture.size() - 4) + "_unknow.png";
        // 4-9 is the one exception to the naming rule: its picture is UIb_money.png, but the
        // silhouette name has no "y". The table entry has to keep this spelling for the test to
        // pass.
        if (level == 39) expected = "UIb_mone_unknow.png";
        EXPECT_EQ(collectibleSilhouettes[level], expected) << level;
    }
    EXPECT_STREQ(collectiblePictures[1], "UIb_potato.png");
    EXPECT_STREQ(collectiblePictures[19], "UIb_huoguo.png");
    EXPECT_STREQ(collectiblePictures[39], "UIb_money.png");
}

TEST(StageTables, MechanismsMatchGoodsSlot) {
    for (int level = 0; level < 40; ++level) {
        // The goods table decides which stages have a mechanism, and the picture and effect tables
        // must agree with it.
        const bool has = isStageRow(level) && goodsPlacementTable[level][3] != 0;
        EXPECT_EQ(stageHasMechanism(level), has) << level;
        if (!has) {
            EXPECT_STREQ(mechanismPictures[level], "") << level;
            EXPECT_STREQ(mechanismEffectBases[level], "") << level;
            continue;
        }
        std::string picture = mechanismPictures[level];
        // The effect entry is a base name without an extension: UIb_thermos.png gives
        // UIb_thermos_effect.
        EXPECT_EQ(picture.substr(0, picture.size() - 4) + "_effect", mechanismEffectBases[level]) << level;
    }
    EXPECT_STREQ(mechanismPictures[4], "UIb_thermos.png");
    EXPECT_STREQ(mechanismEffectBases[34], "UIb_mcdonald's_effect");
    // Rows just outside the table must answer false and not read past its ends.
    EXPECT_FALSE(stageHasMechanism(-1));
    EXPECT_FALSE(stageHasMechanism(40));
}

TEST(StageTables, HudPicturesPerBigLevel) {
    EXPECT_STREQ(hudTopBarPictures[0], "images/mapLayer/UIb_top.png");
    // Big levels are indexed from 0 here, while file numbers count from 1 and the first has none,
    // so index 3 is "04".
    EXPECT_STREQ(hudTopBarPictures[3], "images/mapLayer/UIb_top04.png");
    EXPECT_STREQ(hudLevelPlatePictures[0], "images/mapLayer/UIb_level.png");
    EXPECT_STREQ(hudLevelPlatePictures[2], "images/mapLayer/UIb_level03.png");
}

TEST(TutorialTables, ScriptIsWellFormed) {
    for (int stage = 0; stage <= 4; ++stage) {
        bool ended = false;
        int steps = 0;
        for (int step = 0; step < 8; ++step) {
            // Each stage owns eight entries. The thousands digit is the kind (1 popup, 2 bubble),
            // the hundreds digit the mode and the last two digits the text, so 2303 is a bubble in
            // mode 3 with text 3.
            const int e = tutorialScript[stage * 8 + step];
            if (ended) {
                EXPECT_EQ(e, 0) << "entries after the end, stage " << stage;
                continue;
            }
            if (e == 0) {
                ended = true;
                continue;
            }
            ++steps;
            EXPECT_TRUE(e / 1000 == 1 || e / 1000 == 2) << e;
            EXPECT_LT(e % 100, tutorialTextCount) << e;
        }
        // The end marker takes one of the eight entries, so a stage can have at most seven steps.
        // Without it, a reader would run on into the next stage's script.
        EXPECT_TRUE(ended) << "stage " << stage << " must end with a 0 entry";
        // Stage 0 has no steps, so its script begins with the end marker.
        const int expectedSteps[5] = {0, 6, 3, 2, 3};
        EXPECT_EQ(steps, expectedSteps[stage]) << stage;
    }
    // 1-1: popup 0, popup 1, bubble 2, bubble 3 (mode 3), bubble 4 (mode 2), popup 5.
    EXPECT_EQ(tutorialScript[8 + 3], 2303);
    EXPECT_EQ(tutorialScript[8 + 4], 2204);
}

TEST(TutorialTables, MovesOnlyOnTheFirstStage) {
    for (int i = 0; i < 40; ++i) {
        int expected = 0;
        // Moves use the same index as the script: entry 8 + 3 belongs to the fourth step of 1-1,
        // the bubble in mode 3.
        if (i == 8 + 3) expected = 4;
        if (i == 8 + 4) expected = 2;
        // The last step of 1-1 holds a named marker in place of a plain number.
        if (i == 8 + 5) expected = tutorialSpendTip;
        EXPECT_EQ(tutorialMoves[i], expected) << i;
    }
}

TEST(TutorialTables, TextsAndFaces) {
    EXPECT_STREQ(tutorialTexts[0], "刚才出言不逊了- -于是\n节操君就离家出走了= =");
    EXPECT_STREQ(tutorialTexts[13], "加油吧！少年！");
    for (int i = 0; i < tutorialTextCount; ++i) {
        EXPECT_GT(std::strlen(tutorialTexts[i]), 0u) << i;
        // Texts and faces run in parallel, so each text index needs a face picture at the same
        // place.
        EXPECT_EQ(std::string(tutorialFaces[i]).rfind("images/mapLayer/UIe_", 0), 0u) << i;
    }
    EXPECT_STREQ(tutorialFaces[4], "images/mapLayer/UIe_dengyan.png");
}

TEST(OtherTables, MusicHintsAndShops) {
    EXPECT_STREQ(bigLevelMusic[0], "sound/bgm_home.ogg");
    EXPECT_STREQ(bigLevelMusic[3], "sound/bgm_job.ogg");
    EXPECT_STREQ(hintLines[5], "主角叫晃晃，策划君总会忘了他有名字。");
    for (int i = 0; i < hintLineCount; ++i) EXPECT_GT(std::strlen(hintLines[i]), 0u) << i;

    const int prices[4] = {300, 500, 500, 400};
    for (int i = 0; i < itemKindCount; ++i) EXPECT_EQ(itemPrices[i], prices[i]) << i;
    EXPECT_STREQ(itemNames[3], "可消除角色身上的负面状态");
    EXPECT_STREQ(itemPictures[0], "images/shopLayer/UIb_dang.png");

    const int coins[3] = {3000, 6300, 15750};
    const int yuan[3] = {2, 4, 10};
    for (int i = 0; i < coinPackCount; ++i) {
        EXPECT_EQ(coinPackCoins[i], coins[i]);
        EXPECT_EQ(coinPackPrices[i], yuan[i]);
        // The pack name repeats the coin amount as text, so changing an amount means changing its
        // name too, as in 3000 and "3000金币".
        EXPECT_EQ(std::string(coinPackNames[i]), std::to_string(coins[i]) + "金币");
    }
    // The badge is found in two steps: the pack gives an index, and that index selects the
    // picture.
    EXPECT_STREQ(coinPackBadgePictures[coinPackBadges[1]], "images/shopLayer/UIc_gold_95.png");
    EXPECT_STREQ(coinPackBadgePictures[coinPackBadges[2]], "images/shopLayer/UIc_gold_8.png");
    EXPECT_EQ(coinPackBadges[0], 0);
}

}  // namespace
