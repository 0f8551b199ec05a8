/*
 * Keeps numbered callbacks and calls them in ascending id order with one balance read up front.
 */
#include "game/progress/coin_balance.h"

#include <map>
#include <vector>

#include "game/progress/settings.h"

namespace {
std::map<int, std::function<void(int)>>& watchers() {
    static std::map<int, std::function<void(int)>> all;
    return all;
}
int nextId = 0;
}  // namespace

int watchCoinBalance(std::function<void(int coins)> watcher) {
    if (!watcher) return 0;
    // Ids start at 1, so 0 can mean that nothing was registered.
    const int id = ++nextId;
    watchers()[id] = std::move(watcher);
    return id;
}

void unwatchCoinBalance(int id) { watchers().erase(id); }

void coinBalanceChanged() {
    const int coins = DB_GetCoins();
    std::vector<int> ids;
    for (const auto& entry : watchers()) ids.push_back(entry.first);
    for (int id : ids) {
        auto it = watchers().find(id);
        if (it == watchers().end()) continue;  // stopped by an earlier watcher
        // The copy keeps the callable alive while it runs, even if it erases its own entry.
        std::function<void(int)> call = it->second;
        call(coins);
    }
}
