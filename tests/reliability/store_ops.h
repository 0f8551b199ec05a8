// The writes of the store crash test, made through the game's own progress
// functions: op 0 is the first-run set-up, then round after round a spend
// of coins, a change of the item counts and the settlement of a won play.
// Every op changes the saved state, so the state after a kill tells exactly
// which op was the last to reach the disk.
#pragma once

#include "game/progress/records.h"
#include "game/progress/settings.h"

namespace storeops {

inline void run(long op) {
    if (op == 0) {
        const int items[4] = {5, 3, 3, 3};
        DB_Set_FirstGameValues(3000, items);
        return;
    }
    const long round = (op - 1) / 3;
    switch (op % 3) {
        case 1:
            // A purchase's balance: the coins and their check key.
            DB_Set_Coins(DB_GetCoins() - 5);
            break;
        case 2: {
            // The items: four counts and their check key.
            int c[4];
            DB_Get_BuyCounts(c[0], c[1], c[2], c[3]);
            int& item = c[round % 4];
            item = (item + 1) % 100;
            DB_Set_BuyCounts(c);
            break;
        }
        default: {
            // A won play of the next stage in turn: record, unlock, coins.
            const int stage = int(round % 36);
            const unsigned grade = 1 + unsigned((round / 36) % 3);
            DB_Set_PlayResult(stage / 9 + 1, stage % 9 + 1, true, grade, grade, 10 + stage);
            break;
        }
    }
}

}  // namespace storeops
