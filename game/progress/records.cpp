/*
 * Stores stage results as letter triples inside one string per big level and merges new results
 * into them. A write packs the numbers into a triple, cuts the stored triple out of the record,
 * keeps the greater and splices it back at the same place. Reads cut out the same three letters
 * and parse them. DB_Set_PlayResult ties a stage's merge, the unlocking of the next stage and the
 * coin credit together in one transaction.
 */
#include "game/progress/records.h"

#include "engine/core/log.h"
#include "engine/storage/settings_store.h"
#include "game/progress/settings.h"

namespace {

// Nine stages of three letters each.
constexpr std::size_t kRecordLength = 27;

// Numbers outside 0..3 become 'a', so a grade of 4 would be stored as 0.
char gradeLetter(int value) {
    switch (value) {
        case 1: return 'b';
        case 2: return 'c';
        case 3: return 'd';
        default: return 'a';
    }
}

int gradeValue(char letter) {
    switch (letter) {
        case 'b': return 1;
        case 'c': return 2;
        case 'd': return 3;
        default: return 0;
    }
}

std::string defaultRecord(int big) {
    std::string record(kRecordLength, 'a');
    // Letter 0 is the unlock letter of stage 1.
    if (big == 1) record[0] = 'b';
    return record;
}

// The stored record of a big level, or its default when absent or empty.
std::string storedRecord(int big) {
    std::string record;
    if (eng::SettingsStore* s = eng::SettingsStore::shared()) record = s->getString(GetBigLevelKeyStr(big), "");
    return record.empty() ? defaultRecord(big) : record;
}

}  // namespace

std::string DB_Packet_SmallLevel_Config_Each(int unlocked, int stars, int hearts) {
    std::string letters(3, 'a');
    letters[0] = unlocked != 0 ? 'b' : 'a';
    letters[1] = gradeLetter(stars);
    letters[2] = gradeLetter(hearts);
    return letters;
}

int DB_Parse_SmallLevel_Config_Each(const std::string& text, int& unlocked, int& stars, int& hearts) {
    if (text.size() < 3) return 0;
    unlocked = text[0] == 'b' ? 1 : 0;
    stars = gradeValue(text[1]);
    hearts = gradeValue(text[2]);
    return 1;
}

std::string CompareSmallLevelConfig(const std::string& stored, const std::string& fresh) {
    if (stored.size() != 3 || fresh.size() != 3) return std::string();
    // Text order decides at the first differing letter: stored "bbd" against fresh "bca" gives
    // "bca", since c beats b, and the hearts fall from 3 to 0. A tie keeps the stored triple.
    return stored.compare(fresh) >= 0 ? stored : fresh;
}

void DB_Set_SmallLevel_Config_ByLevel(unsigned big, unsigned stage, unsigned unlocked, unsigned stars,
                                      unsigned hearts) {
    if (big == 0 || big > 4 || stage == 0 || stage > 9) return;
    const std::string fresh = DB_Packet_SmallLevel_Config_Each(int(unlocked != 0), int(stars), int(hearts));
    const std::string record = storedRecord(int(big));

    // Stage 4 starts at letter 9, so the record needs at least 12 letters to hold it.
    const std::size_t at = 3 * (stage - 1);
    if (record.size() < at + 3) {
        // Not a record this game wrote; keep it as it is rather than guess.
        eng::log("stage record %s too short for stage %u: not written", GetBigLevelKeyStr(int(big)).c_str(), stage);
        return;
    }
    const std::string stored = record.substr(at, 3);
    const std::string merged = CompareSmallLevelConfig(stored, fresh);
    // An empty merge must stop here, or the splice below would cut three letters out and shift the
    // later stages.
    if (merged.empty() || merged == stored) return;

    eng::SettingsStore* s = eng::SettingsStore::shared();
    if (!s) return;
    s->setString(GetBigLevelKeyStr(int(big)), record.substr(0, at) + merged + record.substr(at + 3));
    DB_Flush();
}

int DB_Get_SmallLevel_Config_ByLevel(int big, int stage, int& unlocked, int& stars, int& hearts,
                                     std::string record) {
    if (big < 1 || big > 4 || stage < 1 || stage > 9) return 0;
    if (record.empty()) record = storedRecord(big);
    const std::size_t at = 3 * std::size_t(stage - 1);
    if (record.size() < at + 3) return 0;
    return DB_Parse_SmallLevel_Config_Each(record.substr(at, 3), unlocked, stars, hearts);
}

int UnlockNextLevel(int big, int stage) {
    int nextBig = big, nextStage = stage + 1;
    if (stage == 9) {
        nextBig = big + 1;
        nextStage = 1;
    }
    // After 4-9 the next big level would be 5, so there is nothing to unlock.
    if (nextBig > 4 || nextBig < 1 || nextStage < 1) return 1;
    int unlocked = 0, stars = 0, hearts = 0;
    // The outputs stay 0 when the read fails, so the stage then counts as locked.
    DB_Get_SmallLevel_Config_ByLevel(nextBig, nextStage, unlocked, stars, hearts);
    if (unlocked) return 1;
    DB_Set_SmallLevel_Config_ByLevel(unsigned(nextBig), unsigned(nextStage), 1, 0, 0);
    return 1;
}

std::string GetBigLevelKeyStr(int big) {
    if (big < 1 || big > 4) return std::string();
    return "SMALLLEVEL_CONFIG_0" + std::to_string(big);
}

int GetAllLevelLocked(int& big1, int& big2, int& big3, int& big4) {
    int* masks[4] = {&big1, &big2, &big3, &big4};
    for (int big = 1; big <= 4; ++big) {
        *masks[big - 1] = 0;
        const std::string record = storedRecord(big);
        for (int stage = 1; stage <= 9; ++stage) {
            int unlocked = 0, stars = 0, hearts = 0;
            // A stage unlocked but still at 0 stars leaves its bit clear; with only stages 1 and 3
            // passed the mask is 1 + 4 = 5.
            if (DB_Get_SmallLevel_Config_ByLevel(big, stage, unlocked, stars, hearts, record) && unlocked &&
                stars >= 1) {
                *masks[big - 1] |= 1 << (stage - 1);
            }
        }
    }
    return 1;
}

void DB_Set_PlayResult(int big, int stage, bool won, unsigned stars, unsigned hearts, int coins) {
    ProgressTransaction play;
    // The stage is recorded as unlocked even when the play was lost.
    DB_Set_SmallLevel_Config_ByLevel(unsigned(big), unsigned(stage), 1, stars, hearts);
    if (won) UnlockNextLevel(big, stage);
    DB_Set_Coins(DB_GetCoins() + coins);
}
