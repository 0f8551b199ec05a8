// The scripted tutorial of stages 1-1 to 1-4.
//
// Script and moves have eight entries per stage, indexed by stage * 8 + step
// (stage = currentLevel % 10, 1..4); stage 0's entries are all zero.
#pragma once

// Four-digit entries KMTT: K kind (1 centred popup, 2 speech bubble at the
// hero), M mode digit for the overlay, TT index into the texts and faces.
// A 0 entry ends the script.
extern const int tutorialScript[5 * 8];

// Per script step: a walking direction for the hero once the step's bubble
// is closed (0 = none), or tutorialSpendTip to spend a tip item instead.
extern const int tutorialMoves[5 * 8];
constexpr int tutorialSpendTip = 100;

// Number of tutorial texts and faces (the TT range).
constexpr int tutorialTextCount = 14;
// Texts of the popups and bubbles ("\n" breaks a line) and the face picture
// shown beside each.
extern const char* const tutorialTexts[tutorialTextCount];
extern const char* const tutorialFaces[tutorialTextCount];
// The texts in English (no breaks of their own: the boards wrap them).
extern const char* const tutorialTextsEnglish[tutorialTextCount];
// Text i in the current text language.
const char* tutorialText(int i);
