// Sprite frames (a rectangle of a texture, possibly rotated and trimmed),
// the texture cache, the sprite-frame cache and the animation cache.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/resources/texture.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // rectInPixels: the picture in the texture (top-left origin, the shown
    // size, unrotated w/h).  offsetInPixels: trimmed centre minus untrimmed
    // centre, y up.  originalSizeInPixels: untrimmed size.
    static SpriteFrame* create(Texture* texture, Rect rectInPixels, bool rotated, Vec2 offsetInPixels,
                               Size originalSizeInPixels, std::string name = "");
    // The whole texture as one frame.
    static SpriteFrame* createWithTexture(Texture* texture, std::string name = "");
    // A rectangle (pixels, top-left origin, unrotated, untrimmed) of a PNG
    // loaded through the texture cache.  nullptr with a log line naming the
    // file when it cannot be read or the rectangle leaves the picture.
    static SpriteFrame* createWithFile(const std::string& texturePath, Rect rectInPixels, std::string name = "");

    Texture* texture() const { return texture_.get(); }
    const Rect& rectInPixels() const { return rect_; }
    bool rotated() const { return rotated_; }
    Vec2 offsetInPixels() const { return offset_; }
    Size originalSizeInPixels() const { return original_; }
    const std::string& name() const { return name_; }

    // The same in points (pixels / the texture's pixels per point).
    Rect rect() const;
    Vec2 offset() const;
    Size originalSize() const;

    bool init(Texture* texture, Rect rectInPixels, bool rotated, Vec2 offsetInPixels,
              Size originalSizeInPixels, std::string name);

private:
    float pixelsPerPoint() const;

    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size original_;
    std::string name_;
};

class TextureCache {
public:
    static TextureCache& instance();
    // Loads (once) and returns the texture of a PNG under the content root;
    // nullptr with a log line naming the file when it cannot be read.  In
    // the high-resolution mode the picture's "-hd" twin is loaded when it
    // exists (files::resolveResource); the texture is cached under the file
    // loaded.
    Texture* addImage(const std::string& path);
    // The same without the log line; `error` says why on failure.
    Texture* addImage(const std::string& path, std::string& error);
    // Loads exactly the file named, never its twin: the texture that a sheet
    // or font description names, whose rectangles are in that file's pixels.
    Texture* addImageAsNamed(const std::string& path, std::string& error);
    // The texture addImage would give for the path, if loaded (else the one
    // cached under the name as it stands).
    Texture* textureForKey(const std::string& path) const;
    // Drops the picture and its twin.
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();
    std::size_t count() const { return textures_.size(); }
    // Small pictures loaded through the cache share pages (Texture::place),
    // one set of pages per resolution scale, so the renderer draws runs of
    // different pictures in one call.  On by default; off, every picture
    // loaded from then on is a texture of its own.
    void setSharedPages(bool on) { sharedPages_ = on; }
    bool sharedPages() const { return sharedPages_; }
    // Pages that pictures lie in (a page goes with its last picture).
    std::size_t pageCount() const { return Texture::livePages().size(); }
    // The key a path is cached under: "." and empty parts dropped, ".."
    // resolved, so two spellings of one file share one texture.
    static std::string cacheKey(const std::string& path);

private:
    void removeUnusedTexturesOtherThan(int scale);
    void placeInPage(Texture* texture);

    std::map<std::string, RefPtr<Texture>> textures_;
    bool sharedPages_ = true;
    int setScale_ = 0;  // the picture set of the last addImage (0: none yet)
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    // Adds every frame of a sheet (.plist + its texture), from the sheet's
    // high-resolution twin in that mode (files::resolveResource).  False,
    // with a log line naming the file, when the sheet or its texture cannot
    // be read.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    // Removes the frames that the sheet lists (frames of the same name added
    // later by another sheet are removed too: names are the key).
    void removeSpriteFramesFromFile(const std::string& plistPath);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    // nullptr and a log line naming the frame when it is not cached.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    // Like spriteFrameByName without the log line.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    void removeAll();
    std::size_t count() const { return frames_.size(); }

private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    // The frame names each loaded sheet added, so removal works even when
    // the sheet file has gone since.
    std::map<std::string, std::vector<std::string>> sheetFrames_;
};

class Animation : public Ref {
public:
    // Null frames (names that were not found) are dropped with a log line;
    // with no frame left there is no animation (nullptr).
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    const std::vector<RefPtr<SpriteFrame>>& frames() const { return frames_; }
    float delayPerUnit() const { return delay_; }
    unsigned loops() const { return loops_; }
    float duration() const { return delay_ * static_cast<float>(frames_.size()); }

    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
};

class AnimationCache {
public:
    static AnimationCache& instance();
    // Replaces an earlier animation of the same name.
    void addAnimation(Animation* animation, const std::string& name);
    Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name);
    void removeAll();

private:
    std::map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace eng
