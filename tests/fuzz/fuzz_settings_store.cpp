// The settings store file: whatever bytes lie at the path, the store opens
// (reading them, or moving the file aside and starting afresh), reads,
// writes and flushes, and what it wrote it reads back after a reopen.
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
        // A regular file in a folder of ours: the store is either read or
        // moved aside for a fresh one.  Refusing it would mean the game
        // never saves again.
        auto store = eng::openSqliteSettingsStore(path);
        if (!store) std::abort();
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
