// Label-atlas fonts: a fixed-size cell per character in one picture, described
// by a .plist (textureFilename, itemWidth, itemHeight, characters).
//
// Contract: a description is read once per path (AtlasFontCache) and refused,
// with one log line naming the file, when it is unreadable, lacks a field,
// has a non-positive cell size, or names more characters than its picture
// holds cells for.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/resources/plist.h"
#include "engine/resources/texture.h"

namespace eng {

struct AtlasFont {
    std::string path;         // the .plist as the game named it
    std::string texturePath;  // relative to the .plist's folder, resolved
    int itemWidth = 0;        // pixels
    int itemHeight = 0;
    std::vector<char32_t> characters;               // atlas order
    std::unordered_map<char32_t, int> cellOf;       // first cell of each character
    RefPtr<Texture> texture;                        // null when parsed without loading

    // Cell rectangle in the picture (top-left origin, pixels); columns come
    // from the picture's width, so it needs the texture's width.
    Rect cellRect(int cell, int textureWidthPixels) const;
};

// Reads the description from a parsed property list.  Does not load the
// texture.  `name` names the file in the log line on failure.
bool parseAtlasFont(const PlistValue& plist, const std::string& name, AtlasFont& out);

struct AtlasLayout {
    std::vector<int> cells;         // one per drawn character, left to right
    std::vector<char32_t> missing;  // characters not in the atlas, each once
    Size sizeInPixels;              // (drawn characters * itemWidth, itemHeight)
};

AtlasLayout layoutAtlas(const AtlasFont& font, const std::string& utf8Text);

class AtlasFontCache {
public:
    static AtlasFontCache& instance();
    // The description with its texture loaded; nullptr (logged) on failure.
    std::shared_ptr<const AtlasFont> font(const std::string& plistPath);
    void remove(const std::string& plistPath);
    void clear();

private:
    std::map<std::string, std::shared_ptr<const AtlasFont>> fonts_;
};

}  // namespace eng
