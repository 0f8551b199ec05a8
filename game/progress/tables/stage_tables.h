// Per-stage constant tables: where each stage's goods lie and how much time
// and how many steps a stage grants.
//
// Every per-stage table has ten rows per big level, indexed by
// currentLevel = big level index (0..3) * 10 + stage (1..9).  Rows 0, 10, 20
// and 30 are all zero and are never read.
#pragma once

// Seven goods slots per stage: 0..2 the three collectibles, 3 the mechanism
// item that opens the gate, 4..6 smoke spots.  A value v != 0 places the slot
// on grid column v / 100, row v % 100; 0 leaves the slot empty.
extern const int goodsPlacementTable[40][7];

// Per stage: time budget in seconds, time counts for grading (1/0), step
// budget, steps count for grading (1/0).  A stage whose time or steps are not
// graded still runs its clock or step counter on the numbers here.
extern const int stageBudgetTable[40][4];
