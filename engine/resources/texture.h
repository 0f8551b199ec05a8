// A decoded RGBA image that the renderer uploads on first use.
//
// Contract: pixels stay in memory for the texture's life, so a renderer can
// upload again after losing its context.  The renderer that uploaded it keeps
// its handle in backendHandle; when the texture dies the release hook frees
// that handle, so the texture cache decides the GPU lifetime too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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

    // The largest picture decoded: each side, and the pixels in all.  The
    // whole is 4096 x 4096 (64 MB of RGBA), twice the largest picture of the
    // high-resolution set; a larger header is refused before decoding.
    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxPixels = 4096LL * 4096;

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
    // call; empty when that decode fails (logged once).  A page's pixels are
    // composed when asked for (for tests and tools; the renderer copies each
    // picture into the page's GPU texture itself): every picture in its
    // place, decoded, ringed with its edge copies.
    const std::vector<std::uint8_t>& pixels() const;
    // Straight alpha at a pixel (0 outside), for tests and hit checks.
    std::uint8_t alphaAt(int x, int yFromTop) const;

    // For a renderer that decodes on worker threads: decodes a lazy picture
    // now (nothing to do for one in memory).  Safe on any thread as long as
    // no other thread uses this texture meanwhile.  On failure the pixels
    // stay empty and the reason is not logged but returned, for the caller
    // to hand to reportDecodeFailure on its own thread.
    bool decodeQuietly(std::string& failure) const;
    // The one line a failed decode logs.
    void reportDecodeFailure(const std::string& failure) const;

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

    // ---- Shared pages
    //
    // A page is a texture that holds several small pictures side by side, so
    // quads of different pictures drawn one after another batch into one draw
    // call.  Each picture stays a Texture of its own (its size, name, file,
    // resolution, pixels and hit test are its own); only the renderer sees
    // the page.  Every placed picture is ringed with copies of its edge
    // pixels, so linear filtering at its border reads what clamp-to-edge
    // would have read from a texture of its own.
    //
    // Contract: a picture retains its page; the page knows its pictures
    // (without retaining them) until they die, so a page lives exactly as
    // long as one of its pictures does.  The page is a layout: the pictures
    // keep their own pixels, and a renderer copies each picture, with its
    // ring, into the page's GPU texture when that picture is first drawn
    // (decoding it then if it loads lazily), so pictures of a page that are
    // never drawn are never decoded.

    // An empty page for pictures of one resolution scale.
    static Texture* createPage(int resolutionScale);
    // The pages alive now (a page dies with its last picture), oldest first.
    static const std::vector<Texture*>& livePages();
    // The largest side a page grows to, and the gap of edge copies around
    // each picture, in pixels.
    static constexpr int kPageSide = 2048;
    static constexpr int kPagePadding = 2;
    // Whether a picture of that size (and set) can go into a page at all: as
    // wide as the page and half as high, less the edge copies, and of at
    // most kMaxPagedArea design pixels.
    static constexpr long kMaxPagedArea = 256L * 1024;
    static bool fitsInPage(int pixelsWide, int pixelsHigh, int resolutionScale = 1);
    bool isPage() const { return page_state_ != nullptr; }
    // Places a picture that has no page yet and the same resolution scale
    // into this page; false when there is no room (or it does not qualify).
    // The page grows to cover what it holds, never past kPageSide.
    bool place(Texture* picture);
    // The pictures placed in this page that are alive, in placing order.
    const std::vector<Texture*>& pagePictures() const;
    // The page this picture lies in (nullptr: it is a texture of its own).
    const Texture* page() const { return page_.get(); }
    // What a renderer binds to draw this picture: its page, or itself.
    const Texture* drawnTexture() const { return page_ ? page_.get() : this; }
    // Texture coordinates of this picture (0..1 across it) to those of
    // drawnTexture().
    void toDrawnUv(float& u, float& v) const {
        if (!page_) return;
        u = (static_cast<float>(pageX_) + u * static_cast<float>(w_)) / static_cast<float>(page_->w_);
        v = (static_cast<float>(pageY_) + v * static_cast<float>(h_)) / static_cast<float>(page_->h_);
    }
    // Where the picture's top-left pixel lies in its page.
    int pageX() const { return pageX_; }
    int pageY() const { return pageY_; }
    // A page: changes whenever the page grows, so a renderer that made its
    // GPU texture at an older size makes it again.
    std::uint32_t generation() const { return generation_; }
    // Copies straight RGBA rows of a w x h picture, ringed with kPagePadding
    // copies of its edge pixels on every side, into (w + 2 * kPagePadding)
    // rows of dstRowBytes each: row and column indices clamp into the
    // picture, as clamp-to-edge sampling does.
    static void copyWithEdgeRing(const std::uint8_t* rgba, int w, int h, std::uint8_t* dst, std::size_t dstRowBytes);
    // Renderer-owned, for a picture in a page: whether its pixels are in the
    // page's GPU texture (the renderer clears it when it makes that texture
    // anew).
    mutable bool inPageTexture = false;

    bool init(int w, int h, std::vector<std::uint8_t> rgba, std::string name);
    bool init();  // an empty lazy picture, filled by createFromFile

private:
    struct PageState;
    bool decode(std::string* failure) const;
    // Its own pixels, decoded if needed.
    const std::vector<std::uint8_t>& ownPixels() const;
    // A page: every picture in its place, into rgba_.
    void composePage() const;

    int w_ = 0, h_ = 0;
    int scale_ = 1;
    mutable std::vector<std::uint8_t> rgba_;
    // The file's bytes while the pixels wait to be decoded.
    mutable std::vector<std::uint8_t> encoded_;
    std::string name_;
    std::string file_;

    // A picture in a page: the page and where it lies there.
    RefPtr<Texture> page_;
    int pageX_ = 0, pageY_ = 0;
    // A page: its layout and its pictures.
    std::unique_ptr<PageState> page_state_;
    std::uint32_t generation_ = 0;
};

}  // namespace eng
