// A picture that the renderer uploads on first use.
//
// Contract: the CPU keeps a picture's decoded pixels only until a renderer
// has them.  A texture decoded from a file hands its pixels to the renderer
// that uploads it (takePixels) and keeps none; when a renderer needs them
// again (its context was lost, or it is a new renderer) the file is decoded
// again.  A texture made from RGBA in memory keeps its pixels for its life,
// since nothing could make them again.  A hit test (alphaAt) of a texture
// whose pixels are not in memory keeps an alpha mask of one byte a pixel,
// so only the textures that are hit-tested pay for one.  The renderer that
// uploaded it keeps its handle in backendHandle; when the texture dies the
// release hook frees that handle, so the texture cache decides the GPU
// lifetime too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
    // The straight RGBA pixels, for tests and tools: those in memory, else
    // decoded from the file and kept (until takePixels or releasePixels);
    // empty when that decode fails (logged once; the picture then draws
    // nothing and is not decoded again).  A page's pixels are composed when
    // asked for (the renderer copies each picture into the page's GPU
    // texture itself): every picture in its place, ringed with its edge
    // copies; composing decodes no picture for good.
    const std::vector<std::uint8_t>& pixels() const;
    // Straight alpha at a pixel (0 outside), for hit tests: from the pixels
    // in memory, else from the alpha mask, made (from one decode of the
    // file) on the first call and kept.
    std::uint8_t alphaAt(int x, int yFromTop) const;

    // Pixels handed over to a caller, who owns them: straight RGBA on
    // arrival, w x h x 4 bytes, the caller's to change (a renderer
    // premultiplies them in place).
    class PixelBuffer {
    public:
        PixelBuffer() = default;
        // `bytes` bytes, uninitialised, or empty when there is no memory.
        static PixelBuffer allocate(std::size_t bytes);
        std::uint8_t* data() const { return data_.get(); }
        std::size_t size() const { return data_ ? size_ : 0; }
        bool empty() const { return !data_; }
        void reset() { data_.reset(); }

    private:
        friend class Texture;
        // The decoder's buffers come from malloc (stb's default allocator,
        // as Debian's libstb and web/stb_image_impl.c are built), so one
        // deleter frees both kinds.
        struct Free {
            void operator()(std::uint8_t* p) const { std::free(p); }
        };
        std::unique_ptr<std::uint8_t, Free> data_;
        std::size_t size_ = 0;
    };
    // For the renderer that uploads this texture: its pixels, handed over.
    // A texture from a file gives up those it has in memory (or decodes its
    // file into the buffer, keeping nothing); one made from RGBA in memory
    // gives a copy and keeps its own.  Safe on any thread as long as no
    // other thread uses this texture meanwhile.  Empty when the decode
    // fails: the reason is then not logged but returned, for the caller to
    // hand to reportDecodeFailure on its own thread (and empty, with no
    // reason, for a picture whose decode failed before).
    PixelBuffer takePixels(std::string& failure) const;
    // The one line a failed decode logs.
    void reportDecodeFailure(const std::string& failure) const;
    // Drops the pixels in memory when the file can make them again (a
    // texture made from RGBA in memory keeps them); the alpha mask stays.
    void releasePixels() const;
    // Whether the pixels can be decoded again from a file.
    bool decodesFromFile() const { return !source_.empty(); }
    // Whether the straight pixels are in memory now: a picture not drawn
    // yet, or uploaded since, has none.
    bool isDecoded() const { return !rgba_.empty(); }
    // Times the file was decoded: once for the first draw, again for each
    // renderer that needs the pixels again (for tests and tools).
    unsigned decodeCount() const { return decodes_; }

    // Renderer-owned handle (0 = not uploaded).
    std::uint32_t backendHandle = 0;
    using ReleaseHook = std::function<void(std::uint32_t handle)>;
    static void setReleaseHook(ReleaseHook hook);

    // When on, createFromFile reads the file and checks it and its header
    // (size, chunks) at once but decodes the pixels only when a renderer
    // first asks for them: pictures that are loaded but never drawn cost no
    // decoding and keep no bytes, and a run without a renderer decodes
    // nothing.  Off by default (the decode's own errors then fail
    // createFromFile, and the pixels wait in memory for the first upload);
    // the app and the browser edition turn it on.
    static void setDecodeOnFirstUse(bool on);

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
    // long as one of its pictures does.  The page is a layout: a renderer
    // copies each picture, with its ring, into the page's GPU texture when
    // that picture is first drawn (decoding it then), so pictures of a page
    // that are never drawn are never decoded; the page keeps no pixels.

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
    // Renderer-owned, for a picture in a page: whether its pixels went into
    // the page's GPU texture.  When the renderer makes that texture anew (a
    // lost context, a page grown) it brings back every picture so marked.
    mutable bool inPageTexture = false;

    bool init(int w, int h, std::vector<std::uint8_t> rgba, std::string name);
    bool init();  // an empty lazy picture, filled by createFromFile

private:
    struct PageState;
    // Decodes the file into a buffer of its own; false (with the reason, or
    // logged when `failure` is nullptr) when that fails, and from then on.
    bool decodeFile(PixelBuffer& out, std::string* failure) const;
    // Decodes a PNG file's bytes, checked at load, of a w x h picture into
    // the decoder's own buffer; false with the reason.
    static bool decodeBytes(const std::vector<std::uint8_t>& bytes, int w, int h, PixelBuffer& out,
                            std::string& failure);
    // The pixels in memory, else `scratch` decoded for the caller alone;
    // nullptr when there are none.
    const std::uint8_t* pixelsFor(PixelBuffer& scratch) const;
    // A page: every picture in its place, into rgba_.
    void composePage() const;

    int w_ = 0, h_ = 0;
    int scale_ = 1;
    // The pixels while in memory (always, for a texture made from RGBA).
    mutable std::vector<std::uint8_t> rgba_;
    // A hit-tested picture whose pixels are not in memory: its alpha.
    mutable std::vector<std::uint8_t> alpha_;
    // The file decoded again when the pixels are needed again, as a path
    // that does not depend on the content root ("" for RGBA from memory).
    std::string source_;
    mutable bool decodeFailed_ = false;
    mutable unsigned decodes_ = 0;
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
