/*
 * Keeps the player's progress in a key-value store and detects values that no longer match their
 * digest. Public functions go through small typed helpers that fetch the shared store on each
 * call. The coin and item setters write a value together with a digest of its salted text, and
 * DB_GetIsFirstGame recomputes both digests to decide whether the save can be used. Setters end in
 * DB_Flush, which does nothing while transactionDepth is above zero, so an open
 * ProgressTransaction gathers several setters into one save.
 */
#include "game/progress/settings.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/storage/settings_store.h"
#include "game/progress/md5.h"

// DB_Set_MusicSound writes the stored settings but leaves these two switches alone, so a caller
// that changes the sound has to set them as well.
bool isBackMusic = true;
bool isSoundEffect = true;

namespace {

// Integrity salts of the two check keys: printable ASCII, distinct, one
// field for the balance and four for the item counts.  Changing either one
// resets every existing save to the starting coins and items.
constexpr const char* kCoinsSalt = "pelvar/coins:%d/v1";
constexpr const char* kItemsSalt = "pelvar/items:%d,%d,%d,%d/v1";

// Indexed by item number, the same order the counts take in the items digest.
const char* const kBuyCountKeys[4] = {"BUY_COUNT_01", "BUY_COUNT_02", "BUY_COUNT_03", "BUY_COUNT_04"};
const char* const kTeachingKeys[4] = {"TEACHING_MODE_01", "TEACHING_MODE_02", "TEACHING_MODE_03",
                                      "TEACHING_MODE_04"};

eng::SettingsStore* store() {
    eng::SettingsStore* s = eng::SettingsStore::shared();
    if (!s) {
        // Static, so the missing store is logged once per run and not on every read.
        static bool reported = false;
        if (!reported) eng::log("no settings store installed: saved data is not kept");
        reported = true;
    }
    return s;
}

int getInteger(const char* key, int def) {
    eng::SettingsStore* s = store();
    return s ? s->getInteger(key, def) : def;
}
bool getBool(const char* key, bool def) {
    eng::SettingsStore* s = store();
    return s ? s->getBool(key, def) : def;
}
std::string getString(const char* key) {
    eng::SettingsStore* s = store();
    return s ? s->getString(key, std::string()) : std::string();
}
void setInteger(const char* key, int v) {
    if (eng::SettingsStore* s = store()) s->setInteger(key, v);
}
void setBool(const char* key, bool v) {
    if (eng::SettingsStore* s = store()) s->setBool(key, v);
}
void setString(const char* key, const std::string& v) {
    if (eng::SettingsStore* s = store()) s->setString(key, v);
}
// Open ProgressTransaction scopes.
int transactionDepth = 0;

bool flushNow() {
    eng::SettingsStore* s = store();
    if (!s) return false;
    if (s->flush()) return true;
    eng::log("settings store: flush failed");
    return false;
}

void flush() { DB_Flush(); }

// The filled salt is digested whole.  A fixed 32-byte buffer would cut four
// large counts short, and two different cut-off values would then share one
// key; for the counts the game keeps (0..99) the text stays under 32 bytes.
std::string coinsCheckKey(int coins) {
    char text[64];
    // n is the text length without the terminator. With 32-bit ints the text has at most 27
    // characters here and 63 in itemsCheckKey, so neither buffer truncates and n stays within it.
    int n = std::snprintf(text, sizeof text, kCoinsSalt, coins);
    return MD5(text, std::size_t(n)).md5();
}

std::string itemsCheckKey(const int counts[4]) {
    char text[96];
    int n = std::snprintf(text, sizeof text, kItemsSalt, counts[0], counts[1], counts[2], counts[3]);
    return MD5(text, std::size_t(n)).md5();
}

// The tutorial key of a level, or nullptr when the level has no tutorial.
const char* teachingKey(int level) {
    // Levels 1 to 4 map to keys 0 to 3; 0, 5 to 9 and negative levels end up with nullptr.
    if (level < -9 || level > 9) return nullptr;
    int stage = level % 10;
    if (stage < 1 || stage > 4) return nullptr;
    return kTeachingKeys[stage - 1];
}

}  // namespace

int DB_GetCoins() { return getInteger("COINS", 0); }

void DB_Set_Coins(int coins) {
    setInteger("COINS", coins);
    DB_Set_MD5_Coins_Key(coinsCheckKey(coins));
    flush();
}

void DB_Get_BuyCounts(int& tip, int& step, int& time, int& clean) {
    tip = getInteger(kBuyCountKeys[0], 0);
    step = getInteger(kBuyCountKeys[1], 0);
    time = getInteger(kBuyCountKeys[2], 0);
    clean = getInteger(kBuyCountKeys[3], 0);
}

// counts must point to four ints; the digest is taken from the same array that was just stored.
void DB_Set_BuyCounts(const int* counts) {
    for (int i = 0; i < 4; ++i) setInteger(kBuyCountKeys[i], counts[i]);
    DB_Set_MD5_Buy_Key(itemsCheckKey(counts));
    flush();
}

void DB_Set_MD5_Coins_Key(const std::string& key) { setString("MD5_KEY1", key); }
void DB_Set_MD5_Buy_Key(const std::string& key) { setString("MD5_KEY2", key); }
std::string DB_GetMD5_Coins_Key() { return getString("MD5_KEY1"); }
std::string DB_GetMD5_Steps_Key() { return getString("MD5_KEY2"); }

bool DB_GET_IS_TEACHING(int level) {
    const char* key = teachingKey(level);
    return key && !getBool(key, false);
}

void DB_SET_IS_TEACHING(int level) {
    if (level < -9 || level > 9) return;
    if (const char* key = teachingKey(level)) setBool(key, true);
    // Levels 5 to 9 write no flag but still flush; levels outside -9..9 have already returned.
    flush();
}

void DB_Set_MusicSound(bool music, bool sound) {
    setBool("MUSIC", !music);
    setBool("SOUND", !sound);
    flush();
}

bool DB_GetIsPlayMusic() { return !getBool("MUSIC", false); }

bool DB_GetIsFirstGame() {
    if (!getBool("IS_FIRST_GAME", false)) return true;
    if (DB_GetMD5_Coins_Key() != coinsCheckKey(DB_GetCoins())) return true;
    int counts[4];
    // The counts must come back in the order DB_Set_BuyCounts digested them, or an intact save
    // would fail the check.
    DB_Get_BuyCounts(counts[0], counts[1], counts[2], counts[3]);
    return DB_GetMD5_Steps_Key() != itemsCheckKey(counts);
}

void DB_Set_IsFirstGame(bool first) {
    setBool("IS_FIRST_GAME", !first);
    flush();
}

void DB_Set_FirstGameValues(int coins, const int* counts) {
    // Holds back the flushes of the three setters below; its destructor saves them together when
    // the function returns.
    ProgressTransaction firstRun;
    DB_Set_IsFirstGame(false);
    DB_Set_Coins(coins);
    DB_Set_BuyCounts(counts);
}

ProgressTransaction::ProgressTransaction() { ++transactionDepth; }

ProgressTransaction::~ProgressTransaction() {
    if (--transactionDepth == 0) flushNow();
}

// Inside a transaction true means the save is deferred, not done. The final flush runs in a
// destructor, so its failure reaches the log but no caller.
bool DB_Flush() { return transactionDepth > 0 || flushNow(); }
