// The comic dialogue table: for each big level 1..4 and stage 1..9, seven
// line slots of three texts each (text, picture, side).
//
// The element (stage s, line k, field f) of a big level lies at index
// (s - 1) * 21 + k * 3 + f.  A stage's dialogue runs from slot 0 up to the
// first slot whose three texts are all empty; every stage has 2..6 lines, so
// its last slot is always empty.
//
//   text     the line as shown, "name：text" ("\n" breaks the line)
//   picture  role picture under "images/conversation/roles/"; a side "a" line
//            names two pictures joined by "*" (left, then right)
//   side     "l" the left role speaks, "r" the right role speaks, "a" both
//            roles show
#pragma once

constexpr int conversationBigLevels = 4;
constexpr int conversationStages = 9;
constexpr int conversationSlots = 7;
constexpr int conversationFields = 3;
constexpr int conversationFieldsPerBigLevel = conversationStages * conversationSlots * conversationFields;

extern const char* const conversationTable[conversationBigLevels][conversationFieldsPerBigLevel];
// The lines in English, one text per slot in the same places (index
// (s - 1) * 7 + k); pictures and sides are those of the Chinese table.
extern const char* const conversationTextEnglish[conversationBigLevels][conversationStages * conversationSlots];

struct ConversationLine {
    const char* text;
    const char* picture;
    const char* side;
    // True for the empty slot that ends a stage's dialogue.
    bool isEnd() const { return !*text && !*picture && !*side; }
};

// One line of a stage's dialogue, its text in the current text language.  A big level outside 1..4 or a stage
// outside 1..9 reads big level 1, stage 1; a negative line reads line 0; a
// line past the last slot reads as the empty end slot.
ConversationLine conversationLine(int big, int small, int line);

// Number of lines of a stage's dialogue (same clamping as conversationLine).
int conversationLineCount(int big, int small);

// Every role picture the table names, each once, plus the two pictures the
// dialogue layer shows before its first line ("UIa_happy.png" on the left,
// "UIa_meijiecao.png" on the right).
constexpr int conversationRolePictureCount = 36;
extern const char* const conversationRolePictures[conversationRolePictureCount];
