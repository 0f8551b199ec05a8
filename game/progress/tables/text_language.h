// Which table of player-visible texts the accessors read: every text table
// has a Chinese and an English twin of the same shape.
#pragma once

enum TextLanguage { TextChinese = 0, TextEnglish = 1 };

// Set by the player options (game/progress/options.h); Chinese until then.
extern TextLanguage currentTextLanguage;

// Picks the twin of the current language.
inline const char* localText(const char* chinese, const char* english) {
    return currentTextLanguage == TextEnglish && english && *english ? english : chinese;
}
