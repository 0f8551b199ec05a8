/*
 * Wraps text greedily: the text is split at its own newlines, then each piece is rebuilt word by
 * word for as long as the line still fits. The whole candidate line is laid out each time, so
 * widths come from the same layout code as widestLine().
 */
#include "engine/ui/text_wrap.h"

#include <vector>

namespace eng {
namespace {
float lineWidth(const BMFont& font, const std::string& line) {
    return layoutBMFont(font, line).sizeInPixels.width;
}

// Neighbouring separators give empty parts and an empty text gives one, so "a\n\nb" keeps its
// blank line.
std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}
}  // namespace

std::string wrapBMFontText(const BMFont& font, const std::string& utf8Text, float maxWidthPixels) {
    std::string out;
    bool firstLine = true;
    for (const std::string& given : split(utf8Text, '\n')) {
        if (!firstLine) out += '\n';
        firstLine = false;
        std::string line;
        for (const std::string& word : split(given, ' ')) {
            // The first word is taken unmeasured, which keeps an overwide word whole.
            if (line.empty()) {
                line = word;
                continue;
            }
            const std::string longer = line + " " + word;
            if (lineWidth(font, longer) <= maxWidthPixels) {
                line = longer;
            } else {
                out += line + '\n';
                line = word;
            }
        }
        // The last line gets no break here; the next piece adds its own.
        out += line;
    }
    return out;
}

float widestLine(const BMFont& font, const std::string& utf8Text) { return lineWidth(font, utf8Text); }

int lineCount(const std::string& utf8Text) {
    int n = 1;
    for (char c : utf8Text)
        if (c == '\n') ++n;
    return n;
}

}  // namespace eng
