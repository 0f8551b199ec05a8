// Cell strings and the grid: splitting, number reading, cell kinds, arrows.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/play/rules/grid.h"

using rules::ParsedCell;

TEST(Split, FieldsAndSeparatorRuns) {
    struct Case {
        const char* text;
        const char* sep;
        std::vector<std::string> fields;
    } cases[] = {
        {"1|2|3|4", "|", {"1", "2", "3", "4"}},
        {"1||2", "|", {"1", "2"}},          // a run of separators counts as one
        {"|1|2", "|", {"", "1", "2"}},      // leading separator: empty first field
        {"1|2||", "|", {"1", "2"}},         // trailing separators add nothing
        {"S21", "|", {"S21"}},
        {"", "|", {""}},
        {"a--b", "--", {"a", "b"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out;
        rules::split(c.text, c.sep, out);
        EXPECT_EQ(out, c.fields) << c.text;
    }
}

// Results are added after what the vector already holds, so a caller that reuses one must clear it
// first. The table test above avoids this by making a fresh vector for each case.
TEST(Split, AppendsToWhatIsThere) {
    std::vector<std::string> out{"x"};
    rules::split("1|2", "|", out);
    EXPECT_EQ(out, (std::vector<std::string>{"x", "1", "2"}));
}

// Leading spaces and a sign are accepted, reading stops at the first character that is not a digit
// ("4x" gives 4), and text without a leading number gives 0. Values too large for an int are
// clamped to INT_MAX or INT_MIN, a case the C standard leaves undefined for atoi itself.
TEST(ReadCellInt, ReadsLikeAtoi) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12}, {"  7", 7}, {"-3", -3}, {"+5", 5}, {"4x", 4}, {"x4", 0}, {"", 0},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::readCellInt(c.text), c.value) << c.text;
}

// High flag bits are cleared before the kind is chosen: 160 is 128 + 32, so it still counts as a
// start. Start, exit and scenery put one value on all four sides whatever the other fields say,
// while path cells keep one value per side.
TEST(ParseCell, KindsAndSideValues) {
    struct Case {
        const char* text;
        ParsedCell::Kind kind;
        int sides[4];
        bool missing;
    } cases[] = {
        {"4|8|0|0", ParsedCell::Kind::Path, {4, 8, 0, 0}, false},
        {"132|0|0|0", ParsedCell::Kind::Path, {4, 0, 0, 0}, false},      // 128 dropped
        {"1796|0|0|0", ParsedCell::Kind::Path, {4, 0, 0, 0}, false},     // 128+256+512+1024 dropped
        {"0|0|0|0", ParsedCell::Kind::Floor, {0, 0, 0, 0}, false},
        {"0", ParsedCell::Kind::Floor, {0, 0, 0, 0}, true},             // too few fields: flagged
        {"32|0|0|0", ParsedCell::Kind::Start, {32, 32, 32, 32}, false},
        {"160|0|0|0", ParsedCell::Kind::Start, {32, 32, 32, 32}, false},  // 32 after clearing 128
        {"64|64|64|64", ParsedCell::Kind::Exit, {64, 64, 64, 64}, false},
        {"S21", ParsedCell::Kind::Scenery, {128, 128, 128, 128}, false},
        {"2|4|8|16|99", ParsedCell::Kind::Path, {2, 4, 8, 16}, false},  // fifth field ignored
    };
    for (const Case& c : cases) {
        const ParsedCell cell = rules::parseCellString(c.text);
        EXPECT_EQ(int(cell.kind), int(c.kind)) << c.text;
        for (int s = 0; s < 4; ++s) EXPECT_EQ(cell.sides[s], c.sides[s]) << c.text << " side " << s;
        EXPECT_EQ(cell.missingFields, c.missing) << c.text;
    }
    // The frame of a scenery cell is its own text with ".png" added.
    EXPECT_EQ(rules::parseCellString("S21").frame, "S21.png");
}

// The letter of a frame is the entry side, A to D for 0 to 3, and the number is the exit bit.
// Sides holding 0 give no arrow, so this cell yields two.
TEST(ParseCell, ArrowsFollowEntrySideAndBit) {
    const ParsedCell cell = rules::parseCellString("4|8|0|0");
    const std::vector<rules::CellArrow> arrows = rules::arrowsOfCell(cell);
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_EQ(arrows[0].frame, "A4.png");
    EXPECT_EQ(arrows[0].side, 0);
    EXPECT_EQ(arrows[1].frame, "B8.png");
    EXPECT_EQ(arrows[1].side, 1);
    // The key is x * 1000 + y * 10 + side, here 2000 + 30 + 0. With y below 100 and side below 10,
    // no two junctions share a key.
    EXPECT_EQ(rules::junctionKey(2, 3, 0), 2030u);
    EXPECT_EQ(rules::junctionKey(2, 3, 1), 2031u);

    // All twelve frames, in drawing order; a side's own (way-back) bit has none.
    const std::vector<rules::CellArrow> all = rules::arrowsOfCell(rules::parseCellString("30|30|30|30"));
    // 30 is 2 + 4 + 8 + 16, so each side offers all four exits. Dropping the way back (2 on side
    // A, 4 on B, 8 on C, 16 on D) leaves 16 - 4 = 12 names.
    std::vector<std::string> names;
    for (const auto& a : all) names.push_back(a.frame);
    EXPECT_EQ(names, (std::vector<std::string>{"A4.png", "A8.png", "A16.png", "B2.png", "B8.png", "B16.png", "C2.png",
                                               "C4.png", "C16.png", "D2.png", "D4.png", "D8.png"}));
    EXPECT_TRUE(rules::arrowsOfCell(rules::parseCellString("0|0|0|0")).empty());
    EXPECT_TRUE(rules::arrowsOfCell(rules::parseCellString("S3")).empty());
}

TEST(Grid, StoreReadAndOutside) {
    std::vector<int> grid(MAP_VALUES);
    rules::clearGrid(grid.data());
    EXPECT_EQ(rules::sideValue(5, 5, 0, grid.data()), 128);
    rules::storeCell(2, 3, rules::parseCellString("4|8|0|0"), grid.data());
    // Values lie column by column, four sides to a cell: (2 * 100 + 3) * 4 = 812 is side 0 and 813
    // is side 1.
    EXPECT_EQ(grid[(2 * 100 + 3) * 4 + 0], 4);
    EXPECT_EQ(grid[(2 * 100 + 3) * 4 + 1], 8);
    EXPECT_EQ(rules::sideValue(2, 3, 1, grid.data()), 8);
    // Outside the grid reads as nothing to walk on, and writes are dropped.
    EXPECT_EQ(rules::sideValue(-1, 0, 0, grid.data()), 128);
    // Each coordinate needs its own range check. By the index formula (0, 100) would land on 400,
    // which is side 0 of cell (1, 0), a valid place in the array.
    EXPECT_EQ(rules::sideValue(0, 100, 0, grid.data()), 128);
    rules::setSideValue(100, 0, 0, 4, grid.data());
    rules::setSideValue(0, 0, 4, 4, grid.data());
    EXPECT_EQ(rules::sideValue(0, 0, 0, grid.data()), 128);
    int x, y, s;
    // 12093 splits as 12 * 1000 + 9 * 10 + 3, the reverse of junctionKey.
    rules::decodeJunctionKey(12093, x, y, s);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 9);
    EXPECT_EQ(s, 3);
}

// Without a grid argument the calls work on the global _map. It is cleared first so that earlier
// contents don't matter, and again at the end so that no cell leaks into later tests in the same
// process.
TEST(Grid, TheGameGridIsTheDefault) {
    rules::clearGrid();
    rules::setSideValue(1, 1, 2, 16);
    EXPECT_EQ(_map[(1 * 100 + 1) * 4 + 2], 16);
    EXPECT_EQ(rules::sideValue(1, 1, 2), 16);
    rules::clearGrid();
}
