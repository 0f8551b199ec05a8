// UTF-8 decoding for the labels.  Label texts come from the game's fixed
// Chinese strings and from content files, so a malformed byte must not stop
// a label: it decodes as U+FFFD, which no font holds, and is then skipped
// like any other missing character.
#pragma once

#include <string>
#include <vector>

namespace eng::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Code points of a UTF-8 string.  Overlong forms, surrogates, values above
// U+10FFFF and truncated sequences each yield one U+FFFD.
std::vector<char32_t> decode(const std::string& text);

// The UTF-8 bytes of one code point (for log lines).
std::string encode(char32_t cp);

}  // namespace eng::utf8
