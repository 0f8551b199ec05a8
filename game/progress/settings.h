// Saved settings and counters: coin balance, item counts with their check
// keys, tutorial-seen flags, the music setting and the first-run marker.
//
// Every function goes straight to the shared settings store; none keeps
// state.  Every setter writes its keys and flushes at once, so the stored
// values and their check keys never drift apart on disk.  Without a store
// installed, reads give the defaults and writes are dropped.
//
// Item order everywhere: 0 tip, 1 step, 2 time, 3 clean.
#pragma once

#include <string>

// Process-wide sound switches, set from the saved music setting by the title
// screen; music calls check the first, effect calls the second.
extern bool isBackMusic;
extern bool isSoundEffect;

// "COINS", default 0.
int DB_GetCoins();
// Writes "COINS" and its check key "MD5_KEY1", then flushes.
void DB_Set_Coins(int coins);

// "BUY_COUNT_01".."BUY_COUNT_04", default 0 each.
void DB_Get_BuyCounts(int& tip, int& step, int& time, int& clean);
// Writes the four counts (items 0..3) and their check key "MD5_KEY2", then
// flushes.
void DB_Set_BuyCounts(const int* counts);

// The check keys themselves; the setters do not flush (their callers do).
void DB_Set_MD5_Coins_Key(const std::string& key);
void DB_Set_MD5_Buy_Key(const std::string& key);
std::string DB_GetMD5_Coins_Key();
std::string DB_GetMD5_Steps_Key();

// Tutorial flags of stages 1-1..1-4, by currentLevel.  The getter is true
// while the stage's tutorial has not been started; false for every level
// without a tutorial.  The setter marks it started and flushes.
bool DB_GET_IS_TEACHING(int level);
void DB_SET_IS_TEACHING(int level);

// "MUSIC" and "SOUND" are stored inverted (true = off).
void DB_Set_MusicSound(bool music, bool sound);
// True unless music was switched off (true on a fresh install).
bool DB_GetIsPlayMusic();

// True when the save must be (re)initialised: never initialised, or the
// coin balance or an item count does not match its check key.
bool DB_GetIsFirstGame();
// "IS_FIRST_GAME" is stored inverted (true = initialised); flushes.
void DB_Set_IsFirstGame(bool first);
// The first-run set-up: the starting coins and items with their check keys
// and the initialised marker, in one transaction, so a hard stop never
// leaves a marker that vouches for values not yet written.
void DB_Set_FirstGameValues(int coins, const int* counts);

// One transaction of progress writes.  While a scope lives, the setters'
// flushes are held back; its end flushes once.  The store keeps unflushed
// sets in one uncommitted transaction, so everything written inside reaches
// the disk together or not at all, whatever instant the process is killed.
// Scopes nest; the outermost one flushes.  Main thread only, like all game
// code.
class ProgressTransaction {
public:
    ProgressTransaction();
    ~ProgressTransaction();
    ProgressTransaction(const ProgressTransaction&) = delete;
    ProgressTransaction& operator=(const ProgressTransaction&) = delete;
};

// Flushes the store, unless a ProgressTransaction holds flushes back (then
// its end does).  False, with a log line, when the store could not save.
bool DB_Flush();
