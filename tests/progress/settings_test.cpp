/*
 * Checks the saved settings: coins, item counts, the first-run mark, tutorial flags and the sound
 * switches. Coins and item counts are each stored beside a check key computed from them, and
 * DB_GetIsFirstGame asks for a reset when a value and its key disagree. The tests change values
 * through the setters, or directly in the store to imitate an outside edit, and then read them
 * back. The store's log of written keys and flushes shows what each call saves and when.
 * Transactions delay the flush until the outermost scope ends, and the last test runs with no
 * store at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "game/progress/records.h"
#include "game/progress/settings.h"
#include "tests/progress/test_store.h"

namespace {

using Settings = StoreFixture;

// What the title screen does when the save needs (re)initialising.
void initialiseSave() {
    // The mark is stored inverted, so a store that lacks it reads as a first run.
    DB_Set_IsFirstGame(false);
    // The setter writes the matching check key with the balance. Writing COINS alone would make
    // the save look edited.
    DB_Set_Coins(3000);
    const int items[4] = {5, 3, 3, 3};
    DB_Set_BuyCounts(items);
}

bool isLowerHex32(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               // isdigit is undefined for negative values, so a plain char has to be cast first.
               // Capital letters are refused on purpose, because keys are compared exactly.
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

TEST_F(Settings, FreshInstallNeedsInitialisingOnce) {
    EXPECT_TRUE(DB_GetIsFirstGame());
    EXPECT_EQ(DB_GetCoins(), 0);
    EXPECT_EQ(DB_GetMD5_Coins_Key(), "");
    EXPECT_EQ(DB_GetMD5_Steps_Key(), "");
    EXPECT_TRUE(DB_GetIsPlayMusic());

    initialiseSave();
    EXPECT_FALSE(DB_GetIsFirstGame());
    EXPECT_EQ(DB_GetCoins(), 3000);
    int c[4] = {-1, -1, -1, -1};
    DB_Get_BuyCounts(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(c[0], 5);
    EXPECT_EQ(c[1], 3);
    EXPECT_EQ(c[2], 3);
    EXPECT_EQ(c[3], 3);
    EXPECT_TRUE(store().getBool("IS_FIRST_GAME", false)) << "stored inverted";

    // Survives closing and opening the store again.
    reopen();
    EXPECT_FALSE(DB_GetIsFirstGame());
    EXPECT_EQ(DB_GetCoins(), 3000);
}

TEST_F(Settings, EditedValuesOutsideTheGameAskForReset) {
    struct Case {
        const char* what;
        const char* key;
        bool text;
        int value;
        const char* textValue;
    };
    // Each value differs from what initialiseSave() stores, such as a time count of 4 instead of
    // 3. The flag text selects a string write, and value is then unused.
    const Case cases[] = {
        {"coins edited", "COINS", false, 99999, nullptr},
        {"tip count edited", "BUY_COUNT_01", false, 99, nullptr},
        {"step count edited", "BUY_COUNT_02", false, 99, nullptr},
        {"time count edited", "BUY_COUNT_03", false, 4, nullptr},
        {"clean count edited", "BUY_COUNT_04", false, 2, nullptr},
        {"coins key missing", "MD5_KEY1", true, 0, ""},
        {"items key missing", "MD5_KEY2", true, 0, ""},
        {"not marked initialised", "IS_FIRST_GAME", false, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Starting again from a consistent save means that only the one edited key can cause the
        // reset.
        initialiseSave();
        ASSERT_FALSE(DB_GetIsFirstGame());
        if (std::string(c.key) == "IS_FIRST_GAME") {
            store().setBool(c.key, false);
        } else if (c.text) {
            store().setString(c.key, c.textValue);
        } else {
            // Writing past the setter leaves the old check key in place, which is what makes the
            // edit visible.
            store().setInteger(c.key, c.value);
        }
        EXPECT_TRUE(DB_GetIsFirstGame()) << c.what;
    }
}

TEST_F(Settings, CheckKeyComparisonIsExact) {
    DB_Set_IsFirstGame(false);
    DB_Set_Coins(1234);
    const int items[4] = {1, 2, 3, 4};
    DB_Set_BuyCounts(items);
    ASSERT_FALSE(DB_GetIsFirstGame());

    std::string key = DB_GetMD5_Coins_Key();
    std::string upper = key;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
    // A key made only of digits would look the same in capitals and the test would prove nothing,
    // so it stops here in that case.
    ASSERT_NE(upper, key);
    DB_Set_MD5_Coins_Key(upper);
    EXPECT_TRUE(DB_GetIsFirstGame());
    // Putting the old key back is enough to make the save valid again, since the balance was never
    // changed.
    DB_Set_MD5_Coins_Key(key);
    EXPECT_FALSE(DB_GetIsFirstGame());
}

TEST_F(Settings, CoinsKeyDependsOnlyOnTheBalance) {
    DB_Set_Coins(4321);
    const std::string first = DB_GetMD5_Coins_Key();
    EXPECT_TRUE(isLowerHex32(first)) << first;
    DB_Set_Coins(17);
    EXPECT_NE(DB_GetMD5_Coins_Key(), first);
    DB_Set_Coins(4321);
    // Returning to 4321 gives the first key again, so the key depends on neither earlier balances
    // nor the number of writes.
    EXPECT_EQ(DB_GetMD5_Coins_Key(), first);

    // Negative and extreme balances get keys of their own.
    DB_Set_Coins(-5);
    const std::string negative = DB_GetMD5_Coins_Key();
    DB_Set_Coins(5);
    EXPECT_NE(DB_GetMD5_Coins_Key(), negative);
    DB_Set_Coins(2147483647);
    EXPECT_TRUE(isLowerHex32(DB_GetMD5_Coins_Key()));
}

TEST_F(Settings, ItemsKeyTellsCountsApart) {
    // Saves the four counts and reads back the key that the setter stored with them.
    auto keyOf = [](int a, int b, int c, int d) {
        const int items[4] = {a, b, c, d};
        DB_Set_BuyCounts(items);
        return DB_GetMD5_Steps_Key();
    };
    const std::string base = keyOf(5, 3, 3, 3);
    EXPECT_TRUE(isLowerHex32(base));
    EXPECT_EQ(keyOf(5, 3, 3, 3), base);
    EXPECT_NE(keyOf(3, 3, 3, 5), base) << "order of items matters";
    // Joined without a separator, both sets of counts would read 12345 and share a key.
    EXPECT_NE(keyOf(1, 23, 4, 5), keyOf(12, 3, 4, 5)) << "fields run into each other";
    // Large counts differing only in the last item still get different keys.
    EXPECT_NE(keyOf(1000000000, 1000000000, 1000000000, 1000000001),
              keyOf(1000000000, 1000000000, 1000000000, 1000000002));
    // The coins salt differs from the items salt.
    DB_Set_Coins(5);
    // The two keys are stored apart, so the keyOf call cannot change the coins key, whichever
    // argument is evaluated first.
    EXPECT_NE(DB_GetMD5_Coins_Key(), keyOf(5, 0, 0, 0));
}

TEST_F(Settings, EverySetterFlushesAtOnce) {
    const int items[4] = {1, 1, 1, 1};
    struct Case {
        const char* what;
        // Each action is a lambda without captures, so it converts to a plain function pointer.
        // The items come in as a parameter because the lambda cannot capture them.
        void (*call)(const int*);
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"coins", [](const int*) { DB_Set_Coins(10); }, {"COINS", "MD5_KEY1"}},
        {"items", [](const int* i) { DB_Set_BuyCounts(i); },
         {"BUY_COUNT_01", "BUY_COUNT_02", "BUY_COUNT_03", "BUY_COUNT_04", "MD5_KEY2"}},
        {"music", [](const int*) { DB_Set_MusicSound(false, true); }, {"MUSIC", "SOUND"}},
        {"first run", [](const int*) { DB_Set_IsFirstGame(true); }, {"IS_FIRST_GAME"}},
        {"tutorial", [](const int*) { DB_SET_IS_TEACHING(3); }, {"TEACHING_MODE_03"}},
        // Writes that belong together share one flush: one transaction.
        {"first-run set-up", [](const int* i) { DB_Set_FirstGameValues(3000, i); },
         {"IS_FIRST_GAME", "COINS", "MD5_KEY1", "BUY_COUNT_01", "BUY_COUNT_02", "BUY_COUNT_03", "BUY_COUNT_04",
          "MD5_KEY2"}},
        {"won play", [](const int*) { DB_Set_PlayResult(1, 9, true, 2, 1, 40); },
         {"SMALLLEVEL_CONFIG_01", "SMALLLEVEL_CONFIG_02", "COINS", "MD5_KEY1"}},
        {"lost play", [](const int*) { DB_Set_PlayResult(1, 5, false, 0, 0, 0); },
         {"SMALLLEVEL_CONFIG_01", "COINS", "MD5_KEY1"}},
    };
    // The store keeps its contents from one case to the next. The lost play on 1-5 still writes a
    // record because that stage is locked until then: "aaa" becomes "baa". The won play on 1-9
    // writes two records because it also opens 2-1.
    for (const Case& c : cases) {
        store().clearLog();
        c.call(items);
        // Compares the order of the writes as well as the keys.
        EXPECT_EQ(store().written, c.keys) << c.what;
        EXPECT_EQ(store().flushes, 1) << c.what;
        EXPECT_FALSE(store().unflushed) << c.what;
    }

    // The check-key setters leave the flush to their callers.
    store().clearLog();
    DB_Set_MD5_Coins_Key("x");
    DB_Set_MD5_Buy_Key("y");
    EXPECT_EQ(store().flushes, 0);
    EXPECT_EQ(DB_GetMD5_Coins_Key(), "x");
    EXPECT_EQ(DB_GetMD5_Steps_Key(), "y");
}

TEST_F(Settings, TransactionsHoldFlushesBackAndNest) {
    store().clearLog();
    {
        ProgressTransaction outer;
        DB_Set_Coins(10);
        {
            ProgressTransaction inner;
            const int items[4] = {1, 2, 3, 4};
            DB_Set_BuyCounts(items);
        }
        // The inner scope has already ended here, so its writes are still waiting for the outer
        // one.
        EXPECT_EQ(store().flushes, 0) << "an inner scope does not commit the outer one";
        EXPECT_EQ(DB_GetCoins(), 10) << "reads see the writes at once";
        EXPECT_TRUE(DB_Flush()) << "a held-back flush is no failure";
        EXPECT_EQ(store().flushes, 0);
    }
    // Two setters, two scopes and an explicit DB_Flush() end in a single flush, made when the
    // outer scope closes.
    EXPECT_EQ(store().flushes, 1);
    EXPECT_FALSE(store().unflushed);
    reopen();
    EXPECT_EQ(DB_GetCoins(), 10);
    int counts[4];
    DB_Get_BuyCounts(counts[0], counts[1], counts[2], counts[3]);
    EXPECT_EQ(counts[3], 4);
}

TEST_F(Settings, TutorialFlagsByLevelNumber) {
    struct Case {
        int level;
        const char* key;  // nullptr: the level has no tutorial
    };
    const Case cases[] = {
        {1, "TEACHING_MODE_01"}, {2, "TEACHING_MODE_02"}, {3, "TEACHING_MODE_03"}, {4, "TEACHING_MODE_04"},
        {0, nullptr},   {5, nullptr},   {9, nullptr},   {10, nullptr},  {11, nullptr}, {14, nullptr},
        {21, nullptr},  {34, nullptr},  {-1, nullptr},  {-4, nullptr},  {-9, nullptr}, {-10, nullptr},
        {-11, nullptr}, {100, nullptr}, {-100, nullptr},
    };
    // All levels are read before the next loop sets any flag, so true here means that a tutorial
    // exists and has not been marked yet.
    for (const Case& c : cases) {
        EXPECT_EQ(DB_GET_IS_TEACHING(c.level), c.key != nullptr) << "level " << c.level;
    }
    for (const Case& c : cases) {
        store().clearLog();
        DB_SET_IS_TEACHING(c.level);
        if (c.key) {
            EXPECT_EQ(store().written, std::vector<std::string>{c.key}) << "level " << c.level;
            // Setting the flag marks the tutorial as done, so the getter turns from true to false.
            EXPECT_FALSE(DB_GET_IS_TEACHING(c.level)) << "level " << c.level;
        } else {
            EXPECT_TRUE(store().written.empty()) << "level " << c.level;
            // A level inside -9..9 still flushes; one outside does nothing.
            EXPECT_EQ(store().flushes, c.level >= -9 && c.level <= 9 ? 1 : 0) << "level " << c.level;
        }
    }
    for (const char* key : {"TEACHING_MODE_01", "TEACHING_MODE_02", "TEACHING_MODE_03", "TEACHING_MODE_04"}) {
        // The stored value is the opposite of what the getter returns: true means that no tutorial
        // is due.
        EXPECT_TRUE(store().getBool(key, false)) << key;
    }
}

TEST_F(Settings, TutorialFlagsAreSeparatePerStage) {
    DB_SET_IS_TEACHING(2);
    EXPECT_TRUE(DB_GET_IS_TEACHING(1));
    EXPECT_FALSE(DB_GET_IS_TEACHING(2));
    EXPECT_TRUE(DB_GET_IS_TEACHING(3));
    EXPECT_TRUE(DB_GET_IS_TEACHING(4));
}

TEST_F(Settings, MusicSettingIsStoredInverted) {
    EXPECT_TRUE(DB_GetIsPlayMusic());
    DB_Set_MusicSound(false, false);
    EXPECT_FALSE(DB_GetIsPlayMusic());
    // Storing "off" as true lets a missing key mean that music plays, which is what a fresh
    // install needs.
    EXPECT_TRUE(store().getBool("MUSIC", false));
    EXPECT_TRUE(store().getBool("SOUND", false));
    reopen();
    EXPECT_FALSE(DB_GetIsPlayMusic());
    DB_Set_MusicSound(true, true);
    EXPECT_TRUE(DB_GetIsPlayMusic());
    EXPECT_FALSE(store().getBool("MUSIC", true));
    EXPECT_FALSE(store().getBool("SOUND", true));
}

TEST_F(Settings, MusicAndResetLeaveOtherDataAlone) {
    // Resetting coins and items keeps the tutorial flags and the music setting.
    DB_SET_IS_TEACHING(1);
    DB_Set_MusicSound(false, false);
    // The tutorial flag and the music switch are set before the reset, so the checks below show
    // that it did not touch them.
    initialiseSave();
    EXPECT_FALSE(DB_GET_IS_TEACHING(1));
    EXPECT_FALSE(DB_GetIsPlayMusic());
}

TEST(SettingsWithoutStore, ReadsDefaultsAndDropsWrites) {
    // Takes the shared store away and holds on to it. The checks below are EXPECT and not ASSERT,
    // so a failure does not leave the test before the store is put back for later tests.
    std::unique_ptr<eng::SettingsStore> previous = eng::SettingsStore::setShared(nullptr);
    DB_Set_Coins(50);
    EXPECT_EQ(DB_GetCoins(), 0);
    EXPECT_TRUE(DB_GetIsFirstGame());
    EXPECT_TRUE(DB_GetIsPlayMusic());
    // Level 5 has no tutorial with or without a store, while level 1 falls back to its default of
    // still being due.
    EXPECT_FALSE(DB_GET_IS_TEACHING(5));
    EXPECT_TRUE(DB_GET_IS_TEACHING(1));
    eng::SettingsStore::setShared(std::move(previous));
}

}  // namespace
