/*
 * Keeps two player options in two places: the settings store, which the DB_ functions read and
 * write, and the applied copies, which the current option and arrow colour functions answer from.
 * A setter changes only the store, so applyPlayerOptions must follow it before language or colours
 * change. Without a settings store the getters fall back to the system language and the standard
 * palette, and the setters do nothing.
 */
#include "game/progress/options.h"

#include <string>

#include "engine/core/language.h"
#include "engine/core/log.h"
#include "engine/storage/settings_store.h"
#include "game/progress/tables/text_language.h"

namespace {
const char* const kLanguageKey = "LANGUAGE";
const char* const kPaletteKey = "COLOR_PALETTE";

// Until applyPlayerOptions first runs, readers get Chinese and the standard palette, whatever is
// stored.
GameLanguage applied = GameLanguage::Chinese;
ColorPalette appliedPalette = ColorPalette::Standard;

// A failed flush is only logged; the setter's caller is not told.
void flush(eng::SettingsStore* s) {
    if (!s->flush()) eng::log("settings store: flush failed");
}
}  // namespace

GameLanguage systemLanguage() {
    const std::string& code = eng::language::preferredLanguage();
    if (code.empty() || code == "zh") return GameLanguage::Chinese;
    return GameLanguage::English;
}

GameLanguage DB_GetLanguage() {
    eng::SettingsStore* s = eng::SettingsStore::shared();
    const std::string v = s ? s->getString(kLanguageKey, "") : std::string();
    if (v == "en") return GameLanguage::English;
    if (v == "zh") return GameLanguage::Chinese;
    return systemLanguage();  // absent, or a value this version does not know
}

void DB_Set_Language(GameLanguage language) {
    eng::SettingsStore* s = eng::SettingsStore::shared();
    if (!s) return;
    s->setString(kLanguageKey, language == GameLanguage::English ? "en" : "zh");
    flush(s);
}

ColorPalette DB_GetColorPalette() {
    eng::SettingsStore* s = eng::SettingsStore::shared();
    // Any stored number but 1 reads as standard, 2 for instance.
    return s && s->getInteger(kPaletteKey, 0) == 1 ? ColorPalette::ColorBlind : ColorPalette::Standard;
}

void DB_Set_ColorPalette(ColorPalette palette) {
    eng::SettingsStore* s = eng::SettingsStore::shared();
    if (!s) return;
    s->setInteger(kPaletteKey, palette == ColorPalette::ColorBlind ? 1 : 0);
    flush(s);
}

void applyPlayerOptions() {
    applied = DB_GetLanguage();
    appliedPalette = DB_GetColorPalette();
    // One flag drives both the content lookup and the text tables, so both are switched to the
    // same language.
    const bool english = applied == GameLanguage::English;
    eng::language::setContentLanguage(english ? "en" : "");
    currentTextLanguage = english ? TextEnglish : TextChinese;
}

GameLanguage currentLanguage() { return applied; }
ColorPalette currentPalette() { return appliedPalette; }

// Blue and orange (Okabe and Ito's pair) stay apart for red-green colour
// blindness, where green and red both turn a muddy yellow.
eng::Color3B stopArrowColour() {
    return appliedPalette == ColorPalette::ColorBlind ? eng::Color3B(0, 114, 230) : eng::Color3B(0, 255, 0);
}

eng::Color3B hintArrowColour() {
    return appliedPalette == ColorPalette::ColorBlind ? eng::Color3B(255, 150, 0) : eng::Color3B(255, 0, 0);
}

