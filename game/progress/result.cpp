/*
 * Turns the outcome of a play into grades by plain arithmetic on the arguments; no state is kept
 * between calls. The score and coin functions take the star count as an argument instead of
 * working it out, so it has to be known before they are called. Both also fold big level and stage
 * into one running number through stageNumber.
 */
#include "game/progress/result.h"

namespace {

// Stage 2-3 gives 9 * 1 + 3 = 12. big must be at least 1, since big - 1 is unsigned and would
// wrap.
unsigned stageNumber(unsigned big, unsigned small) { return 9 * (big - 1) + small; }

// Ratios are taken in single precision against single-precision limits, so
// exactly a quarter of the time or a fifth of the steps counts as good.
bool timeGood(unsigned t, unsigned T) { return T != 0 && t != 0 && float(t) / float(T) >= 0.25f; }
bool stepsGood(unsigned s, unsigned S) { return S != 0 && s != 0 && float(s) / float(S) >= 0.2f; }

}  // namespace

int ComputeResult_GetStar(bool success, unsigned n, unsigned t, unsigned s, unsigned T, unsigned S,
                          unsigned need) {
    if (!success) return 0;
    const bool time = timeGood(t, T);
    const bool steps = stepsGood(s, S);
    if (n >= need) {
        // An ungraded budget counts as met here but not below: with both ungraded, enough
        // collectibles give 3 stars, too few give 1.
        const bool timeOk = time || (T == 0 && t == 0);
        const bool stepsOk = steps || (S == 0 && s == 0);
        return timeOk && stepsOk ? 3 : 2;
    }
    return time || steps ? 2 : 1;
}

int ComputeResult_GetLove(bool success, unsigned n) {
    if (!success) return 0;
    return n > 3 ? 3 : int(n);
}

int ComputeResult_GetScore(bool success, unsigned n, unsigned t, unsigned s, unsigned lock, int stars,
                           unsigned extra, unsigned big, unsigned small) {
    if (!success) return 0;
    int starBonus = 0;
    switch (stars) {
        case 1: starBonus = 500; break;
        case 2: starBonus = 1250; break;
        case 3: starBonus = 3000; break;
        default: break;
    }
    // Stage 2-3 gives 150 * 12 + 1500 = 3300.
    const int stageTerm = int(150.0 * double(stageNumber(big, small)) + 1500.0);
    const unsigned sum = 200 * n + 15 * t + 25 * s + 145 * lock + 45 * extra;
    return int(sum) + stageTerm + starBonus;
}

int ComputeResult_GetCoins(bool success, unsigned big, unsigned small, int stars, unsigned n,
                           unsigned bonusUnits, unsigned bonusCoins) {
    if (!success) return 0;
    int starBonus = 0;
    switch (stars) {
        case 1: starBonus = 50; break;
        case 2: starBonus = 70; break;
        case 3: starBonus = 150; break;
        default: break;
    }
    const unsigned sum = 5 * stageNumber(big, small) + 20 * n + 30 * bonusUnits + bonusCoins + 100;
    return int(sum) + starBonus;
}
