/*
 * Swaps a SQLite store in a new temporary folder in as the shared store before each test, and puts
 * the earlier one back afterwards.
 */
#include "tests/progress/test_store.h"

#include <unistd.h>

#include <cstdio>

#include "engine/storage/sqlite_settings_store.h"

void StoreFixture::SetUp() {
    char dir[] = "/tmp/pelvar-progress-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    path_ = std::string(dir) + "/settings.db";
    previous_ = eng::SettingsStore::setShared(nullptr);
    reopen();
}

void StoreFixture::TearDown() {
    eng::SettingsStore::setShared(std::move(previous_));
    std::string dir = path_.substr(0, path_.rfind('/'));
    // rmdir removes only an empty folder, so SQLite's side files must go along with the database.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path_ + suffix).c_str());
    rmdir(dir.c_str());
}

void StoreFixture::reopen() {
    // Close the old store before the file is opened again.
    eng::SettingsStore::setShared(nullptr);
    counting_ = nullptr;
    std::unique_ptr<eng::SettingsStore> inner = eng::openSqliteSettingsStore(path_);
    ASSERT_NE(inner, nullptr) << path_;
    auto counting = std::make_unique<CountingStore>(std::move(inner));
    // Taken before the move below empties the unique_ptr; the shared store then owns the object.
    counting_ = counting.get();
    eng::SettingsStore::setShared(std::move(counting));
}
