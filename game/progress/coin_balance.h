// Who shows the coin balance, so that a change made elsewhere reaches every
// read-out on the screen: a coin pack the host reports while no coin shop
// is open is credited straight to the store, under an item shop or the
// pause overlay that shows the old balance.
//
// Plain observers without the engine; main thread only.  A screen watches
// while it is on the screen and stops when it leaves.
#pragma once

#include <functional>

// Registers `watcher`, called with the stored balance after each change;
// the id it returns stops it.
int watchCoinBalance(std::function<void(int coins)> watcher);
void unwatchCoinBalance(int id);
// Reads the stored balance once and hands it to every watcher.  A watcher
// may stop watching (its own or another's id) from inside the call.
void coinBalanceChanged();
