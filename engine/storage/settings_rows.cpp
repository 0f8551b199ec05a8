/*
 * Copies the settings table into memory over its own read-only connection, in key order, and
 * reports failure when opening, preparing or stepping goes wrong.
 */
#include "engine/storage/settings_rows.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace eng {

bool readSettingsRows(const std::string& path, std::vector<SettingsRow>& rows) {
    rows.clear();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return true;  // no store yet: nothing saved
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, so it must be closed here
        // too.
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* q = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings ORDER BY key", -1, &q, nullptr) == SQLITE_OK;
    while (ok) {
        const int rc = sqlite3_step(q);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            // Rows read before the error stay in the vector, so callers must check the result.
            ok = false;
            break;
        }
        SettingsRow r;
        const unsigned char* key = sqlite3_column_text(q, 0);
        r.key = key ? reinterpret_cast<const char*>(key) : "";
        r.type = sqlite3_column_int(q, 1);
        if (r.type == 3) {
            const void* blob = sqlite3_column_blob(q, 2);
            // The length comes from the byte count, so text with embedded zero bytes is kept
            // whole.
            r.value.assign(blob ? static_cast<const char*>(blob) : "", std::size_t(sqlite3_column_bytes(q, 2)));
        } else {
            r.value = std::to_string(sqlite3_column_int64(q, 2));
        }
        if (!r.key.empty() && r.type >= 1 && r.type <= 3) rows.push_back(std::move(r));
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return ok;
}

}  // namespace eng
