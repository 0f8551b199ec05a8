// Hard stops of a process writing the settings store.
//
// store_writer writes the way the game does (the first-run set-up, coins
// with their check key, items with theirs, whole settlements) and prints an
// op's number once its flush returned true.  This test kills it with SIGKILL
// at random instants, again and again on the same file, and checks after
// every kill that
//   - SQLite's integrity_check answers "ok" and the store opens as it is
//     (nothing moved aside);
//   - every value agrees with its check key;
//   - nothing printed as flushed is lost and nothing is half applied: the
//     file holds exactly the state after the last printed op, or after the
//     one op that was in flight (the same ops replayed on a model store).
// The next writer then continues from the op the file holds.
//
// PELVAR_STORE_KILLS sets the number of kills (default 300; the long run
// takes thousands), PELVAR_STORE_KILL_SEED the random instants.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/settings_store.h"
#include "engine/storage/sqlite_settings_store.h"
#include "game/progress/settings.h"
#include "tests/reliability/store_ops.h"

namespace {

// The model: a plain in-memory store on which the same ops run.
class MemoryStore : public eng::SettingsStore {
public:
    int getInteger(const std::string& k, int d) override { return ints_.count(k) ? ints_[k] : d; }
    bool getBool(const std::string& k, bool d) override { return bools_.count(k) ? bools_[k] : d; }
    std::string getString(const std::string& k, const std::string& d) override {
        return strings_.count(k) ? strings_[k] : d;
    }
    void setInteger(const std::string& k, int v) override { ints_[k] = v; }
    void setBool(const std::string& k, bool v) override { bools_[k] = v; }
    void setString(const std::string& k, const std::string& v) override { strings_[k] = v; }
    bool has(const std::string& k) override { return ints_.count(k) || bools_.count(k) || strings_.count(k); }
    bool flush() override { return true; }

private:
    std::map<std::string, int> ints_;
    std::map<std::string, bool> bools_;
    std::map<std::string, std::string> strings_;
};

// The model lent to the progress functions as the shared store.
class Borrowed : public eng::SettingsStore {
public:
    explicit Borrowed(eng::SettingsStore& s) : m_(s) {}
    int getInteger(const std::string& k, int d) override { return m_.getInteger(k, d); }
    bool getBool(const std::string& k, bool d) override { return m_.getBool(k, d); }
    std::string getString(const std::string& k, const std::string& d) override { return m_.getString(k, d); }
    void setInteger(const std::string& k, int v) override { m_.setInteger(k, v); }
    void setBool(const std::string& k, bool v) override { m_.setBool(k, v); }
    void setString(const std::string& k, const std::string& v) override { m_.setString(k, v); }
    bool has(const std::string& k) override { return m_.has(k); }
    bool flush() override { return true; }

private:
    eng::SettingsStore& m_;
};

// Every key the ops write, as one text.
std::string snapshot(eng::SettingsStore& s) {
    std::ostringstream out;
    for (const char* k : {"COINS", "BUY_COUNT_01", "BUY_COUNT_02", "BUY_COUNT_03", "BUY_COUNT_04"})
        out << k << '=' << (s.has(k) ? std::to_string(s.getInteger(k, -1)) : "-") << ' ';
    for (const char* k : {"MD5_KEY1", "MD5_KEY2", "SMALLLEVEL_CONFIG_01", "SMALLLEVEL_CONFIG_02",
                          "SMALLLEVEL_CONFIG_03", "SMALLLEVEL_CONFIG_04"})
        out << k << '=' << (s.has(k) ? s.getString(k, "?") : "-") << ' ';
    out << "IS_FIRST_GAME=" << (s.has("IS_FIRST_GAME") ? (s.getBool("IS_FIRST_GAME", false) ? "1" : "0") : "-");
    return out.str();
}

long envNumber(const char* name, long def) {
    const char* v = std::getenv(name);
    return v && *v ? std::atol(v) : def;
}

std::string integrityCheck(const std::string& path) {
    // Killed before the store made its file: nothing to check yet.
    if (::access(path.c_str(), F_OK) != 0) return "ok";
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            answer = t ? t : "";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return answer;
}

// Starts the writer from `firstOp`, kills it after `delay`, and returns the
// last op it printed (firstOp - 1 for none).
long runAndKill(const std::string& store, const std::string& out, long firstOp, std::chrono::microseconds delay) {
    // Emptied here: a child killed before its own open must not leave the
    // last run's lines to be read as its own.
    ::unlink(out.c_str());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) _exit(6);
        const std::string first = std::to_string(firstOp);
        ::execl(STORE_WRITER, STORE_WRITER, store.c_str(), first.c_str(), static_cast<char*>(nullptr));
        _exit(7);
    }
    if (pid < 0) return -2;
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A writer that ended by itself before the kill failed somewhere.
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
        ADD_FAILURE() << "the writer ended by itself with status " << status;
    }
    long last = firstOp - 1;
    std::ifstream in(out);
    for (long op; in >> op;) {
        EXPECT_EQ(op, last + 1) << "ops are printed in order";
        last = op;
    }
    return last;
}

TEST(StoreCrash, EveryKillLeavesAWholeConsistentStoreWithEveryFlushedWrite) {
    const long kills = envNumber("PELVAR_STORE_KILLS", 300);
    const unsigned seed = unsigned(envNumber("PELVAR_STORE_KILL_SEED", 20261224));
    std::mt19937 rng(seed);
    // Instants from before the store is open to some ops in: the window
    // follows the machine's speed (a flush waits for the disk), widened
    // while kills land before the first op and narrowed when many ops fit.
    double windowUs = 10000;

    // SIGKILL ends the process, not the machine: what the kernel accepted
    // stays in its cache either way, so a memory-backed folder tests the
    // same promise at a fraction of the time a disk's syncs take.
    std::string base = "/tmp";
    if (::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
    std::string pattern = base + "/pelvar-crash-XXXXXX";
    std::vector<char> dirBuffer(pattern.begin(), pattern.end());
    dirBuffer.push_back('\0');
    char* dir = dirBuffer.data();
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string store = std::string(dir) + "/settings.db", out = std::string(dir) + "/flushed.txt";

    // The model advances with the file: `model` holds the state after op
    // `modelOp`, `next` the state after the op after it.
    MemoryStore model;
    long modelOp = -1;
    std::string state = snapshot(model);
    auto stateAfter = [&](long op) {
        auto previous = eng::SettingsStore::setShared(std::make_unique<Borrowed>(model));
        while (modelOp < op) storeops::run(++modelOp);
        eng::SettingsStore::setShared(std::move(previous));
        return snapshot(model);
    };

    long nextOp = 0, flushedOps = 0, inFlightLanded = 0, settlementsInFlight = 0;
    eng::LogCapture logs;
    for (long k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k) + " (seed " + std::to_string(seed) + ")");
        std::uniform_int_distribution<long> delayUs(0, long(windowUs));
        const long printed = runAndKill(store, out, nextOp, std::chrono::microseconds(delayUs(rng)));
        ASSERT_GE(printed, nextOp - 1);
        const long ops = printed - (nextOp - 1);
        if ((printed + 1) % 3 == 0 && printed + 1 > 0) ++settlementsInFlight;
        flushedOps += ops;
        if (ops == 0 && windowUs < 2e6) windowUs *= 1.25;
        if (ops > 40 && windowUs > 1000) windowUs /= 1.25;

        ASSERT_EQ(integrityCheck(store), "ok");
        logs.clear();
        auto opened = eng::openSqliteSettingsStore(store);
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(logs.lines().empty()) << logs.lines().front().message;
        const std::string onDisk = snapshot(*opened);

        // The state after the last printed op, or after the one in flight.
        const std::string afterPrinted = printed == modelOp ? state : stateAfter(printed);
        long holds = printed;
        if (onDisk != afterPrinted) {
            const std::string afterNext = stateAfter(printed + 1);
            ASSERT_EQ(onDisk, afterNext) << "neither the state after op " << printed << "\n  " << afterPrinted
                                         << "\nnor after the op in flight";
            holds = printed + 1;
            ++inFlightLanded;
            state = afterNext;
        } else {
            state = afterPrinted;
        }

        // Values and check keys agree (once the first-run set-up is in).
        if (holds >= 0) {
            auto previous = eng::SettingsStore::setShared(std::move(opened));
            EXPECT_FALSE(DB_GetIsFirstGame()) << "a value disagrees with its check key";
            eng::SettingsStore::setShared(std::move(previous));
        }
        nextOp = holds + 1;
    }
    std::printf("kills %ld, ops flushed %ld, kills with a settlement in flight %ld, ops in flight that landed %ld\n",
                kills, flushedOps, settlementsInFlight, inFlightLanded);
    EXPECT_GT(nextOp, kills / 4) << "the kills should land between writes, not only before the first";
    const std::string cmd = "rm -rf '" + std::string(dir) + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
