#include "tests/progress/test_store.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#ifdef PELVAR_HAVE_SQLITE_STORE
#include "engine/storage/sqlite_settings_store.h"
#endif

#ifdef PELVAR_TEST_SHARED_STORE
// The engine does not define the shared-store accessors yet.
namespace {
std::unique_ptr<eng::SettingsStore>& sharedSlot() {
    static std::unique_ptr<eng::SettingsStore> slot;
    return slot;
}
}  // namespace

eng::SettingsStore* eng::SettingsStore::shared() { return sharedSlot().get(); }

std::unique_ptr<eng::SettingsStore> eng::SettingsStore::setShared(std::unique_ptr<SettingsStore> store) {
    std::unique_ptr<SettingsStore> previous = std::move(sharedSlot());
    sharedSlot() = std::move(store);
    return previous;
}
#endif

int MemoryStore::getInteger(const std::string& key, int defaultValue) {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : std::atoi(it->second.c_str());
}

bool MemoryStore::getBool(const std::string& key, bool defaultValue) {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second == "true";
}

std::string MemoryStore::getString(const std::string& key, const std::string& defaultValue) {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void MemoryStore::setInteger(const std::string& key, int value) { values_[key] = std::to_string(value); }
void MemoryStore::setBool(const std::string& key, bool value) { values_[key] = value ? "true" : "false"; }
void MemoryStore::setString(const std::string& key, const std::string& value) { values_[key] = value; }
bool MemoryStore::has(const std::string& key) { return values_.count(key) != 0; }

bool StoreFixture::realStore() {
#ifdef PELVAR_HAVE_SQLITE_STORE
    return true;
#else
    return false;
#endif
}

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
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path_ + suffix).c_str());
    rmdir(dir.c_str());
}

void StoreFixture::install(std::unique_ptr<eng::SettingsStore> inner) {
    auto counting = std::make_unique<CountingStore>(std::move(inner));
    counting_ = counting.get();
    eng::SettingsStore::setShared(std::move(counting));
}

#ifdef PELVAR_HAVE_SQLITE_STORE
void StoreFixture::reopen() {
    // Close the old store before the file is opened again.
    eng::SettingsStore::setShared(nullptr);
    counting_ = nullptr;
    std::unique_ptr<eng::SettingsStore> inner = eng::openSqliteSettingsStore(path_);
    ASSERT_NE(inner, nullptr) << path_;
    install(std::move(inner));
}
#else
namespace {
// Forwards to a memory store that outlives the wrapper, so reopen() keeps
// the values as a file would.
class BorrowedStore : public eng::SettingsStore {
public:
    explicit BorrowedStore(MemoryStore& s) : s_(s) {}
    int getInteger(const std::string& k, int d) override { return s_.getInteger(k, d); }
    bool getBool(const std::string& k, bool d) override { return s_.getBool(k, d); }
    std::string getString(const std::string& k, const std::string& d) override { return s_.getString(k, d); }
    void setInteger(const std::string& k, int v) override { s_.setInteger(k, v); }
    void setBool(const std::string& k, bool v) override { s_.setBool(k, v); }
    void setString(const std::string& k, const std::string& v) override { s_.setString(k, v); }
    bool has(const std::string& k) override { return s_.has(k); }
    bool flush() override { return s_.flush(); }

private:
    MemoryStore& s_;
};
}  // namespace

void StoreFixture::reopen() {
    eng::SettingsStore::setShared(nullptr);
    if (!keptMemory_) keptMemory_ = std::make_unique<MemoryStore>();
    install(std::make_unique<BorrowedStore>(*keptMemory_));
}
#endif
