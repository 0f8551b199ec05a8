// The eight hint lines shown on the result screen and the pause overlay,
// one picked at random each time either is built.
#pragma once

constexpr int hintLineCount = 8;
extern const char* const hintLines[hintLineCount];
extern const char* const hintLinesEnglish[hintLineCount];
// Hint line i in the current text language.
const char* hintLine(int i);
