// Player options beyond sound: the language of texts and pictures, and the
// colour palette of the play's cues.
//
//   "LANGUAGE"       string "zh" or "en"; absent: the system's language
//                    (English unless the system prefers Chinese).
//   "COLOR_PALETTE"  integer 0 standard (green stop arrows, red hint arrow),
//                    1 colour-blind-safe (blue stop arrows, orange hint arrow).
//
// Setters write their key and flush at once, like every saved setting.  The
// stored choice reaches the game through applyPlayerOptions(): the content
// lookup's language, the text tables' language and the palette the play
// reads.  The title applies it when it is built and when a switch changes.
#pragma once

#include "engine/core/geometry.h"

enum class GameLanguage { Chinese, English };
enum class ColorPalette { Standard = 0, ColorBlind = 1 };

// The stored language, else the one the system prefers.
GameLanguage DB_GetLanguage();
void DB_Set_Language(GameLanguage language);
// The system's choice when nothing is stored: Chinese for "zh", English for
// any other language the platform reports; Chinese when it reports none
// (headless runs, so that they repeat whatever the machine's locale).
GameLanguage systemLanguage();

ColorPalette DB_GetColorPalette();
void DB_Set_ColorPalette(ColorPalette palette);

// Reads both options from the store and makes them current.
void applyPlayerOptions();
GameLanguage currentLanguage();
ColorPalette currentPalette();

// The play's cue colours in the current palette.
eng::Color3B stopArrowColour();
eng::Color3B hintArrowColour();
