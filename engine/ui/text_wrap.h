// Breaking text into lines that fit a width, measured with a bitmap font.
//
// Lines break at spaces (the space is dropped); a '\n' in the text always
// breaks.  A word wider than the width on its own stays whole on its line:
// the caller can see it with widestLine().  Texts without spaces (Chinese)
// come back with only their own breaks.
#pragma once

#include <string>

#include "engine/ui/bmfont.h"

namespace eng {

// The text with '\n' put in for the spaces where a line would pass
// maxWidthPixels (the font's pixels).
std::string wrapBMFontText(const BMFont& font, const std::string& utf8Text, float maxWidthPixels);

// Widest line of the text as laid out, and its number of lines, in pixels.
float widestLine(const BMFont& font, const std::string& utf8Text);
int lineCount(const std::string& utf8Text);

}  // namespace eng
