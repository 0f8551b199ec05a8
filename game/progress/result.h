// Grading of a finished play: stars, hearts, score and coins.  Every
// function gives 0 for a lost play.
//
//   n     collectibles taken (0..3)      need  collectibles for the top grade
//   t, T  seconds left, time budget      s, S  steps left, step budget
//         (both 0 when the stage's time or steps are not graded)
//   lock  1 when the stage has a mechanism item
//   big, small  big level 1..4, stage 1..9 (running number 9 * (big - 1) + small)
#pragma once

int ComputeResult_GetStar(bool success, unsigned n, unsigned t, unsigned s, unsigned T, unsigned S,
                          unsigned need);
int ComputeResult_GetLove(bool success, unsigned n);
int ComputeResult_GetScore(bool success, unsigned n, unsigned t, unsigned s, unsigned lock, int stars,
                           unsigned extra, unsigned big, unsigned small);
int ComputeResult_GetCoins(bool success, unsigned big, unsigned small, int stars, unsigned n,
                           unsigned bonusUnits, unsigned bonusCoins);
