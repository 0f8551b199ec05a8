// Stage progress records: per big level one text of 27 letters in the
// settings store ("SMALLLEVEL_CONFIG_01".."04"), three letters per stage:
//
//   unlocked  "a" locked, "b" unlocked
//   stars     "a".."d" = 0..3 (best grade)
//   hearts    "a".."d" = 0..3 (of the play that holds the best grade)
//
// Any other letter reads as 0.  Records only grow: a merge keeps whichever
// of the stored and the new three letters is greater as text, so unlocking
// wins first, then stars, then hearts.  An absent record reads as the
// default (only stage 1-1 unlocked) and is not written until a stage of its
// big level changes.
#pragma once

#include <string>

// The three letters of a stage.
std::string DB_Packet_SmallLevel_Config_Each(int unlocked, int stars, int hearts);
// Reads the first three letters; 1 when the text holds at least three, else
// 0 with the outputs untouched.
int DB_Parse_SmallLevel_Config_Each(const std::string& text, int& unlocked, int& stars, int& hearts);
// The letters to keep of a stored and a new triple; "" when either is not
// exactly three letters long (the caller then writes nothing).
std::string CompareSmallLevelConfig(const std::string& stored, const std::string& fresh);

// Merges a stage's triple into its stored record (big 1..4, stage 1..9) and
// flushes when that changed the record.  Out-of-range numbers, and records
// too short to hold the stage, are left alone.
void DB_Set_SmallLevel_Config_ByLevel(unsigned big, unsigned stage, unsigned unlocked, unsigned stars,
                                      unsigned hearts);
// Reads a stage's triple from `record`, or from the store when `record` is
// empty (so one copy of a record can serve all nine stages).  1 when big and
// stage are in range and the record holds the stage; else 0, outputs
// untouched.
int DB_Get_SmallLevel_Config_ByLevel(int big, int stage, int& unlocked, int& stars, int& hearts,
                                     std::string record = std::string());

// After a won play of (big, stage): unlocks the next stage, which is the
// first stage of the next big level after stage 9; nothing after 4-9.
int UnlockNextLevel(int big, int stage);

// The whole result of one play, in one transaction: the stage's record
// merged, the next stage unlocked when it was won, and `coins` added to the
// balance with its check key.  A hard stop at any instant leaves the play
// either fully credited or not at all.
void DB_Set_PlayResult(int big, int stage, bool won, unsigned stars, unsigned hearts, int coins);

// "SMALLLEVEL_CONFIG_0<big>", or "" outside 1..4.
std::string GetBigLevelKeyStr(int big);

// For each big level, a mask with bit (stage - 1) set for every passed stage
// (unlocked with at least one star).  Always 1.
int GetAllLevelLocked(int& big1, int& big2, int& big3, int& big4);
