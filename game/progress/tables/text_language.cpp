/*
 * Holds the shared language setting; localText reads it on each call, so a change takes effect at
 * the next lookup.
 */
#include "game/progress/tables/text_language.h"

TextLanguage currentTextLanguage = TextChinese;
