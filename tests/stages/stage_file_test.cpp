// Stage grid files: what the tool writes the game reads back unchanged, and
// broken files are reported rather than half-read silently.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/stages/stage_fixture.h"
#include "tools/stages/stage.h"

namespace {
// Each test passes a file name of its own, so one test can't overwrite the file another is using.
std::string tempPath(const std::string& name) { return testing::TempDir() + "/" + name; }

// Binary mode keeps the line ends as given on every platform. The stream closes when the function
// returns, so the text is on file before loadStage opens it.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The header leaves the plist element open; the broken-file test adds a body and the closing tag,
// so only the body differs between cases.
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
}  // namespace

TEST(StageFile, WriteThenReadGivesTheSameGrid) {
    const stages::Stage st = fixtureStage();
    const std::string path = tempPath("stage_roundtrip.plist");
    ASSERT_TRUE(stages::saveStage(path, st));
    stages::Stage back;
    ASSERT_TRUE(stages::loadStage(path, 2, 3, back));
    EXPECT_TRUE(back.loadErrors.empty());
    EXPECT_EQ(back.rows, st.rows);
    EXPECT_EQ(back.grid, st.grid);
    // Rows beyond td9 / tr9 keep their order (td10 sorts before td2 as text).
    stages::Stage wide = st;
    // The rows grow from 7 to 12 cells, giving keys up to td11. In text order td11 would come
    // fourth (td0, td1, td10, td11), so the single S7 put in column 11 below would turn up in the
    // wrong place. The stage loaded into still holds the first grid, so loading must also replace
    // old rows.
    std::vector<std::vector<std::string>> rows = wide.rows;
    for (auto& row : rows) row.resize(12, "S0");
    rows[0][11] = "S7";
    stages::setStageRows(wide, rows);
    ASSERT_TRUE(stages::saveStage(path, wide));
    ASSERT_TRUE(stages::loadStage(path, 2, 3, back));
    EXPECT_EQ(back.rows, wide.rows);
    std::remove(path.c_str());
}

// The file was saved from a 2-3 stage whose first collectible is on (4,1), but it is loaded as
// 1-1. Finding (5,7) shows that collectibles and budgets follow the stage numbers passed in, not
// the file.
TEST(StageFile, LoadingTakesTheTablesOfTheStage) {
    const std::string path = tempPath("stage_tables.plist");
    ASSERT_TRUE(stages::saveStage(path, fixtureStage()));
    stages::Stage st;
    ASSERT_TRUE(stages::loadStage(path, 1, 1, st));
    // Stage 1-1: collectibles on (5,7), (8,5), (12,5); 1800 s and 100 steps, neither graded.
    EXPECT_EQ(st.goodsX(0), 5);
    EXPECT_EQ(st.goodsY(0), 7);
    EXPECT_EQ(st.goodsX(2), 12);
    EXPECT_FALSE(st.hasMechanism());
    EXPECT_EQ(st.timeBudget(), 1800);
    EXPECT_FALSE(st.timeGraded());
    EXPECT_EQ(st.stepBudget(), 100);
    std::remove(path.c_str());
}

// Text that can't be read as a stage makes loadStage return false. A readable dictionary with gaps
// still returns true and only fills loadErrors, so callers must look at both.
TEST(StageFile, BrokenFilesAreReported) {
    struct Case {
        const char* body;
        bool reads;
        const char* error;
    } cases[] = {
        {"not a property list", false, "cannot read"},
        {"<array><string>0|0|0|0</string></array>", false, "cannot read"},
        {"<dict></dict>", true, "no row tr0"},
        // Two rows, but named tr0 and tr2: tr1 is missing.
        {"<dict><key>tr0</key><dict><key>td0</key><string>S0</string></dict>"
         "<key>tr2</key><dict><key>td0</key><string>S0</string></dict></dict>",
         true, "row tr1 is missing"},
        // A cell that is a number, not a string.
        {"<dict><key>tr0</key><dict><key>td0</key><integer>4</integer></dict></dict>", true, "tr0/td0 is missing"},
    };
    const std::string path = tempPath("stage_broken.plist");
    for (const Case& c : cases) {
        writeText(path, std::string(kHeader) + c.body + "\n</plist>\n");
        // A fresh stage for each case keeps an earlier case's errors from satisfying the search
        // below, which accepts the expected words anywhere in any message.
        stages::Stage st;
        EXPECT_EQ(stages::loadStage(path, 1, 2, st), c.reads) << c.body;
        bool found = false;
        for (const std::string& e : st.loadErrors) found = found || e.find(c.error) != std::string::npos;
        EXPECT_TRUE(found) << c.body;
    }
    stages::Stage missing;
    EXPECT_FALSE(stages::loadStage(tempPath("no_such_stage.plist"), 1, 1, missing));
    std::remove(path.c_str());
}
