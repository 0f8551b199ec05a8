/*
 * Runs the SQLite settings store against real files in a temporary folder and checks what can be
 * read back after a set, a flush, a close, a killed process or a locked database. A value is
 * visible as soon as it is set, but reaches the disk on flush or close, so tests about saved state
 * close the store and open the path again, or look at the file through the sqlite3 API. Another
 * group puts damaged, foreign or special files at the path and checks whether they are moved aside
 * or left alone. Captured log lines are checked too, because a failure has to be reported as well
 * as survived.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/settings_store.h"
#include "engine/storage/sqlite_settings_store.h"

namespace {

using eng::SettingsStore;

// GoogleTest builds a new fixture object for each test, so the folder, the paths and the captured
// log start afresh and tests cannot see one another's files.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char dir[] = "/tmp/pelvar-store-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        path_ = dir_ + "/settings.db";
    }
    void TearDown() override {
        // Removing the whole folder also takes the journals and moved-aside files that lie next to
        // the database.
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    std::unique_ptr<SettingsStore> open() { return eng::openSqliteSettingsStore(path_); }

    static bool exists(const std::string& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0;
    }
    // A missing file reads as an empty string, so comparing the result with known bytes also
    // proves that the file is there.
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void write(const std::string& p, const std::string& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file before the caller goes on. Old content is truncated.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // All the words must stand in one and the same line; words spread over several lines do not
    // count.
    bool logged(std::initializer_list<std::string> words) const {
        for (const eng::LogLine& l : log_.lines()) {
            bool all = true;
            for (const std::string& w : words) all = all && l.message.find(w) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    std::string dir_, path_;
    eng::LogCapture log_;
};

TEST_F(StoreTest, ValuesSurviveCloseAndReopen) {
    {
        auto s = open();
        ASSERT_NE(s, nullptr);
        s->setInteger("COINS", 3000);
        s->setBool("MUSIC", true);
        s->setString("MD5_KEY1", "0123456789abcdef0123456789abcdef");
        s->setInteger("COINS", 2990);  // the last write wins
        EXPECT_EQ(s->getInteger("COINS", 0), 2990) << "a set is visible at once";
        EXPECT_TRUE(s->flush());
    }
    auto s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getInteger("COINS", 0), 2990);
    EXPECT_TRUE(s->getBool("MUSIC", false));
    EXPECT_EQ(s->getString("MD5_KEY1", ""), "0123456789abcdef0123456789abcdef");
    // Normal use must stay silent: a log line here would mean that the store took one of its
    // failure paths.
    EXPECT_TRUE(log_.lines().empty());

    // The file is in WAL mode, with the layout other tools can read.
    sqlite3* db = nullptr;
    // Opened read-only through a second connection while the store still has the file open.
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    // The row is found only if the integer was stored with type 1, so this fixes the tag in the
    // file as well as the value.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'COINS' AND type = 1", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2990);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(StoreTest, TypesAndDefaults) {
    auto s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getInteger("COINS", 7), 7);
    EXPECT_TRUE(s->getBool("IS_FIRST_GAME", true));
    EXPECT_EQ(s->getString("MD5_KEY2", "none"), "none");
    // The reads above returned defaults, and they must not have created the key.
    EXPECT_FALSE(s->has("COINS"));

    // The two ends of the int range show that values are neither narrowed nor clipped on the way.
    s->setInteger("n", INT_MIN);
    s->setInteger("m", INT_MAX);
    s->setBool("b", false);
    s->setString("s", "");
    EXPECT_EQ(s->getInteger("n", 0), INT_MIN);
    EXPECT_EQ(s->getInteger("m", 0), INT_MAX);
    EXPECT_FALSE(s->getBool("b", true)) << "a stored false is not the default";
    EXPECT_EQ(s->getString("s", "def"), "") << "a stored empty text is not the default";

    // A key read with another type than it was stored with reads as the default.
    enum Stored { Int, Bool, Text };
    const struct {
        const char* key;
        Stored stored;
    } mistyped[] = {{"n", Int}, {"b", Bool}, {"s", Text}};
    // Tries each key with the two types it was not stored with. For example b holds false, yet
    // getInteger gives the default 5 and not 0, so no conversion takes place. The key itself must
    // still be there afterwards.
    for (const auto& m : mistyped) {
        SCOPED_TRACE(m.key);
        if (m.stored != Int) {
            EXPECT_EQ(s->getInteger(m.key, 5), 5);
        }
        if (m.stored != Bool) {
            EXPECT_TRUE(s->getBool(m.key, true));
        }
        if (m.stored != Text) {
            EXPECT_EQ(s->getString(m.key, "d"), "d");
        }
        EXPECT_TRUE(s->has(m.key));
    }

    // Setting a key with another type replaces it.
    s->setString("n", "now text");
    // A key has one value, not one for each type: once n holds text, its old integer is gone and
    // the integer read falls back to 5.
    EXPECT_EQ(s->getString("n", ""), "now text");
    EXPECT_EQ(s->getInteger("n", 5), 5);
}

TEST_F(StoreTest, KeysAndValuesAreDataNeverSql) {
    // Each text serves as a key and as a value. The length 10 counts the zero byte (3 + 1 + 6);
    // without it the std::string would end after the first three letters.
    const std::string texts[] = {
        "'; DROP TABLE settings; --",
        "\"quoted\" and 'single'",
        "元 chapter ☃",
        std::string("nul\0inside", 10),
        std::string(100000, 'x'),
    };
    {
        auto s = open();
        ASSERT_NE(s, nullptr);
        for (const std::string& t : texts) {
            s->setString(t, t);
            s->setString("v" + t, t);
        }
        ASSERT_TRUE(s->flush());
    }
    auto s = open();
    ASSERT_NE(s, nullptr);
    for (const std::string& t : texts) {
        EXPECT_EQ(s->getString(t, "?"), t);
        EXPECT_EQ(s->getString("v" + t, "?"), t);
    }
    // Had the key with the zero byte been cut at that byte, it would be found under this shorter
    // name.
    EXPECT_FALSE(s->has(std::string("nul")));
}

// The child process writes and then dies without closing the store, as a
// killed app would.
template <class F>
void inCrashingChild(F&& body) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        body();
        // _exit runs no destructors of the parent's copied objects and no atexit handlers, so the
        // child cannot tidy up or report as if it were the test program.
        _exit(0);
    }
    int status = 0;
    // The parent waits for the child to end, so the caller opens the database only after the other
    // process is gone.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(StoreTest, ACrashAfterFlushLosesNothingAndUnflushedPairsStayTogether) {
    const std::string path = path_;
    inCrashingChild([&] {
        auto s = eng::openSqliteSettingsStore(path);
        // The child reports through its exit code, 3 or 4 here, because an assertion that failed
        // in it would be recorded only in its own memory. Any code but 0 fails the parent's check.
        if (!s) _exit(3);
        s->setInteger("COINS", 3100);
        s->setString("MD5_KEY1", "digest-of-3100");
        if (!s->flush()) _exit(4);
        // A balance written without its check key and never flushed: after
        // the crash the old, consistent pair must still be there.
        s->setInteger("COINS", 9999);
        // s would be destroyed when the lambda returns, and closing commits, which would save
        // 9999. Giving up the pointer leaves that write pending when the process ends, so the
        // parent must read 3100.
        s.release();  // NOLINT: no destructor, no commit
    });
    auto s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getInteger("COINS", 0), 3100);
    EXPECT_EQ(s->getString("MD5_KEY1", ""), "digest-of-3100");
}

TEST_F(StoreTest, AWriteThatCannotBeSavedIsReportedKeptAndSavedLater) {
    auto s = open();
    ASSERT_NE(s, nullptr);
    s->setInteger("COINS", 1);
    ASSERT_TRUE(s->flush());

    // Another program holds the write lock past the store's patience.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without changing anything, so the store can
    // still read but cannot commit.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    s->setInteger("COINS", 2);
    s->setString("MD5_KEY1", "digest-of-2");
    EXPECT_FALSE(s->flush()) << "an unsaved write is never reported as saved";
    EXPECT_TRUE(logged({path_, "COINS"}));
    EXPECT_EQ(s->getInteger("COINS", 0), 2) << "the set stays visible";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Once the lock is gone the next flush saves what was kept, and says so.
    EXPECT_TRUE(s->flush());
    // Closed before the next open, so the values checked below come from the file and not from
    // this store's memory.
    s.reset();
    auto again = open();
    EXPECT_EQ(again->getInteger("COINS", 0), 2);
    EXPECT_EQ(again->getString("MD5_KEY1", ""), "digest-of-2");
}

TEST_F(StoreTest, ClosingCommitsWhatWasNotFlushed) {
    {
        auto s = open();
        ASSERT_NE(s, nullptr);
        s->setBool("TEACHING_MODE_01", true);
    }
    auto s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->getBool("TEACHING_MODE_01", false));
}

TEST_F(StoreTest, UnreadableFilesAreMovedAsideNeverOverwritten) {
    const std::string garbage1 = "this is not a database, it is a shopping list";
    write(path_, garbage1);
    // A journal belongs to one database. Left in place, it would lie beside a new file that it
    // does not describe.
    write(path_ + "-wal", "stale journal of the old file");
    {
        auto s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getInteger("COINS", -1), -1) << "a fresh store";
        s->setInteger("COINS", 10);
        EXPECT_TRUE(s->flush());
    }
    EXPECT_EQ(read(path_ + ".corrupt-1"), garbage1);
    // SQLite looks for a journal under the database's name plus -wal, so the number goes before
    // that ending and the pair still fits together.
    EXPECT_EQ(read(path_ + ".corrupt-1-wal"), "stale journal of the old file") << "its journal goes with it";
    EXPECT_TRUE(logged({path_, path_ + ".corrupt-1"}));
    {
        auto s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getInteger("COINS", -1), 10) << "the fresh store is a normal store";
    }

    // A second corruption keeps the first moved-aside file as it was.
    const std::string garbage2(8192, '\x5a');
    write(path_, garbage2);
    // The result is ignored because the file may not exist: closing the store can already have
    // removed it.
    std::remove((path_ + "-wal").c_str());
    // Cleared so that the line checked at the end can only come from the second move.
    log_.clear();
    {
        auto s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->has("COINS"));
    }
    EXPECT_EQ(read(path_ + ".corrupt-1"), garbage1);
    EXPECT_EQ(read(path_ + ".corrupt-2"), garbage2);
    EXPECT_TRUE(logged({path_, path_ + ".corrupt-2"}));
}

TEST_F(StoreTest, ADatabaseOfAnotherLayoutIsMovedAside) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // A sound database with a table of the expected name but other columns, so opening it and
    // finding the table is not enough; the columns have to be checked.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE settings(name TEXT, data BLOB); INSERT INTO settings VALUES('a', 'b');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto s = open();
    ASSERT_NE(s, nullptr);
    s->setInteger("COINS", 1);
    EXPECT_EQ(s->getInteger("COINS", 0), 1);
    EXPECT_TRUE(exists(path_ + ".corrupt-1"));
}

TEST_F(StoreTest, AStoreDamagedInsideIsMovedAside) {
    {
        auto s = open();
        ASSERT_NE(s, nullptr);
        // 200 values of 100 bytes make 20000 bytes of text, well over the 4096 required below.
        // Closing the store at the end of the block commits them.
        for (int i = 0; i < 200; ++i) s->setString("key" + std::to_string(i), std::string(100, 'v'));
    }
    // Keep SQLite's magic, overwrite the schema page's tree header.
    std::string bytes = read(path_);
    ASSERT_GT(bytes.size(), 4096u);
    // SQLite's file header takes the first 100 bytes, and the tree header of page 1 follows at
    // offset 100. The file therefore still looks like a database until its schema is read.
    for (std::size_t i = 100; i < 400; ++i) bytes[i] = '\xee';
    write(path_, bytes);

    auto s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->has("key0"));
    EXPECT_EQ(read(path_ + ".corrupt-1"), bytes);
    EXPECT_TRUE(logged({path_ + ".corrupt-1"}));
}

TEST_F(StoreTest, AFileThatCannotBeOpenedIsLeftAlone) {
    // A folder where the file should be, and a path under a missing folder:
    // nothing is moved or created, open reports failure with a line.
    ASSERT_EQ(::mkdir(path_.c_str(), 0700), 0);
    EXPECT_EQ(open(), nullptr);
    EXPECT_FALSE(exists(path_ + ".corrupt-1"));
    EXPECT_TRUE(logged({path_}));

    // The parent folder does not exist, and opening a store must fail instead of creating it.
    const std::string nowhere = dir_ + "/missing/settings.db";
    EXPECT_EQ(eng::openSqliteSettingsStore(nowhere), nullptr);
    EXPECT_TRUE(logged({nowhere}));
    EXPECT_EQ(eng::openSqliteSettingsStore(""), nullptr);
}

// A store whose header names a schema format SQLite cannot read refuses
// every statement; kept in place it would stop every later save.
TEST_F(StoreTest, AStoreOfAnUnsupportedFormatIsMovedAsideAndAFreshOneMade) {
    {
        auto s = open();
        ASSERT_NE(s, nullptr);
        s->setInteger("COINS", 5);
        ASSERT_TRUE(s->flush());
    }
    std::string bytes = read(path_);
    ASSERT_GE(bytes.size(), 100u);
    // Bytes 44 to 47 of the header hold the schema format as a big-endian number. SQLite knows
    // formats 1 to 4, so 5 is the first it refuses. The explicit length keeps the leading zero
    // bytes.
    bytes.replace(44, 4, std::string("\0\0\0\5", 4));
    write(path_, bytes);

    auto s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->has("COINS")) << "a fresh store";
    s->setInteger("COINS", 7);
    EXPECT_TRUE(s->flush()) << "and it saves again";
    EXPECT_EQ(read(path_ + ".corrupt-1"), bytes);
    EXPECT_TRUE(logged({path_, path_ + ".corrupt-1", "unsupported"}));
}

// A FIFO once hung the start-up in the open; a device or socket is no store
// either.  Refused with a line, nothing moved, the game plays without saving.
TEST_F(StoreTest, ANonRegularFileIsRefusedWithoutBlocking) {
    // Nobody writes to this FIFO, so a plain blocking open for reading would wait for ever. The
    // type has to be found out before that.
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    EXPECT_EQ(open(), nullptr);
    EXPECT_TRUE(logged({path_, "not a regular file"}));
    EXPECT_FALSE(exists(path_ + ".corrupt-1"));
    struct stat st {};
    ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left where it was";

    log_.clear();
    EXPECT_EQ(eng::openSqliteSettingsStore("/dev/null"), nullptr);
    EXPECT_TRUE(logged({"/dev/null", "not a regular file"}));
}

TEST_F(StoreTest, DefaultPathFollowsXdgThenHomeAndCreatesTheFolder) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copies are needed because setenv may invalidate what getenv returned. The old pointers are
    // used later only to tell an unset variable from an empty one.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    // Given with a trailing slash, while the expected path has a single one at that place.
    setenv("XDG_DATA_HOME", (dir_ + "/xdg/").c_str(), 1);
    EXPECT_EQ(eng::defaultSettingsPath(), dir_ + "/xdg/pelvar/settings.db");
    EXPECT_TRUE(exists(dir_ + "/xdg/pelvar"));

    setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
    // This folder does not exist yet, so several levels have to be created, from home down to
    // pelvar.
    setenv("HOME", (dir_ + "/home").c_str(), 1);
    EXPECT_EQ(eng::defaultSettingsPath(), dir_ + "/home/.local/share/pelvar/settings.db");
    EXPECT_TRUE(exists(dir_ + "/home/.local/share/pelvar"));
    auto s = eng::openSqliteSettingsStore(eng::defaultSettingsPath());
    EXPECT_NE(s, nullptr);

    // The environment belongs to the whole process. The checks above are EXPECTs, which do not
    // leave the test on failure, so these two lines are still reached.
    oldXdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

TEST_F(StoreTest, SharedStoreIsInstalledAndHandedBack) {
    // setShared takes over the new store and returns the one it replaces, so the test can put the
    // former store back before its folder is deleted.
    auto previous = SettingsStore::setShared(open());
    ASSERT_NE(SettingsStore::shared(), nullptr);
    SettingsStore::shared()->setInteger("COINS", 5);
    std::unique_ptr<SettingsStore> mine = SettingsStore::setShared(std::move(previous));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->getInteger("COINS", 0), 5);
    EXPECT_NE(SettingsStore::shared(), mine.get());
}

}  // namespace
