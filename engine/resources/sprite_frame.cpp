#include "engine/resources/sprite_frame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/display.h"
#include "engine/core/files.h"
#include "engine/core/language.h"
#include "engine/core/log.h"
#include "engine/resources/plist.h"

namespace eng {
namespace {

bool finite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// The area a frame covers in its texture: a rotated frame is stored turned
// a quarter, so it covers h × w there.
Rect coveredRect(const Rect& r, bool rotated) {
    return rotated ? Rect(r.origin.x, r.origin.y, r.size.height, r.size.width) : r;
}

bool insideTexture(const Rect& covered, const Texture& t) {
    return finite(covered) && covered.origin.x >= 0 && covered.origin.y >= 0 && covered.size.width >= 0 &&
           covered.size.height >= 0 && covered.maxX() <= static_cast<float>(t.pixelsWide()) &&
           covered.maxY() <= static_cast<float>(t.pixelsHigh());
}

// "dir/name.plist" -> "dir/name.png"; any other name gets ".png" appended.
std::string defaultTexturePath(const std::string& plistPath) {
    const std::string ext = ".plist";
    if (plistPath.size() >= ext.size() && plistPath.compare(plistPath.size() - ext.size(), ext.size(), ext) == 0)
        return plistPath.substr(0, plistPath.size() - ext.size()) + ".png";
    return plistPath + ".png";
}

}  // namespace

// ---------------------------------------------------------------- SpriteFrame

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rectInPixels, bool rotated, Vec2 offsetInPixels,
                                 Size originalSizeInPixels, std::string name) {
    return createAutoreleased<SpriteFrame>(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels,
                                           std::move(name));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, std::string name) {
    if (!texture) return nullptr;
    const Size px(static_cast<float>(texture->pixelsWide()), static_cast<float>(texture->pixelsHigh()));
    return create(texture, Rect(Vec2(0, 0), px), false, Vec2(0, 0), px, std::move(name));
}

SpriteFrame* SpriteFrame::createWithFile(const std::string& texturePath, Rect rectInPixels, std::string name) {
    std::string error;
    Texture* texture = TextureCache::instance().addImage(texturePath, error);
    if (!texture) {
        log("sprite frame %s: texture %s %s", name.c_str(), texturePath.c_str(), error.c_str());
        return nullptr;
    }
    return create(texture, rectInPixels, false, Vec2(0, 0), rectInPixels.size, std::move(name));
}

bool SpriteFrame::init(Texture* texture, Rect rectInPixels, bool rotated, Vec2 offsetInPixels,
                       Size originalSizeInPixels, std::string name) {
    if (!texture) {
        log("sprite frame %s: no texture", name.c_str());
        return false;
    }
    // A rectangle beyond the picture would sample memory that is not ours
    // when the renderer reads the pixels back.
    if (!insideTexture(coveredRect(rectInPixels, rotated), *texture)) {
        log("sprite frame %s: rectangle {{%g,%g},{%g,%g}} lies outside texture %s (%dx%d)", name.c_str(),
            static_cast<double>(rectInPixels.origin.x), static_cast<double>(rectInPixels.origin.y),
            static_cast<double>(rectInPixels.size.width), static_cast<double>(rectInPixels.size.height),
            texture->file().c_str(), texture->pixelsWide(), texture->pixelsHigh());
        return false;
    }
    texture_.reset(texture);
    rect_ = rectInPixels;
    rotated_ = rotated;
    offset_ = offsetInPixels;
    original_ = originalSizeInPixels;
    name_ = std::move(name);
    return true;
}

// Points from the frame's own texture pixels: a frame of a high-resolution
// sheet has twice the pixels of its 1x frame and the same size in points.
float SpriteFrame::pixelsPerPoint() const {
    const float ppp = texture_ ? texture_->pixelsPerPoint() : display::contentScaleFactor();
    return ppp > 0 ? ppp : 1.0f;
}

Rect SpriteFrame::rect() const {
    const float f = pixelsPerPoint();
    return Rect(rect_.origin.x / f, rect_.origin.y / f, rect_.size.width / f, rect_.size.height / f);
}

Vec2 SpriteFrame::offset() const {
    const float f = pixelsPerPoint();
    return Vec2(offset_.x / f, offset_.y / f);
}

Size SpriteFrame::originalSize() const {
    const float f = pixelsPerPoint();
    return Size(original_.width / f, original_.height / f);
}

// ---------------------------------------------------------------- TextureCache

TextureCache& TextureCache::instance() {
    // Never destroyed: at exit the renderer and its texture release hook may
    // already be gone, and freeing textures then would call into them.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

Texture* TextureCache::addImage(const std::string& path) {
    std::string error;
    Texture* t = addImage(path, error);
    if (!t) log("texture %s: %s", path.c_str(), error.c_str());
    return t;
}

Texture* TextureCache::addImage(const std::string& path, std::string& error) {
    // Cached under the file actually loaded: a window that crosses into the
    // high-resolution set loads the twins afresh rather than reusing a 1x
    // texture under the twin's sizes.  Crossing also lets go of the other
    // set's textures that nothing uses any more, so one set is in memory.
    const int scale = display::useHighResolution() ? files::kHighResolutionScale : 1;
    if (scale != setScale_) {
        if (setScale_ != 0) removeUnusedTexturesOtherThan(scale);
        setScale_ = scale;
    }
    // The language step comes first, the high-resolution step then picks
    // the twin of whichever file that chose ("name-en.png" -> "name-en-hd.png").
    const std::string key = cacheKey(language::localizedPath(path));
    if (scale != 1 && files::resolutionScaleOf(key) == 1) {
        // A twin already loaded needs no look at the disk.
        auto twin = textures_.find(files::highResolutionName(key));
        if (twin != textures_.end()) return twin->second.get();
    }
    return addImageAsNamed(files::resolveResource(key), error);
}

void TextureCache::removeUnusedTexturesOtherThan(int scale) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        Texture* t = it->second.get();
        if (t->resolutionScale() != scale && t->referenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::placeInPage(Texture* t) {
    // The pictures hold their pages, the cache none: a page whose pictures
    // are all released is gone (its GL texture with it) at once.
    if (!sharedPages_ || !Texture::fitsInPage(t->pixelsWide(), t->pixelsHigh(), t->resolutionScale()))
        return;
    for (Texture* page : Texture::livePages())
        if (page->resolutionScale() == t->resolutionScale() && page->place(t)) return;
    if (Texture* page = Texture::createPage(t->resolutionScale())) page->place(t);
}

Texture* TextureCache::addImageAsNamed(const std::string& path, std::string& error) {
    error.clear();
    const std::string key = cacheKey(path);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    Texture* t = Texture::createFromFile(key, error);
    if (t) {
        placeInPage(t);
        textures_[key] = t;
    }
    return t;
}

Texture* TextureCache::textureForKey(const std::string& path) const {
    const std::string key = cacheKey(path);
    auto it = textures_.find(files::resolveResource(key));
    if (it == textures_.end()) it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& path) {
    const std::string key = cacheKey(path);
    textures_.erase(key);
    if (files::resolutionScaleOf(key) == 1) textures_.erase(files::highResolutionName(key));
}

std::string TextureCache::cacheKey(const std::string& path) {
    // "images/test/1/./map.png", "images//test/1/map.png" and
    // "images/test/2/../1/map.png" name one picture: one texture, so a
    // sheet's frames and a sprite batch of the same file share it.
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string key = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) key += (i ? "/" : "") + parts[i];
    return key;
}

void TextureCache::removeAllTextures() { textures_.clear(); }

// ---------------------------------------------------------------- SpriteFrameCache

SpriteFrameCache& SpriteFrameCache::instance() {
    // Never destroyed: at exit the renderer and its texture release hook may
    // already be gone, and freeing textures then would call into them.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& requestedPath) {
    // The high-resolution sheet when the display wants it: the same frame
    // names, rectangles in its own (doubled) pixels, its own texture.
    const std::string plistPath = files::resolveResource(requestedPath);
    PlistValue root;
    if (!readPlistFile(plistPath, root)) return false;  // the reader logged the file
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        log("sprite sheet %s: no frames dictionary", plistPath.c_str());
        return false;
    }

    std::string texturePath = defaultTexturePath(plistPath);
    if (const PlistValue* meta = root.find("metadata"); meta && meta->isDict()) {
        const std::int64_t format = meta->find("format") ? meta->find("format")->asInteger(-1) : 2;
        if (format != 1 && format != 2) {
            log("sprite sheet %s: format %lld is not supported (1 or 2)", plistPath.c_str(),
                static_cast<long long>(format));
            return false;
        }
        const std::string name = meta->stringFor("textureFileName");
        if (!name.empty()) texturePath = name.front() == '/' ? name : files::directoryOf(plistPath) + name;
    }

    // The texture the sheet names, as named: its rectangles are in its pixels.
    std::string error;
    Texture* texture = TextureCache::instance().addImageAsNamed(texturePath, error);
    if (!texture) {
        log("sprite sheet %s: texture %s %s; no frames added", plistPath.c_str(), texturePath.c_str(),
            error.c_str());
        return false;
    }

    std::vector<std::string> added;
    for (const auto& [name, desc] : frames->dict()) {
        float x = 0, y = 0, w = 0, h = 0;
        if (!desc.isDict() || !parsePlistRect(desc.stringFor("frame"), x, y, w, h) || w < 0 || h < 0) {
            log("sprite sheet %s: frame %s has no readable rectangle, skipped", plistPath.c_str(), name.c_str());
            continue;
        }
        const bool rotated = desc.boolFor("rotated");
        float ox = 0, oy = 0;
        if (const PlistValue* off = desc.find("offset"); off && !parsePlistPoint(off->asString(), ox, oy)) {
            log("sprite sheet %s: frame %s has a malformed offset, skipped", plistPath.c_str(), name.c_str());
            continue;
        }
        float sw = w, sh = h;
        if (const PlistValue* src = desc.find("sourceSize");
            src && (!parsePlistPoint(src->asString(), sw, sh) || sw < 0 || sh < 0)) {
            log("sprite sheet %s: frame %s has a malformed sourceSize, skipped", plistPath.c_str(), name.c_str());
            continue;
        }
        const Rect rect(x, y, w, h);
        if (!insideTexture(coveredRect(rect, rotated), *texture)) {
            log("sprite sheet %s: frame %s lies outside texture %s (%dx%d), skipped", plistPath.c_str(),
                name.c_str(), texturePath.c_str(), texture->pixelsWide(), texture->pixelsHigh());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, Vec2(ox, oy), Size(sw, sh), name);
        if (!frame) continue;  // init logged why
        frames_[name] = frame;
        added.push_back(name);
    }
    sheetFrames_[requestedPath] = std::move(added);
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
    auto sheet = sheetFrames_.find(plistPath);
    if (sheet != sheetFrames_.end()) {
        for (const std::string& name : sheet->second) frames_.erase(name);
        sheetFrames_.erase(sheet);
        return;
    }
    // Not loaded through this cache: go by the names the file lists.
    PlistValue root;
    if (!readPlistFile(plistPath, root)) return;
    if (const PlistValue* frames = root.find("frames"); frames && frames->isDict()) {
        for (const auto& kv : frames->dict()) frames_.erase(kv.first);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) log("sprite frame %s: not in the frame cache", name.c_str());
    return f;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    // The chosen language's frame of that name, when a sheet holds one.
    if (!language::contentLanguage().empty()) {
        auto twin = frames_.find(language::variantName(name, language::contentLanguage()));
        if (twin != frames_.end()) return twin->second.get();
    }
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    sheetFrames_.clear();
}

// ---------------------------------------------------------------- Animation

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    return createAutoreleased<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    frames_.clear();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i]) {
            frames_.emplace_back(frames[i]);
        } else {
            log("animation: frame %zu of %zu is missing, skipped", i + 1, frames.size());
        }
    }
    if (frames_.empty()) {
        log("animation: no frames");
        return false;
    }
    // A negative or NaN delay would run the animation backwards in time.
    delay_ = std::isfinite(delayPerUnit) && delayPerUnit > 0 ? delayPerUnit : 0;
    loops_ = loops;
    return true;
}

// ---------------------------------------------------------------- AnimationCache

AnimationCache& AnimationCache::instance() {
    // Never destroyed: at exit the renderer and its texture release hook may
    // already be gone, and freeing textures then would call into them.
    static AnimationCache* cache = new AnimationCache();
    return *cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation) animations_[name] = animation;
}

Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimationByName(const std::string& name) { animations_.erase(name); }

void AnimationCache::removeAll() { animations_.clear(); }

}  // namespace eng
