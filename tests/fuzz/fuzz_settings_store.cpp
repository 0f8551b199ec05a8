// The settings store file: whatever lies at the path, the store opens (or
// moves the file aside and starts afresh, or refuses with a line), reads,
// writes and flushes without crashing, and a store it opened reopens.
#include <cstdlib>
#include <string>

#include "engine/storage/sqlite_settings_store.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = (fuzzsupport::setUp(), true);
    (void)ready;
    fuzzsupport::removeScratchFiles("settings.db");
    fuzzsupport::writeFile("settings.db", data, size);
    const std::string path = fuzzsupport::scratchPath("settings.db");
    {
        auto store = eng::openSqliteSettingsStore(path);
        if (!store) return 0;
        (void)store->getInteger("COINS", 0);
        (void)store->getString("MD5_KEY1", "");
        (void)store->getBool("IS_FIRST_GAME", false);
        (void)store->has("SMALLLEVEL_CONFIG_01");
        store->setInteger("COINS", 3100);
        store->setString("MD5_KEY1", "check");
        if (!store->flush()) std::abort();
    }
    // What this store wrote, it reads back.
    auto again = eng::openSqliteSettingsStore(path);
    if (!again || again->getInteger("COINS", 0) != 3100) std::abort();
    return 0;
}
