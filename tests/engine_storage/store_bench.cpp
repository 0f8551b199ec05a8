// What one player action costs on the store: the game writes a value (or a
// value and its check key) and flushes at once, and reads at screen set-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/storage/sqlite_settings_store.h"

namespace {

char g_dir[] = "/tmp/pelvar-store-bench-XXXXXX";

void removeTempDir() { (void)!std::system((std::string("rm -rf '") + g_dir + "'").c_str()); }

std::unique_ptr<eng::SettingsStore> openStore() {
    static const bool made = [] {
        if (!mkdtemp(g_dir)) std::abort();
        std::atexit(removeTempDir);
        return true;
    }();
    (void)made;
    return eng::openSqliteSettingsStore(std::string(g_dir) + "/settings.db");
}

void BM_SetPairAndFlush(benchmark::State& state) {
    auto store = openStore();
    int coins = 0;
    for (auto _ : state) {
        store->setInteger("COINS", ++coins);
        store->setString("MD5_KEY1", "0123456789abcdef0123456789abcdef");
        benchmark::DoNotOptimize(store->flush());
    }
}
BENCHMARK(BM_SetPairAndFlush)->Unit(benchmark::kMicrosecond);

void BM_GetInteger(benchmark::State& state) {
    auto store = openStore();
    store->setInteger("COINS", 3000);
    store->flush();
    for (auto _ : state) benchmark::DoNotOptimize(store->getInteger("COINS", 0));
}
BENCHMARK(BM_GetInteger)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
