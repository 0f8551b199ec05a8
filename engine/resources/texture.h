// A decoded RGBA image that the renderer uploads on first use.
//
// Contract: pixels stay in memory for the texture's life, so a renderer can
// upload again after losing its context.  The renderer that uploaded it keeps
// its handle in backendHandle; when the texture dies the release hook frees
// that handle, so the texture cache decides the GPU lifetime too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace eng {

class Texture : public Ref {
public:
    // Takes straight (not premultiplied) RGBA8 rows, top row first.
    static Texture* createWithRGBA(int pixelsWide, int pixelsHigh, std::vector<std::uint8_t> rgba,
                                   std::string name);
    // Decodes a PNG file under the content root; nullptr (with a log line) on
    // failure.  A high-resolution twin ("name-hd.png") knows it holds twice
    // the pixels per point.
    static Texture* createFromFile(const std::string& path);
    // The same without the log line: on failure `error` says why (for a
    // caller that reports the failure in its own words).
    static Texture* createFromFile(const std::string& path, std::string& error);

    ~Texture() override;

    int pixelsWide() const { return w_; }
    int pixelsHigh() const { return h_; }
    // Pixels of the picture per design pixel: 1 for the 1x set, 2 for a
    // high-resolution twin.
    int resolutionScale() const { return scale_; }
    void setResolutionScale(int scale) { scale_ = scale > 0 ? scale : 1; }
    // Texture pixels per point: the resolution scale times the content scale
    // factor.  Every size in points of a frame, label or sprite divides by
    // this, so both sets give the same sizes.
    float pixelsPerPoint() const;
    // Size in points: pixels / pixelsPerPoint().
    Size contentSize() const;
    // The picture as the game names it: the 1x file's name for either set,
    // so game code and tests know a picture by one name.
    const std::string& name() const { return name_; }
    // The file the pixels came from: the 1x file or its "-hd" twin.
    const std::string& file() const { return file_.empty() ? name_ : file_; }
    // Decodes a picture loaded lazily (see setDecodeOnFirstUse) on the first
    // call; empty when that decode fails (logged once).
    const std::vector<std::uint8_t>& pixels() const;
    // Straight alpha at a pixel (0 outside), for tests and hit checks.
    std::uint8_t alphaAt(int x, int yFromTop) const;

    // Renderer-owned handle (0 = not uploaded).
    std::uint32_t backendHandle = 0;
    using ReleaseHook = std::function<void(std::uint32_t handle)>;
    static void setReleaseHook(ReleaseHook hook);

    // When on, createFromFile reads the file and its header (size, checks)
    // at once but decodes the pixels only when a renderer first asks for
    // them: pictures that are loaded but never drawn cost no decoding, and
    // a run without a renderer decodes nothing.  Off by default (the
    // decode's own errors then fail createFromFile); the app turns it on.
    static void setDecodeOnFirstUse(bool on);
    // Whether the pixels are in memory (false for a lazy picture not yet drawn).
    bool isDecoded() const { return encoded_.empty(); }

    bool init(int w, int h, std::vector<std::uint8_t> rgba, std::string name);
    bool init();  // an empty lazy picture, filled by createFromFile

private:
    bool decode() const;

    int w_ = 0, h_ = 0;
    int scale_ = 1;
    mutable std::vector<std::uint8_t> rgba_;
    // The file's bytes while the pixels wait to be decoded.
    mutable std::vector<std::uint8_t> encoded_;
    std::string name_;
    std::string file_;
};

}  // namespace eng
