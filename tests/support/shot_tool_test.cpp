// The screenshot tools' command line: the output folder is made when it is
// not there yet, as a user expects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "shot_tool.h"

namespace fs = std::filesystem;

namespace {
// Words come by value so that data() yields the writable char* an argv needs; those pointers live
// only until the call returns. The array has no closing null pointer, so the count is its only
// bound.
bool parse(std::vector<std::string> words, shots::ShotRun& run) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return shots::parseArgs(int(argv.size()), argv.data(), "test-screenshots", run);
}
}  // namespace

TEST(ShotToolArgs, TheOutputFolderIsMadeWithItsParentsAndAFileInTheWayIsRefused) {
    // The process id keeps runs side by side apart, and the remove_all clears what an earlier
    // process with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("pelvar-shots-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // first case runs.
    std::ofstream(root / "a-file") << "x";
    struct Case {
        std::vector<std::string> args;
        bool ok;
        fs::path folder;  // made (or left) when ok
    };
    // Order matters: the second case names the folder the first one made, so it covers a folder
    // already there.
    const Case cases[] = {
        {{"tool", (root / "new/nested").string()}, true, root / "new/nested"},
        {{"tool", (root / "new/nested").string(), "1920x1080"}, true, root / "new/nested"},
        {{"tool", (root / "sized").string(), "844x390"}, true, root / "sized"},
        {{"tool", (root / "a-file").string()}, false, {}},
        {{"tool", (root / "a-file/below").string()}, false, {}},
        {{"tool", (root / "bad-size").string(), "wide"}, false, {}},
        {{"tool"}, false, {}},
    };
    for (const Case& c : cases) {
        shots::ShotRun run;
        const std::string what = c.args.size() > 1 ? c.args[1] : "(no folder)";
        EXPECT_EQ(parse(c.args, run), c.ok) << what;
        if (c.ok) {
            EXPECT_TRUE(fs::is_directory(c.folder)) << what;
            EXPECT_EQ(run.outDir, c.folder.string()) << what;
        }
    }
    EXPECT_FALSE(fs::exists(root / "bad-size")) << "nothing is made for a bad command line";
    fs::remove_all(root);
}
