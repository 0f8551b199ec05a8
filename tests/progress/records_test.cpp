/*
 * Checks how stage progress is packed into letters, merged and stored. Each big level has one text
 * record with three letters per stage: unlocked, stars and hearts, where "a" stands for 0. The
 * first tests exercise packing, parsing, merging and key names without the store. The Records
 * tests then go through the fixture's store, mostly by way of win(), which saves a result and
 * opens the next stage, and stage(), which reads one back. Many of them clear the store's log
 * first, so that they can prove that a call wrote nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/progress/records.h"
#include "tests/progress/test_store.h"

namespace {

struct Triple {
    int unlocked, stars, hearts;
    bool operator==(const Triple& o) const {
        return unlocked == o.unlocked && stars == o.stars && hearts == o.hearts;
    }
};

// Lets the test library print the three numbers when a comparison fails. It sits in the same
// namespace as Triple so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Triple& t) {
    return os << "(" << t.unlocked << ", " << t.stars << ", " << t.hearts << ")";
}

Triple stage(int big, int small) {
    // No record can hold -1, so outputs the getter left untouched show up in the caller's
    // comparison.
    Triple t{-1, -1, -1};
    EXPECT_EQ(DB_Get_SmallLevel_Config_ByLevel(big, small, t.unlocked, t.stars, t.hearts), 1) << big << "-" << small;
    return t;
}

// A won play as the settlement records it.
void win(int big, int small, int stars, int hearts) {
    DB_Set_SmallLevel_Config_ByLevel(unsigned(big), unsigned(small), 1, unsigned(stars), unsigned(hearts));
    UnlockNextLevel(big, small);
}

class Records : public StoreFixture {
protected:
    // The default text cannot be mistaken for a record, so a key that was never written can be
    // told from one that holds only "a" letters.
    std::string record(int big) { return store().getString(GetBigLevelKeyStr(big), "<absent>"); }
};

TEST(RecordLetters, PackAndParse) {
    EXPECT_EQ(DB_Packet_SmallLevel_Config_Each(0, 0, 0), "aaa");
    EXPECT_EQ(DB_Packet_SmallLevel_Config_Each(1, 0, 0), "baa");
    EXPECT_EQ(DB_Packet_SmallLevel_Config_Each(1, 2, 1), "bcb");
    EXPECT_EQ(DB_Packet_SmallLevel_Config_Each(7, 3, 3), "bdd") << "any non-zero unlocks";
    EXPECT_EQ(DB_Packet_SmallLevel_Config_Each(1, 4, -1), "baa") << "out-of-range grades pack as 0";

    Triple t{9, 9, 9};
    EXPECT_EQ(DB_Parse_SmallLevel_Config_Each("bcd", t.unlocked, t.stars, t.hearts), 1);
    EXPECT_EQ(t, (Triple{1, 2, 3}));
    // Only "b" counts as unlocked, so the "c" reads as 0 here although it means 2 in the other
    // places. "z" is outside the grades and also reads as 0, and "b" gives one heart.
    EXPECT_EQ(DB_Parse_SmallLevel_Config_Each("czbxyz", t.unlocked, t.stars, t.hearts), 1);
    EXPECT_EQ(t, (Triple{0, 0, 1})) << "other letters read as 0; only the first three count";
    t = Triple{9, 9, 9};
    EXPECT_EQ(DB_Parse_SmallLevel_Config_Each("bc", t.unlocked, t.stars, t.hearts), 0);
    EXPECT_EQ(t, (Triple{9, 9, 9})) << "outputs untouched";
}

TEST(RecordLetters, MergeKeepsTheBetterTriple) {
    struct Case {
        const char *stored, *fresh, *kept;
    };
    // Stars decide first and hearts only break a tie, and the winning triple is kept whole. For
    // "bbc" against "bca", 2 stars beat 1 and the hearts drop from 2 to 0. Either text having a
    // length other than three gives an empty result.
    const Case cases[] = {
        {"baa", "bcb", "bcb"},  // first win
        {"bcb", "bcd", "bcd"},  // same stars, more hearts
        {"bcd", "bbd", "bcd"},  // fewer stars never replaces
        {"bbc", "bca", "bca"},  // more stars replaces even with fewer hearts
        {"baa", "baa", "baa"},  // a loss on an unlocked stage
        {"aaa", "baa", "baa"},  // unlocking
        {"bdd", "aaa", "bdd"},  // never locks again
        {"bc", "bcd", ""},      // stored text too short
        {"bcd", "bcdd", ""},    // new text too long
        {"", "baa", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareSmallLevelConfig(c.stored, c.fresh), c.kept) << c.stored << " vs " << c.fresh;
    }
}

TEST(RecordKeys, ByBigLevel) {
    EXPECT_EQ(GetBigLevelKeyStr(1), "SMALLLEVEL_CONFIG_01");
    EXPECT_EQ(GetBigLevelKeyStr(4), "SMALLLEVEL_CONFIG_04");
    for (int big : {0, 5, -1, 10}) EXPECT_EQ(GetBigLevelKeyStr(big), "") << big;
}

TEST_F(Records, FreshInstall) {
    EXPECT_EQ(stage(1, 1), (Triple{1, 0, 0}));
    for (int big = 1; big <= 4; ++big) {
        for (int small = 1; small <= 9; ++small) {
            if (big == 1 && small == 1) continue;
            EXPECT_EQ(stage(big, small), (Triple{0, 0, 0})) << big << "-" << small;
        }
    }
    int m[4] = {-1, -1, -1, -1};
    EXPECT_EQ(GetAllLevelLocked(m[0], m[1], m[2], m[3]), 1);
    // 1-1 is open but not yet won, so even its bit is clear: the masks count passed stages, not
    // unlocked ones.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m[i], 0) << i;
    // Reading wrote nothing back.
    EXPECT_TRUE(store().written.empty());
}

TEST_F(Records, WinsMergeAndUnlock) {
    win(1, 1, 2, 1);
    // 1-1 packs as "bcb" (open, 2 stars, 1 heart), the unlock turns 1-2 into "baa", and the other
    // seven stages stay "aaa".
    EXPECT_EQ(record(1), "bcbbaaaaaaaaaaaaaaaaaaaaaaa");
    EXPECT_EQ(stage(1, 2), (Triple{1, 0, 0}));

    win(1, 1, 2, 3);
    EXPECT_EQ(record(1).substr(0, 3), "bcd");

    store().clearLog();
    // Both halves of the win have nothing to do: 1 star loses against the stored 2, and 1-2 is
    // already open.
    win(1, 1, 1, 3);
    EXPECT_EQ(record(1).substr(0, 3), "bcd");
    EXPECT_TRUE(store().written.empty()) << "nothing better, nothing written";
    EXPECT_EQ(store().flushes, 0);

    // A loss on 1-2 packs "baa", the same as stored: nothing new.
    DB_Set_SmallLevel_Config_ByLevel(1, 2, 1, 0, 0);
    EXPECT_TRUE(store().written.empty());
    EXPECT_EQ(record(1), "bcdbaaaaaaaaaaaaaaaaaaaaaaa");
}

TEST_F(Records, FewerHeartsWithMoreStarsReplaces) {
    store().setString("SMALLLEVEL_CONFIG_02", "bbcaaaaaaaaaaaaaaaaaaaaaaaa");
    DB_Set_SmallLevel_Config_ByLevel(2, 1, 1, 2, 0);
    EXPECT_EQ(stage(2, 1), (Triple{1, 2, 0}));
}

TEST_F(Records, UnlockAcrossBigLevels) {
    // Each win opens the next stage, so after the eighth 1-9 is open but nothing has reached big
    // level 2.
    for (int small = 1; small <= 8; ++small) win(1, small, 1, 0);
    EXPECT_EQ(record(2), "<absent>") << "big level 2 stays absent until its first stage opens";
    EXPECT_EQ(stage(2, 1), (Triple{0, 0, 0}));

    win(1, 9, 3, 3);
    EXPECT_EQ(stage(2, 1), (Triple{1, 0, 0}));
    EXPECT_EQ(record(2), "baaaaaaaaaaaaaaaaaaaaaaaaaa");

    int m[4];
    GetAllLevelLocked(m[0], m[1], m[2], m[3]);
    // Bit small - 1 stands for a stage, so nine passed stages give 0x1ff.
    EXPECT_EQ(m[0], 0x1ff);
    EXPECT_EQ(m[1], 0) << "unlocked but not passed";

    win(2, 1, 1, 1);
    win(2, 3, 2, 2);  // a stage opened by hand counts when won
    GetAllLevelLocked(m[0], m[1], m[2], m[3]);
    // Bits 0 and 2 are 2-1 and 2-3. 2-2 was opened by the win on 2-1 but not won, so bit 1 stays
    // clear.
    EXPECT_EQ(m[1], 0b101);
    EXPECT_EQ(stage(2, 2), (Triple{1, 0, 0}));
}

TEST_F(Records, WinningTheLastStageUnlocksNothing) {
    // Stage 9 takes the last three letters, so this record has only 4-9 open.
    store().setString("SMALLLEVEL_CONFIG_04", "aaaaaaaaaaaaaaaaaaaaaaaabaa");
    store().clearLog();
    // Having no next stage still counts as success, not as an error.
    EXPECT_EQ(UnlockNextLevel(4, 9), 1);
    EXPECT_TRUE(store().written.empty());

    // Unlocking an already open stage writes nothing either.
    win(1, 1, 1, 1);
    store().clearLog();
    EXPECT_EQ(UnlockNextLevel(1, 1), 1);
    EXPECT_TRUE(store().written.empty());
}

TEST_F(Records, OutOfRangeNumbersAreIgnored) {
    // The last pair holds -1 converted to a 32-bit unsigned number, which must be refused like any
    // other big level out of range.
    const unsigned bad[][2] = {{0, 1}, {5, 1}, {1, 0}, {1, 10}, {0, 0}, {4294967295u, 1}};
    for (const auto& b : bad) {
        DB_Set_SmallLevel_Config_ByLevel(b[0], b[1], 1, 3, 3);
    }
    EXPECT_TRUE(store().written.empty());

    const int badGet[][2] = {{0, 1}, {5, 1}, {1, 0}, {1, 10}, {-1, 1}, {1, -1}};
    for (const auto& b : badGet) {
        Triple t{7, 7, 7};
        EXPECT_EQ(DB_Get_SmallLevel_Config_ByLevel(b[0], b[1], t.unlocked, t.stars, t.hearts), 0);
        EXPECT_EQ(t, (Triple{7, 7, 7}));
    }
    // A stage number past 9 does not unlock the next big level.
    UnlockNextLevel(1, 10);
    EXPECT_TRUE(store().written.empty());
}

TEST_F(Records, ShortStoredRecordIsNotModified) {
    // Holds stages 1 and 2 and half of stage 3.
    store().setString("SMALLLEVEL_CONFIG_01", "bcbbaab");
    store().clearLog();
    // Stage n starts at letter (n - 1) * 3, so stage 3 needs letters 6 to 8 and the seven stored
    // letters hold only the first of them. The write is dropped instead of padding the record.
    DB_Set_SmallLevel_Config_ByLevel(1, 3, 1, 3, 3);
    DB_Set_SmallLevel_Config_ByLevel(1, 9, 1, 3, 3);
    EXPECT_TRUE(store().written.empty());
    EXPECT_EQ(record(1), "bcbbaab");

    Triple t{7, 7, 7};
    EXPECT_EQ(DB_Get_SmallLevel_Config_ByLevel(1, 3, t.unlocked, t.stars, t.hearts), 0);
    EXPECT_EQ(t, (Triple{7, 7, 7}));
    EXPECT_EQ(stage(1, 2), (Triple{1, 0, 0}));

    // Stage 2 still merges: the rest of the record is kept as it was.
    DB_Set_SmallLevel_Config_ByLevel(1, 2, 1, 1, 0);
    // Letters 3 to 5 change from "baa" to "bba", while "bcb" before them and the lone "b" after
    // them are kept.
    EXPECT_EQ(record(1), "bcbbbab");

    int m[4];
    GetAllLevelLocked(m[0], m[1], m[2], m[3]);
    // Stages 1 and 2 are passed, and the incomplete stage 3 adds no bit.
    EXPECT_EQ(m[0], 0b11);
}

TEST_F(Records, RecordArgumentIsUsedUnchanged) {
    const std::string copy = "aaabdcaaaaaaaaaaaaaaaaaaaaa";
    Triple t{};
    EXPECT_EQ(DB_Get_SmallLevel_Config_ByLevel(1, 2, t.unlocked, t.stars, t.hearts, copy), 1);
    EXPECT_EQ(t, (Triple{1, 3, 2}));
    EXPECT_EQ(DB_Get_SmallLevel_Config_ByLevel(1, 1, t.unlocked, t.stars, t.hearts, copy), 1);
    // With nothing stored, 1-1 would read as unlocked, so three zeros prove that the passed record
    // was used.
    EXPECT_EQ(t, (Triple{0, 0, 0})) << "the copy, not big level 1's default";
}

TEST_F(Records, RecordsSurviveReopening) {
    win(1, 1, 3, 2);
    reopen();
    EXPECT_EQ(stage(1, 1), (Triple{1, 3, 2}));
    EXPECT_EQ(stage(1, 2), (Triple{1, 0, 0}));
}

}  // namespace
