/*
 * Turns a parsed property list into an AtlasFont, then turns text into cell numbers of that font.
 * A character's position in the description's character string is its cell number, and cellRect
 * maps that number to pixels once the picture's width is known. Parsing and layout touch no
 * texture, so both work on a font whose texture is still null.
 */
#include "engine/ui/atlas_font.h"

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/ui/utf8.h"

namespace eng {

Rect AtlasFont::cellRect(int cell, int textureWidthPixels) const {
    // Cells run left to right, then down. With 32x40 cells in a 320-pixel-wide picture there are
    // 10 columns, so cell 13 is column 3, row 1, at (96, 40). A picture narrower than one cell
    // counts as one column, which keeps the modulo and division below from dividing by zero.
    int columns = itemWidth > 0 ? textureWidthPixels / itemWidth : 0;
    if (columns <= 0) columns = 1;
    return Rect(static_cast<float>((cell % columns) * itemWidth), static_cast<float>((cell / columns) * itemHeight),
                static_cast<float>(itemWidth), static_cast<float>(itemHeight));
}

bool parseAtlasFont(const PlistValue& plist, const std::string& name, AtlasFont& out) {
    out = AtlasFont{};
    out.path = name;
    if (!plist.isDict()) {
        log("label atlas %s: not a dictionary", name.c_str());
        return false;
    }
    const PlistValue* tex = plist.find("textureFilename");
    const PlistValue* w = plist.find("itemWidth");
    const PlistValue* h = plist.find("itemHeight");
    const PlistValue* chars = plist.find("characters");
    if (!tex || !tex->isString() || tex->asString().empty()) {
        log("label atlas %s: no textureFilename", name.c_str());
        return false;
    }
    // The upper bound of 65536 is tested before the values are narrowed to int below.
    if (!w || !h || w->asInteger(0) <= 0 || h->asInteger(0) <= 0 || w->asInteger(0) > 1 << 16 ||
        h->asInteger(0) > 1 << 16) {
        log("label atlas %s: itemWidth and itemHeight must be positive", name.c_str());
        return false;
    }
    if (!chars || !chars->isString() || chars->asString().empty()) {
        log("label atlas %s: no characters", name.c_str());
        return false;
    }
    out.texturePath = files::directoryOf(name) + tex->asString();
    out.itemWidth = static_cast<int>(w->asInteger());
    out.itemHeight = static_cast<int>(h->asInteger());
    // Decoded to code points so that a multi-byte character takes one index, and thus one cell.
    out.characters = utf8::decode(chars->asString());
    for (std::size_t i = 0; i < out.characters.size(); ++i) {
        // A repeated character keeps its first cell.
        out.cellOf.emplace(out.characters[i], static_cast<int>(i));
    }
    return true;
}

AtlasLayout layoutAtlas(const AtlasFont& font, const std::string& utf8Text) {
    AtlasLayout out;
    for (char32_t cp : utf8::decode(utf8Text)) {
        auto it = font.cellOf.find(cp);
        if (it == font.cellOf.end()) {
            bool seen = false;
            for (char32_t m : out.missing) seen = seen || m == cp;
            if (!seen) out.missing.push_back(cp);
            continue;
        }
        out.cells.push_back(it->second);
    }
    // Skipped characters add no width; an empty text is 0 wide but still one cell high.
    out.sizeInPixels = Size(static_cast<float>(out.cells.size()) * static_cast<float>(font.itemWidth),
                            static_cast<float>(font.itemHeight));
    return out;
}

}  // namespace eng
