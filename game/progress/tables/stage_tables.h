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

// Collectible picture of each stage (a sprite-frame name); the same picture
// serves all three collectibles of the stage.  Never-read rows hold "".
extern const char* const collectiblePictures[40];
// The HUD silhouette shown until a collectible is taken: the picture's name
// with "_unknow" before ".png" (4-9 is spelled "UIb_mone_unknow.png").
extern const char* const collectibleSilhouettes[40];

// Mechanism item of each stage that has one (goods slot 3 non-zero): its
// map picture and the base name of its opening animation (frames base +
// "01.png" .. "04.png", sheet "images/effects/<base>.plist").  "" elsewhere.
extern const char* const mechanismPictures[40];
extern const char* const mechanismEffectBases[40];

// True when the stage at currentLevel has a mechanism item and a gate;
// false for rows that are never read and for indices outside 0..39.
bool stageHasMechanism(int currentLevel);

// HUD pictures per big level index 0..3.
extern const char* const hudTopBarPictures[4];
extern const char* const hudLevelPlatePictures[4];
