// The desktop Java host on a real Java VM: each test starts `java` with the
// game's shared library on java.library.path, plays one scenario of
// HostScenarios.java and checks what came of it in the game's log, in the
// host's own lines and in the settings store.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/storage/settings_store.h"
#include "engine/storage/sqlite_settings_store.h"
#include "game/progress/settings.h"
#include "game/progress/tables/shop_tables.h"

namespace {

// The balance each scenario starts from; the expected stored balances are this number plus the
// coins of the credited packs.
constexpr int kStartCoins = 1000;

// What one scenario left behind. The four line lists are filled from output by splitLines, without
// their prefixes, and output keeps the whole text for failure messages. exitCode stays -1 when the
// JVM was not started or did not exit normally.
struct JavaRun {
    int exitCode = -1;
    std::string output;
    std::vector<std::string> mainLog;   // the natives' and host calls' lines (tag "main")
    std::vector<std::string> gameLog;   // the game's debug lines
    std::vector<std::string> hostSaid;  // the Java host's lines ("host: ...")
    std::vector<std::string> scenario;  // the scenario's facts ("scenario: ...")
    // Read from the store after the JVM has ended; -1 when the store does not open or still counts
    // as a first game, so it cannot be mistaken for a balance of 0.
    int storedCoins = -1;

    long count(const std::vector<std::string>& lines, const std::string& line) const {
        return std::count(lines.begin(), lines.end(), line);
    }
};

// Puts the store at path in place as the shared one, which the DB_ functions then work on. On
// failure the shared store is left as it was.
bool openStore(const std::string& path) {
    auto store = eng::openSqliteSettingsStore(path);
    if (!store) return false;
    eng::SettingsStore::setShared(std::move(store));
    return true;
}

// Sorts the output's lines by their prefix: "host: callPayFromC 1" goes to hostSaid as
// "callPayFromC 1". Lines with no known prefix stay in output only.
void splitLines(JavaRun& run) {
    std::size_t start = 0;
    while (start < run.output.size()) {
        std::size_t end = run.output.find('\n', start);
        // A last line without a newline ends at the end of the text; start then moves past the
        // size and the loop stops.
        if (end == std::string::npos) end = run.output.size();
        const std::string line = run.output.substr(start, end - start);
        start = end + 1;
        auto after = [&line](const std::string& prefix, std::vector<std::string>& into) {
            if (line.rfind(prefix, 0) != 0) return false;
            into.push_back(line.substr(prefix.size()));
            return true;
        };
        // The || chain stops at the first prefix that matches, so a line lands in one list at
        // most.
        after("[main] ", run.mainLog) || after("[debug] ", run.gameLog) || after("host: ", run.hostSaid) ||
            after("scenario: ", run.scenario);
    }
}

// Plays `scenario` in a JVM on a settings store that holds an initialised
// save with kStartCoins coins; `classpath` puts a host's classes first.
JavaRun playInJava(const std::string& scenario, const std::string& classpath = HOST_CLASSPATH) {
    JavaRun run;
    char tmpl[] = "/tmp/pelvar-java-host-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) return run;
    const std::string store = std::string(dir) + "/settings.db";
    // If the store does not open, the scenario still runs, and the tests notice through their own
    // checks.
    if (openStore(store)) {
        DB_Set_IsFirstGame(false);
        DB_Set_Coins(kStartCoins);
        const int counts[4] = {5, 3, 3, 3};
        DB_Set_BuyCounts(counts);
        // Lets go of the shared store before the JVM works on the same file.
        eng::SettingsStore::setShared(nullptr);
    }
    // The scenario receives its name, the content folder and the store path, in that order. 2>&1
    // brings stderr into the same pipe, so lines written to either stream reach splitLines.
    const std::string cmd = std::string(JAVA_EXECUTABLE) + " -Xshare:auto -Djava.library.path=" + LIBRARY_DIR +
                            " -cp " + classpath + " com.zentravo.pelvar.HostScenarios " + scenario + " " +
                            PELVAR_CONTENT + " " + store + " 2>&1";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
        // The pipe has been read to its end before this, so the child cannot block on a full pipe
        // while pclose waits for it. WEXITSTATUS has a meaning only when WIFEXITED holds.
        const int status = pclose(p);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    splitLines(run);
    if (openStore(store)) {
        run.storedCoins = DB_GetIsFirstGame() ? -1 : DB_GetCoins();
        eng::SettingsStore::setShared(nullptr);
    }
    // SQLite may leave the -wal and -shm files beside the database, and rmdir removes only an
    // empty folder. A file that is not there just makes remove fail, which is ignored.
    for (const char* f : {"/settings.db", "/settings.db-wal", "/settings.db-shm"})
        std::remove((std::string(dir) + f).c_str());
    ::rmdir(dir);
    return run;
}

}  // namespace

TEST(JavaHost, PauseAndResumeFromTheJavaThreadStopAndRestartTheEngine) {
    const JavaRun run = playInJava("lifecycle");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The whole list is compared, so order counts and an extra scenario line fails the test.
    EXPECT_EQ(run.scenario, (std::vector<std::string>{
                                "first run 1",
                                "show AD false",
                                // No engine update in the 60 frames after the pause, while frames still draw.
                                "paused updates 0 0 frames 60",
                                "resumed updates 30",
                                "show AD true",  // after the start button opened the main scene
                                "done",
                            }))
        << run.output;
    EXPECT_EQ(run.mainLog, (std::vector<std::string>{"1111111111111111", "22222222222222"})) << run.output;
}

// Follows one payment from the buy button to the host, back through the reported result and into
// the store; the counts of 1 catch a step that runs twice.
TEST(JavaHost, APackPaidInTheOpenCoinShopIsCreditedOnce) {
    const JavaRun run = playInJava("coin-shop");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The more-games button and the pack's buy button reached the host's methods.
    EXPECT_EQ(run.count(run.hostSaid, "callWebFromC 0"), 1) << run.output;
    EXPECT_EQ(run.count(run.hostSaid, "callPayFromC 1"), 1) << run.output;
    EXPECT_EQ(run.count(run.hostSaid, "pay result 1 reported, answer 1"), 1) << run.output;
    EXPECT_EQ(run.count(run.scenario, "payment reported true"), 1) << run.output;
    EXPECT_EQ(run.count(run.gameLog, "call android jni for pay ,index:1"), 1) << run.output;
    // One line for each of the two host calls, callWebFromC and callPayFromC.
    EXPECT_EQ(run.count(run.mainLog, "function Share() was found"), 2) << run.output;
    EXPECT_EQ(run.count(run.mainLog, "function Share() was called"), 2) << run.output;
    EXPECT_EQ(run.count(run.mainLog, "call payResult action,buyIndex==1"), 1) << run.output;
    // A pack credited twice would show here as kStartCoins plus two times coinPackCoins[1].
    EXPECT_EQ(run.storedCoins, kStartCoins + coinPackCoins[1]) << run.output;
}

TEST(JavaHost, APaymentWithNoShopOpenReachesTheStoredBalanceAndAnUnknownPackNothing) {
    const JavaRun run = playInJava("no-shop");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.count(run.hostSaid, "pay result 2 reported, answer 1"), 1) << run.output;
    // The unknown pack gets answer 1 as well, so the answer does not tell a credit from a refusal;
    // the log lines and the balance below do.
    EXPECT_EQ(run.count(run.hostSaid, "pay result 9 reported, answer 1"), 1) << run.output;
    const std::string credited = "pay result for coin pack 2 with no coin shop open: " +
                                 std::to_string(coinPackCoins[2]) + " coins credited";
    EXPECT_EQ(run.count(run.mainLog, credited), 1) << run.output;
    EXPECT_EQ(run.count(run.mainLog, "pay result for unknown coin pack 9: nothing credited"), 1) << run.output;
    EXPECT_EQ(run.storedCoins, kStartCoins + coinPackCoins[2]) << run.output;
}

// Runs with a classpath whose host lacks the methods; exit code 0 shows that the JVM outlived both
// failed lookups.
TEST(JavaHost, AHostWithoutItsTwoMethodsGetsALogLineNotACrash) {
    const JavaRun run = playInJava("missing-methods", NO_HOST_METHODS_CLASSPATH);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.mainLog, (std::vector<std::string>{"function Share() was not found",
                                                     "function Share() was not found"}))
        << run.output;
    // The game logs the pay request even though no host method takes it.
    EXPECT_EQ(run.count(run.gameLog, "call android jni for pay ,index:0"), 1) << run.output;
    EXPECT_TRUE(run.hostSaid.empty()) << run.output;
    EXPECT_EQ(run.scenario, std::vector<std::string>{"done"}) << run.output;
    EXPECT_EQ(run.storedCoins, kStartCoins) << run.output;
}
