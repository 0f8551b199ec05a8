/*
 * Reads the text form of a .fnt into glyph and kerning tables, then places a text's glyphs with
 * them. parseBMFont goes line by line through splitLine and FntLine::integer: a bad common or page
 * line refuses the font, while a bad char or kerning line costs only that entry. layoutBMFont
 * walks the decoded text with a pen, looking up glyphs and kernings, and works in page pixels
 * throughout; conversion to points is left to its caller.
 */
#include "engine/ui/bmfont.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/ui/utf8.h"

namespace eng {
namespace {

// One line of a .fnt: a tag and key=value pairs; values may be quoted and
// then hold blanks.
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;

    bool has(const char* key) const { return values.count(key) != 0; }
    // False when the key is present but not an integer.
    bool integer(const char* key, long& out) const {
        // An absent key succeeds and leaves `out` alone, so the caller's initial value acts as the
        // default. Callers that require a key must also ask has().
        auto it = values.find(key);
        if (it == values.end()) return true;
        const std::string& s = it->second;
        if (s.empty()) return false;
        // strtol reports overflow only through errno and never clears it, so a stale value would
        // reject a good number.
        errno = 0;
        char* end = nullptr;
        long v = std::strtol(s.c_str(), &end, 10);
        // The end test refuses trailing text such as "12px". The int range matters where long is
        // wider than int, because callers cast the result to int.
        if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
        out = v;
        return true;
    }
};

// Counting '\r' as blank keeps it out of the last value of a line that ends in CR LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// For `page id=0 file="my font.png"` the tag is "page" and the values are id → 0 and file → my
// font.png, without the quotes. An unclosed quote runs to the end of the line, and a key without
// '=' gets an empty value.
FntLine splitLine(const std::string& line) {
    FntLine out;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && isBlank(line[i])) ++i;
    while (i < n && !isBlank(line[i])) out.tag.push_back(line[i++]);
    while (i < n) {
        while (i < n && isBlank(line[i])) ++i;
        std::string key;
        while (i < n && !isBlank(line[i]) && line[i] != '=') key.push_back(line[i++]);
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                while (i < n && line[i] != '"') value.push_back(line[i++]);
                if (i < n) ++i;  // closing quote
            } else {
                while (i < n && !isBlank(line[i])) value.push_back(line[i++]);
            }
        }
        // The key is empty after trailing blanks or for a token that starts with '='; such a token
        // is consumed and dropped. A repeated key keeps its last value.
        if (!key.empty()) out.values[key] = value;
    }
    return out;
}

}  // namespace

const BMFontGlyph* BMFont::glyph(char32_t cp) const {
    auto it = glyphs.find(cp);
    return it == glyphs.end() ? nullptr : &it->second;
}

int BMFont::kerning(char32_t first, char32_t second) const {
    if (kernings.empty()) return 0;
    auto it = kernings.find({first, second});
    return it == kernings.end() ? 0 : it->second;
}

bool parseBMFont(const std::string& text, const std::string& name, BMFont& out) {
    out = BMFont{};
    out.path = name;
    bool haveCommon = false;
    bool havePage = false;
    bool loggedOtherPage = false;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    // `<=` lets the last line be read when no newline ends it. After a final newline it gives one
    // more empty line, which is skipped, and then pos passes the size and the loop ends.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string raw = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        if (raw.empty()) continue;
        FntLine line = splitLine(raw);
        if (line.tag == "common") {
            long lh = 0, base = 0;
            if (!line.integer("lineHeight", lh) || !line.integer("base", base)) {
                log("bitmap font %s: bad common line %zu", name.c_str(), lineNo);
                return false;
            }
            out.lineHeight = static_cast<int>(lh);
            out.base = static_cast<int>(base);
            haveCommon = line.has("lineHeight");
        } else if (line.tag == "page") {
            long id = -1;
            if (!line.integer("id", id)) {
                log("bitmap font %s: bad page line %zu", name.c_str(), lineNo);
                return false;
            }
            if (id == 0 && line.has("file") && !line.values["file"].empty()) {
                out.pagePath = line.values["file"];
                havePage = true;
            }
        } else if (line.tag == "char") {
            long id = -1, x = 0, y = 0, w = 0, h = 0, xo = 0, yo = 0, xa = 0, page = 0;
            // Only id is required; the other fields stay 0 when absent. All are read before any is
            // used, so one malformed number drops the whole glyph.
            bool ok = line.has("id") && line.integer("id", id) && line.integer("x", x) &&
                      line.integer("y", y) && line.integer("width", w) && line.integer("height", h) &&
                      line.integer("xoffset", xo) && line.integer("yoffset", yo) &&
                      line.integer("xadvance", xa) && line.integer("page", page);
            // 0x10FFFF is the highest Unicode code point. Offsets and advance may be negative, but
            // a position or size in the page may not.
            if (!ok || id < 0 || id > 0x10FFFF || x < 0 || y < 0 || w < 0 || h < 0) {
                log("bitmap font %s: bad char line %zu skipped", name.c_str(), lineNo);
                continue;
            }
            if (page != 0) {
                // Only page 0 is loaded; a glyph elsewhere would draw from the wrong picture.
                if (!loggedOtherPage) {
                    log("bitmap font %s: glyphs on pages other than 0 skipped (line %zu)", name.c_str(), lineNo);
                    loggedOtherPage = true;
                }
                continue;
            }
            BMFontGlyph g;
            g.id = static_cast<char32_t>(id);
            g.rectInPixels = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                  static_cast<float>(h));
            g.xOffset = static_cast<int>(xo);
            g.yOffset = static_cast<int>(yo);
            g.xAdvance = static_cast<int>(xa);
            // A later line with the same id replaces the earlier glyph.
            out.glyphs[g.id] = g;
        } else if (line.tag == "kerning") {
            long first = -1, second = -1, amount = 0;
            if (!line.has("first") || !line.has("second") || !line.integer("first", first) ||
                !line.integer("second", second) || !line.integer("amount", amount) || first < 0 ||
                second < 0) {
                log("bitmap font %s: bad kerning line %zu skipped", name.c_str(), lineNo);
                continue;
            }
            // The key is ordered: an amount for A then V says nothing about V then A.
            out.kernings[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] =
                static_cast<int>(amount);
        }
        // info, chars, kernings and unknown lines carry nothing the layout needs.
    }
    // Tested after the whole text is read, so the common and page lines may stand anywhere in it.
    if (!haveCommon || out.lineHeight <= 0) {
        log("bitmap font %s: no positive lineHeight", name.c_str());
        return false;
    }
    if (!havePage) {
        log("bitmap font %s: no page 0", name.c_str());
        return false;
    }
    return true;
}

BMFontLayout layoutBMFont(const BMFont& font, const std::string& utf8Text) {
    BMFontLayout out;
    const std::vector<char32_t> cps = utf8::decode(utf8Text);
    const float lineHeight = static_cast<float>(font.lineHeight);

    // Pen positions are taken top-down first (y measured from the block's
    // top), then flipped once the number of lines is known.
    struct Pending {
        PlacedGlyph g;
        float topFromBlockTop;
    };
    // Example with lineHeight 20 and two lines, so a block 40 high: a glyph on the second line
    // with yOffset 3 and height 12 has its top at 20 + 3 = 23 from the block's top. Its flipped
    // origin.y is 40 - 23 - 12 = 5.
    std::vector<Pending> pending;
    int lines = 1;
    float pen = 0;
    float widest = 0;
    // 0 means no glyph precedes on this line, so the first glyph gets no kerning. A newline resets
    // it, so pairs are not kerned across a break.
    char32_t prev = 0;
    for (char32_t cp : cps) {
        if (cp == U'\n') {
            widest = std::max(widest, pen);
            pen = 0;
            prev = 0;
            ++lines;
            continue;
        }
        const BMFontGlyph* g = font.glyph(cp);
        if (!g) {
            bool seen = false;
            for (char32_t m : out.missing) seen = seen || m == cp;
            if (!seen) out.missing.push_back(cp);
            // prev is left as it was, so the glyphs on either side of a missing character are
            // kerned as direct neighbours.
            continue;
        }
        if (prev) pen += static_cast<float>(font.kerning(prev, cp));
        // A glyph without area, as a space often is, yields nothing to draw but still moves the
        // pen and takes part in kerning.
        if (g->rectInPixels.size.width > 0 && g->rectInPixels.size.height > 0) {
            Pending p;
            p.g.id = cp;
            p.g.rectInPixels = g->rectInPixels;
            p.g.size = g->rectInPixels.size;
            // xOffset shifts only this quad. The pen is left alone, so the next glyph's place
            // depends on advances and kerning.
            p.g.origin.x = pen + static_cast<float>(g->xOffset);
            p.topFromBlockTop = static_cast<float>(lines - 1) * lineHeight + static_cast<float>(g->yOffset);
            pending.push_back(p);
        }
        pen += static_cast<float>(g->xAdvance);
        prev = cp;
    }
    // The last line has no newline to record its width in the loop.
    widest = std::max(widest, pen);
    out.sizeInPixels = Size(widest, static_cast<float>(lines) * lineHeight);
    out.glyphs.reserve(pending.size());
    for (Pending& p : pending) {
        p.g.origin.y = out.sizeInPixels.height - p.topFromBlockTop - p.g.size.height;
        out.glyphs.push_back(p.g);
    }
    return out;
}

}  // namespace eng
