#include "engine/storage/sqlite_settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/core/log.h"

namespace eng {
namespace {

enum ValueType { kInteger = 1, kBool = 2, kText = 3 };

struct Value {
    int type = 0;
    sqlite3_int64 number = 0;  // integers and booleans
    std::string text;
};

enum class OpenResult { Ok, NotAStore, Failed };

bool pathExists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

bool isNotAStore(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

enum class FileKind { New, Sqlite, Foreign, NotRegular };

// What lies at the path, read without blocking and before SQLite touches it.
// An empty or absent file is a new store; a FIFO, device or directory is
// refused (a FIFO would block the open forever, and none of them can be
// moved aside as a damaged store); a regular file must start with SQLite's
// 16-byte magic and name a schema format SQLite reads (1..4, or 0 in a
// database without a schema yet): a newer format makes SQLite refuse every
// statement, which would leave the game unable to ever save again.
FileKind inspectFile(const std::string& path, std::string& why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Absent, or unreadable: SQLite reports that better.  A dangling
        // link or a folder on the way ends in SQLite's own error too.
        return FileKind::New;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return FileKind::NotRegular;
    }
    unsigned char head[100] = {};
    std::size_t n = 0;
    while (n < sizeof head) {
        const ssize_t got = ::read(fd, head + n, sizeof head - n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        n += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (n == 0) return FileKind::New;
    if (n < 16 || std::memcmp(head, "SQLite format 3", 16) != 0) {
        why = "not an SQLite database";
        return FileKind::Foreign;
    }
    if (n == sizeof head) {
        const std::uint32_t schemaFormat = (std::uint32_t{head[44]} << 24) | (std::uint32_t{head[45]} << 16) |
                                           (std::uint32_t{head[46]} << 8) | head[47];
        if (schemaFormat > 4) {
            why = "unsupported schema format " + std::to_string(schemaFormat);
            return FileKind::Foreign;
        }
    }
    return FileKind::Sqlite;
}

class SqliteSettingsStore final : public SettingsStore {
public:
    explicit SqliteSettingsStore(std::string path) : path_(std::move(path)) {}

    ~SqliteSettingsStore() override {
        if (db_) flush();
        closeDb();
    }

    // Opens and checks the file; on failure the connection is closed again.
    OpenResult open(std::string& why) {
        // Recognise a foreign file before SQLite touches it: opening would
        // reset a WAL beside it, which belongs to the file moved aside.
        switch (inspectFile(path_, why)) {
        case FileKind::Foreign: return OpenResult::NotAStore;
        case FileKind::NotRegular: return OpenResult::Failed;
        default: break;
        }
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc, why);
        sqlite3_extended_result_codes(db_, 1);
        // Another process (a second window, a tool) may hold the file for a
        // moment; wait for it rather than fail a player's write.
        sqlite3_busy_timeout(db_, 2000);

        std::string mode;
        rc = single("PRAGMA journal_mode=WAL", mode);
        if (rc != SQLITE_OK) return fail(rc, why);
        if (mode != "wal") log("settings store %s: WAL journal unavailable, using %s", path_.c_str(), mode.c_str());
        // FULL: a committed flush is on the disk, not only in the OS cache.
        if ((rc = exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, why);

        std::string check;
        rc = single("PRAGMA quick_check", check);
        if (rc != SQLITE_OK) return fail(rc, why);
        if (check != "ok") {
            why = "integrity check failed: " + check;
            closeDb();
            return OpenResult::NotAStore;
        }

        rc = exec("CREATE TABLE IF NOT EXISTS settings("
                  "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        if (rc != SQLITE_OK) return fail(rc, why);

        rc = prepare("SELECT type, value FROM settings WHERE key = ?1", &get_);
        if (rc == SQLITE_OK) rc = prepare("INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)", &set_);
        if (rc == SQLITE_OK) rc = prepare("SELECT 1 FROM settings WHERE key = ?1", &has_);
        if (rc != SQLITE_OK) {
            // A database with a settings table of another layout is not ours.
            const bool schema = (rc & 0xff) == SQLITE_ERROR;
            OpenResult r = fail(rc, why);
            return schema ? OpenResult::NotAStore : r;
        }
        return OpenResult::Ok;
    }

    int getInteger(const std::string& key, int defaultValue) override {
        Value v;
        if (!lookUp(key, kInteger, v) || v.number < INT_MIN || v.number > INT_MAX) return defaultValue;
        return static_cast<int>(v.number);
    }

    bool getBool(const std::string& key, bool defaultValue) override {
        Value v;
        return lookUp(key, kBool, v) ? v.number != 0 : defaultValue;
    }

    std::string getString(const std::string& key, const std::string& defaultValue) override {
        Value v;
        return lookUp(key, kText, v) ? v.text : defaultValue;
    }

    void setInteger(const std::string& key, int value) override { set(key, Value{kInteger, value, {}}); }
    void setBool(const std::string& key, bool value) override { set(key, Value{kBool, value ? 1 : 0, {}}); }
    void setString(const std::string& key, const std::string& value) override { set(key, Value{kText, 0, value}); }

    bool has(const std::string& key) override {
        if (unsaved_.count(key)) return true;
        if (!has_) return false;
        bool found = false;
        if (bindKey(has_, key) == SQLITE_OK) {
            const int rc = sqlite3_step(has_);
            found = rc == SQLITE_ROW;
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) logError("cannot read", key, rc);
        }
        sqlite3_reset(has_);
        sqlite3_clear_bindings(has_);
        return found;
    }

    bool flush() override {
        if (!db_) return unsaved_.empty();
        if (replay_) {
            // Some set since the last good commit did not reach the file, or
            // a failed commit rolled them back: write them all again, in one
            // transaction, so they still land together.
            bool all = true;
            for (const auto& kv : unsaved_) all = writeToDb(kv.first, kv.second) && all;
            if (!all) return false;
            replay_ = false;
        }
        if (inTransaction_) {
            const int rc = exec("COMMIT");
            // A busy commit leaves the transaction open for the next flush
            // to retry; any other failure has rolled it back already.
            inTransaction_ = sqlite3_get_autocommit(db_) == 0;
            if (rc != SQLITE_OK) {
                log("settings store %s: cannot save the latest changes (%s)", path_.c_str(), sqlite3_errstr(rc));
                if (!inTransaction_) replay_ = true;
                return false;
            }
        }
        unsaved_.clear();
        return true;
    }

private:
    OpenResult fail(int rc, std::string& why) {
        why = db_ && sqlite3_errcode(db_) == rc ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        closeDb();
        // A file SQLite can open but whose header it refuses to read (a
        // newer format) answers a plain SQLITE_ERROR; it is no store of ours
        // either, and kept as it is it would block every later save.
        const bool unsupported = why.find("unsupported file format") != std::string::npos;
        return isNotAStore(rc) || unsupported ? OpenResult::NotAStore : OpenResult::Failed;
    }

    void closeDb() {
        for (sqlite3_stmt** s : {&get_, &set_, &has_}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        inTransaction_ = false;
    }

    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    int prepare(const char* sql, sqlite3_stmt** out) { return sqlite3_prepare_v2(db_, sql, -1, out, nullptr); }

    // Runs a statement that answers one text value (the pragmas).
    int single(const char* sql, std::string& out) {
        sqlite3_stmt* s = nullptr;
        int rc = prepare(sql, &s);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                out = text ? text : "";
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(s);
        return rc;
    }

    static int bindKey(sqlite3_stmt* s, const std::string& key) {
        return sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }

    void logError(const char* what, const std::string& key, int rc) {
        log("settings store %s: %s \"%s\" (%s)", path_.c_str(), what, key.c_str(), sqlite3_errstr(rc));
    }

    // The value of a key: an unsaved set first, else the file.  False when
    // absent or stored with another type.
    bool lookUp(const std::string& key, int type, Value& out) {
        auto pending = unsaved_.find(key);
        if (pending != unsaved_.end()) {
            out = pending->second;
            return out.type == type;
        }
        if (!get_) return false;
        bool found = false;
        if (bindKey(get_, key) == SQLITE_OK) {
            const int rc = sqlite3_step(get_);
            if (rc == SQLITE_ROW && sqlite3_column_int(get_, 0) == type) {
                const int column = sqlite3_column_type(get_, 1);
                if (type == kText && column == SQLITE_TEXT) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 1));
                    const int n = sqlite3_column_bytes(get_, 1);
                    out.text = text ? std::string(text, static_cast<std::size_t>(n)) : std::string();
                    found = true;
                } else if (type != kText && column == SQLITE_INTEGER) {
                    out.number = sqlite3_column_int64(get_, 1);
                    found = true;
                }
            } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                logError("cannot read", key, rc);
            }
        }
        sqlite3_reset(get_);
        sqlite3_clear_bindings(get_);
        return found;
    }

    void set(const std::string& key, Value value) {
        if (!writeToDb(key, value)) replay_ = true;
        unsaved_[key] = std::move(value);
    }

    bool writeToDb(const std::string& key, const Value& value) {
        if (!set_) return false;
        if (!inTransaction_) {
            // IMMEDIATE takes the write lock now, so the commit cannot later
            // find another writer in the way.
            if (exec("BEGIN IMMEDIATE") == SQLITE_OK) inTransaction_ = true;
        }
        int rc = bindKey(set_, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(set_, 2, value.type);
        if (rc == SQLITE_OK) {
            rc = value.type == kText ? sqlite3_bind_text64(set_, 3, value.text.data(), value.text.size(),
                                                           SQLITE_TRANSIENT, SQLITE_UTF8)
                                     : sqlite3_bind_int64(set_, 3, value.number);
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(set_);
        sqlite3_reset(set_);
        sqlite3_clear_bindings(set_);
        if (rc != SQLITE_DONE) {
            logError("cannot save", key, rc);
            return false;
        }
        return true;
    }

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    bool inTransaction_ = false;
    // Every set since the last good commit, so a failed write or commit
    // loses nothing: gets still see the values and the next flush (or the
    // close) writes them again.
    std::map<std::string, Value> unsaved_;
    bool replay_ = false;
};

// Renames the unreadable file (and its journals) to the first free
// "<path>.corrupt-<n>".  False when nothing could be moved.
bool moveAside(const std::string& path, std::string& movedTo) {
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = path + ".corrupt-" + std::to_string(n);
        if (pathExists(candidate) || pathExists(candidate + "-wal") || pathExists(candidate + "-journal")) continue;
        if (std::rename(path.c_str(), candidate.c_str()) != 0) {
            log("settings store %s: cannot move the unreadable file aside (%s)", path.c_str(), std::strerror(errno));
            return false;
        }
        // The old WAL belongs to the old file: left in place SQLite would
        // replay its pages into the fresh store.
        for (const char* suffix : {"-wal", "-journal"}) {
            const std::string from = path + suffix;
            if (pathExists(from) && std::rename(from.c_str(), (candidate + suffix).c_str()) != 0) {
                log("settings store %s: cannot move %s aside (%s)", path.c_str(), from.c_str(), std::strerror(errno));
                return false;
            }
        }
        std::remove((path + "-shm").c_str());  // only an index of the WAL
        movedTo = candidate;
        return true;
    }
    log("settings store %s: too many moved-aside files, not moving another", path.c_str());
    return false;
}

bool makeDirs(const std::string& dir) {
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::unique_ptr<SettingsStore> openSqliteSettingsStore(const std::string& path) {
    if (path.empty()) {
        log("settings store: no path given");
        return nullptr;
    }
    auto store = std::make_unique<SqliteSettingsStore>(path);
    std::string why;
    OpenResult r = store->open(why);
    if (r == OpenResult::NotAStore) {
        std::string movedTo;
        if (!moveAside(path, movedTo)) return nullptr;
        log("settings store %s is not readable (%s); moved it to %s and started a fresh store", path.c_str(),
            why.c_str(), movedTo.c_str());
        store = std::make_unique<SqliteSettingsStore>(path);
        r = store->open(why);
    }
    if (r != OpenResult::Ok) {
        log("settings store %s: cannot open (%s)", path.c_str(), why.c_str());
        return nullptr;
    }
    return store;
}

std::string defaultSettingsPath() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored: they would depend on the current folder.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || home[0] != '/') {
            log("settings store: no home folder to keep the settings in");
            return {};
        }
        base = std::string(home) + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string dir = base + "/pelvar";
    if (!makeDirs(dir)) log("settings store: cannot create the folder %s (%s)", dir.c_str(), std::strerror(errno));
    return dir + "/settings.db";
}

}  // namespace eng
