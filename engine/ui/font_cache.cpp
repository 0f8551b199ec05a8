// The caches of parsed fonts: each .fnt or atlas .plist is read once, with
// its picture loaded through the texture cache.
#include "engine/core/files.h"
#include "engine/core/language.h"
#include "engine/core/log.h"
#include "engine/resources/plist.h"
#include "engine/resources/sprite_frame.h"
#include "engine/ui/atlas_font.h"
#include "engine/ui/bmfont.h"

namespace eng {

// The caches are never destroyed: fonts hold textures, and a texture freed
// during process exit could reach a renderer that is already gone.
BMFontCache& BMFontCache::instance() {
    static BMFontCache* cache = new BMFontCache();
    return *cache;
}

std::shared_ptr<const BMFont> BMFontCache::font(const std::string& requestedPath) {
    // The chosen language's font, when the content has one; it names its own page.
    const std::string fntPath = language::localizedPath(requestedPath);
    auto it = fonts_.find(fntPath);
    if (it != fonts_.end()) return it->second;

    std::string text;
    if (!files::readText(fntPath, text)) {
        log("bitmap font %s: cannot read the file", fntPath.c_str());
        return nullptr;
    }
    auto font = std::make_shared<BMFont>();
    if (!parseBMFont(text, fntPath, *font)) return nullptr;
    const std::string pageFile = files::directoryOf(fntPath) + font->pagePath;
    Texture* page = TextureCache::instance().addImage(pageFile);
    if (!page) {
        log("bitmap font %s: cannot load its page %s", fntPath.c_str(), pageFile.c_str());
        return nullptr;
    }
    font->pagePath = pageFile;
    font->page = page;
    // A glyph reaching outside the page would sample beyond the picture.
    const Rect pageRect(0, 0, static_cast<float>(page->pixelsWide()), static_cast<float>(page->pixelsHigh()));
    for (auto g = font->glyphs.begin(); g != font->glyphs.end();) {
        const Rect& r = g->second.rectInPixels;
        if (r.maxX() > pageRect.maxX() || r.maxY() > pageRect.maxY()) {
            log("bitmap font %s: glyph U+%04X lies outside its page, skipped", fntPath.c_str(),
                static_cast<unsigned>(g->first));
            g = font->glyphs.erase(g);
        } else {
            ++g;
        }
    }
    fonts_[fntPath] = font;
    return font;
}

void BMFontCache::remove(const std::string& fntPath) { fonts_.erase(fntPath); }
void BMFontCache::clear() { fonts_.clear(); }

AtlasFontCache& AtlasFontCache::instance() {
    static AtlasFontCache* cache = new AtlasFontCache();
    return *cache;
}

std::shared_ptr<const AtlasFont> AtlasFontCache::font(const std::string& requestedPath) {
    const std::string plistPath = language::localizedPath(requestedPath);
    auto it = fonts_.find(plistPath);
    if (it != fonts_.end()) return it->second;
    PlistValue plist;
    if (!readPlistFile(plistPath, plist)) {
        log("label atlas %s: cannot read the file", plistPath.c_str());
        return nullptr;
    }
    auto font = std::make_shared<AtlasFont>();
    if (!parseAtlasFont(plist, plistPath, *font)) return nullptr;
    Texture* texture = TextureCache::instance().addImage(font->texturePath);
    if (!texture) {
        log("label atlas %s: cannot load its texture %s", plistPath.c_str(), font->texturePath.c_str());
        return nullptr;
    }
    const int columns = texture->pixelsWide() / font->itemWidth;
    const int rows = texture->pixelsHigh() / font->itemHeight;
    if (columns <= 0 || rows <= 0 ||
        static_cast<long long>(columns) * rows < static_cast<long long>(font->characters.size())) {
        // Cells past the picture would draw from outside it.
        log("label atlas %s: texture %s (%dx%d) holds fewer than %zu cells of %dx%d", plistPath.c_str(),
            font->texturePath.c_str(), texture->pixelsWide(), texture->pixelsHigh(), font->characters.size(),
            font->itemWidth, font->itemHeight);
        return nullptr;
    }
    font->texture = texture;
    fonts_[plistPath] = font;
    return font;
}

void AtlasFontCache::remove(const std::string& plistPath) { fonts_.erase(plistPath); }
void AtlasFontCache::clear() { fonts_.clear(); }

}  // namespace eng
