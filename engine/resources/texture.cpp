#include "engine/resources/texture.h"

#include <stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/core/display.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {
namespace {

Texture::ReleaseHook& releaseHook() {
    static Texture::ReleaseHook hook;
    return hook;
}

// PNG only (stb would also take JPEG, GIF, PSD... that content never holds),
// and every chunk must lie within the file: stb grows its buffer to a
// chunk's claimed length before it reads the chunk, so 80 bytes claiming a
// 1.3 GB chunk made it ask for 2 GB.
bool pngChunksFit(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 8 || !std::equal(kSignature, kSignature + 8, b.begin())) return false;
    std::size_t pos = 8;
    while (b.size() - pos >= 8) {
        const std::uint64_t length = (std::uint64_t{b[pos]} << 24) | (std::uint64_t{b[pos + 1]} << 16) |
                                     (std::uint64_t{b[pos + 2]} << 8) | b[pos + 3];
        if (length + 12 > b.size() - pos) return false;
        const bool end = std::equal(b.begin() + std::ptrdiff_t(pos + 4), b.begin() + std::ptrdiff_t(pos + 8), "IEND");
        pos += std::size_t(length) + 12;
        if (end) break;
    }
    return true;  // what is left is stb's to judge
}

bool g_decodeOnFirstUse = false;

// Larger pictures are not content of a phone game.  Checked on the header,
// before any pixel is decoded: each side, and the whole, since 16384 x 16384
// is still a gigabyte of RGBA for a header of a few bytes.
bool sizeAllowed(int w, int h, std::string& error) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h) + " pixels";
    if (w > Texture::kMaxSide || h > Texture::kMaxSide) {
        error = size + " is larger than " + std::to_string(Texture::kMaxSide);
        return false;
    }
    if (static_cast<long long>(w) * h > Texture::kMaxPixels) {
        error = size + " is more than a picture may hold (4096x4096 in all)";
        return false;
    }
    return true;
}

// A path to read the file by again later, whatever the content root (or
// the working folder) is by then.
std::string absoluteSource(const std::string& path) {
    std::string full = files::fullPath(path);
    if (!full.empty() && full.front() != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) full = std::string(cwd) + "/" + full;
    }
    return full;
}

}  // namespace

Texture* Texture::createWithRGBA(int pixelsWide, int pixelsHigh, std::vector<std::uint8_t> rgba, std::string name) {
    return createAutoreleased<Texture>(pixelsWide, pixelsHigh, std::move(rgba), std::move(name));
}

Texture* Texture::createFromFile(const std::string& path) {
    std::string error;
    Texture* t = createFromFile(path, error);
    if (!t) log("texture %s: %s", path.c_str(), error.c_str());
    return t;
}

Texture* Texture::createFromFile(const std::string& path, std::string& error) {
    error.clear();
    std::vector<std::uint8_t> bytes;
    if (!files::readAll(path, bytes)) {
        error = "cannot read the file";
        return nullptr;
    }
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "not a PNG picture";
        return nullptr;
    }
    const auto len = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    if (!pngChunksFit(bytes) || !stbi_info_from_memory(bytes.data(), len, &w, &h, &comp) || w <= 0 || h <= 0) {
        error = "not a PNG picture";
        return nullptr;
    }
    if (!sizeAllowed(w, h, error)) return nullptr;
    // Eagerly, a body that does not decode fails here.  Lazily, the size is
    // all a picture keeps until a renderer asks for its pixels, and the
    // file is read again then.
    PixelBuffer px;
    if (!g_decodeOnFirstUse && !decodeBytes(bytes, w, h, px, error)) {
        error = "cannot decode the picture (" + error + ")";
        return nullptr;
    }
    std::vector<std::uint8_t>().swap(bytes);
    Texture* t = createAutoreleased<Texture>();
    if (!t) {
        error = "cannot keep the picture";
        return nullptr;
    }
    t->w_ = w;
    t->h_ = h;
    t->setResolutionScale(files::resolutionScaleOf(path));
    t->file_ = path;
    t->name_ = files::oneXName(path);
    t->source_ = absoluteSource(path);
    if (!px.empty()) {
        ++t->decodes_;
        t->rgba_.assign(px.data(), px.data() + px.size());
    }
    return t;
}

void Texture::setDecodeOnFirstUse(bool on) { g_decodeOnFirstUse = on; }

bool Texture::init() { return true; }

Texture::PixelBuffer Texture::PixelBuffer::allocate(std::size_t bytes) {
    PixelBuffer b;
    b.data_.reset(static_cast<std::uint8_t*>(std::malloc(bytes ? bytes : 1)));
    b.size_ = b.data_ ? bytes : 0;
    return b;
}

// Always four channels: grey, palette and RGB pictures are expanded, so the
// renderer and hit tests see one layout.  The decoder's own buffer is handed
// on as it is: no second copy of the pixels at any time.
bool Texture::decodeBytes(const std::vector<std::uint8_t>& bytes, int w, int h, PixelBuffer& out,
                          std::string& failure) {
    out.reset();
    int dw = 0, dh = 0, comp = 0;
    stbi_uc* px = bytes.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max())
                      ? stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &dw, &dh, &comp, 4)
                      : nullptr;
    if (!px) {
        const char* why = stbi_failure_reason();
        failure = why ? why : "unknown";
        return false;
    }
    if (dw != w || dh != h) {
        stbi_image_free(px);
        failure = "the size changed";
        return false;
    }
    out.data_.reset(px);
    out.size_ = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    return true;
}

bool Texture::decodeFile(PixelBuffer& out, std::string* failure) const {
    out.reset();
    if (decodeFailed_ || source_.empty()) return false;
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!files::readAll(source_, bytes)) reason = "the file cannot be read again";
    else if (!pngChunksFit(bytes)) reason = "the file is no longer a whole PNG picture";
    else decodeBytes(bytes, w_, h_, out, reason);
    if (out.empty()) {
        decodeFailed_ = true;
        if (failure) *failure = reason;
        else reportDecodeFailure(reason);
        return false;
    }
    ++decodes_;
    return true;
}

Texture::PixelBuffer Texture::takePixels(std::string& failure) const {
    failure.clear();
    PixelBuffer out;
    if (rgba_.empty()) {
        decodeFile(out, &failure);
        return out;
    }
    out = PixelBuffer::allocate(rgba_.size());
    if (out.empty()) return out;
    std::copy(rgba_.begin(), rgba_.end(), out.data());
    releasePixels();
    return out;
}

void Texture::reportDecodeFailure(const std::string& failure) const {
    log("texture %s: cannot decode the picture (%s); it draws nothing", name_.c_str(), failure.c_str());
}

void Texture::releasePixels() const {
    if (source_.empty() && !page_state_) return;  // nothing could make them again
    std::vector<std::uint8_t>().swap(rgba_);
}

const std::uint8_t* Texture::pixelsFor(PixelBuffer& scratch) const {
    if (!rgba_.empty()) return rgba_.data();
    return decodeFile(scratch, nullptr) ? scratch.data() : nullptr;
}

const std::vector<std::uint8_t>& Texture::pixels() const {
    if (page_state_) {
        composePage();
        return rgba_;
    }
    if (rgba_.empty()) {
        PixelBuffer px;
        if (decodeFile(px, nullptr)) rgba_.assign(px.data(), px.data() + px.size());
    }
    return rgba_;
}

bool Texture::init(int w, int h, std::vector<std::uint8_t> rgba, std::string name) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels ||
        rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
        log("texture %s: %dx%d pixels does not match %zu bytes of RGBA", name.c_str(), w, h, rgba.size());
        return false;
    }
    w_ = w;
    h_ = h;
    rgba_ = std::move(rgba);
    name_ = std::move(name);
    return true;
}

// ---------------------------------------------------------------- pages

// Shelves: rows of pictures, each as high as the first picture placed in
// it; a picture goes on the lowest shelf with room that is high enough,
// else on a new shelf below.  A released picture's slot is kept and
// taken again by a picture that fits it, so the same pictures unloaded and
// loaded again reuse their space instead of growing the page.
struct Texture::PageState {
    struct Slot { int x, y, w, h; };
    struct Shelf { int y, h, usedW; };
    std::vector<Shelf> shelves;
    std::vector<Slot> freeSlots;
    std::vector<Texture*> pictures;  // placed and alive, not retained
    // Bumped whenever a picture comes or goes; the composed pixels (rgba_)
    // are of composedAt.
    std::uint32_t content = 0, composedAt = ~0u;
};

namespace {
std::vector<Texture*>& pagesAlive() {
    static std::vector<Texture*> pages;
    return pages;
}
}  // namespace

const std::vector<Texture*>& Texture::livePages() { return pagesAlive(); }

Texture* Texture::createPage(int resolutionScale) {
    Texture* t = createAutoreleased<Texture>();
    if (!t) return nullptr;
    pagesAlive().push_back(t);
    t->page_state_ = std::make_unique<PageState>();
    t->setResolutionScale(resolutionScale);
    static unsigned made = 0;
    t->name_ = "texture page " + std::to_string(++made) + " (" + std::to_string(t->scale_) + "x)";
    return t;
}

const std::vector<Texture*>& Texture::pagePictures() const {
    static const std::vector<Texture*> none;
    return page_state_ ? page_state_->pictures : none;
}

bool Texture::fitsInPage(int pixelsWide, int pixelsHigh, int resolutionScale) {
    // Up to the page's width (a strip such as a bar along the screen or a
    // font's row of glyphs fills a shelf well), but at most half its height:
    // a taller picture would leave the rest of its shelf, and of the page,
    // to little else.  And small: a large picture that may never show (a
    // help page, a backdrop of another language) stays apart, so its GPU
    // texture exists only once it is drawn.
    const long scale = resolutionScale > 0 ? resolutionScale : 1;
    return pixelsWide > 0 && pixelsHigh > 0 && pixelsWide <= kPageSide - 2 * kPagePadding &&
           pixelsHigh <= kPageSide / 2 - 2 * kPagePadding &&
           long{pixelsWide} * pixelsHigh <= kMaxPagedArea * scale * scale;
}

bool Texture::place(Texture* picture) {
    if (!page_state_ || !picture || picture == this || picture->page_ || picture->page_state_ ||
        picture->resolutionScale() != scale_ || !fitsInPage(picture->w_, picture->h_, scale_))
        return false;
    PageState& ps = *page_state_;
    const int sw = picture->w_ + 2 * kPagePadding, sh = picture->h_ + 2 * kPagePadding;
    int x = -1, y = -1;
    // A freed slot that takes it, the tightest first.
    std::size_t best = ps.freeSlots.size();
    for (std::size_t i = 0; i < ps.freeSlots.size(); ++i) {
        const PageState::Slot& f = ps.freeSlots[i];
        if (f.w >= sw && f.h >= sh &&
            (best == ps.freeSlots.size() || f.w * f.h < ps.freeSlots[best].w * ps.freeSlots[best].h))
            best = i;
    }
    if (best != ps.freeSlots.size()) {
        x = ps.freeSlots[best].x;
        y = ps.freeSlots[best].y;
        ps.freeSlots.erase(ps.freeSlots.begin() + static_cast<std::ptrdiff_t>(best));
    }
    if (x < 0) {
        // The lowest shelf with room that is high enough.
        PageState::Shelf* fit = nullptr;
        for (PageState::Shelf& s : ps.shelves)
            if (s.h >= sh && s.usedW + sw <= kPageSide && (!fit || s.h < fit->h)) fit = &s;
        if (fit) {
            x = fit->usedW;
            y = fit->y;
            fit->usedW += sw;
        }
    }
    if (x < 0) {
        const int top = ps.shelves.empty() ? 0 : ps.shelves.back().y + ps.shelves.back().h;
        if (top + sh > kPageSide) return false;
        ps.shelves.push_back(PageState::Shelf{top, sh, sw});
        x = 0;
        y = top;
    }
    picture->page_.reset(this);
    picture->pageX_ = x + kPagePadding;
    picture->pageY_ = y + kPagePadding;
    picture->inPageTexture = false;
    const int grownW = std::max(w_, x + sw), grownH = std::max(h_, y + sh);
    if (grownW != w_ || grownH != h_) {
        w_ = grownW;
        h_ = grownH;
        ++generation_;
    }
    ps.pictures.push_back(picture);
    ++ps.content;
    return true;
}

void Texture::copyWithEdgeRing(const std::uint8_t* rgba, int w, int h, std::uint8_t* dst, std::size_t dstRowBytes) {
    const int p = kPagePadding;
    for (int y = -p; y < h + p; ++y, dst += dstRowBytes) {
        const int sy = std::min(std::max(y, 0), h - 1);
        const std::uint8_t* srcRow = rgba + static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) * 4;
        std::uint8_t* out = dst;
        for (int x = -p; x < 0; ++x, out += 4) std::copy_n(srcRow, 4, out);
        out = std::copy_n(srcRow, static_cast<std::size_t>(w) * 4, out);
        for (int x = 0; x < p; ++x, out += 4) std::copy_n(srcRow + static_cast<std::size_t>(w - 1) * 4, 4, out);
    }
}

void Texture::composePage() const {
    PageState& ps = *page_state_;
    if (ps.composedAt == ps.content && rgba_.size() == static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 4)
        return;
    std::vector<std::uint8_t>(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 4, 0).swap(rgba_);
    const std::size_t row = static_cast<std::size_t>(w_) * 4;
    for (const Texture* t : ps.pictures) {
        // Each picture's pixels for the moment of its copy only.
        PixelBuffer scratch;
        const std::uint8_t* src = t->pixelsFor(scratch);
        if (!src) continue;  // a picture that does not decode stays clear
        copyWithEdgeRing(src, t->w_, t->h_,
                         &rgba_[static_cast<std::size_t>(t->pageY_ - kPagePadding) * row +
                                static_cast<std::size_t>(t->pageX_ - kPagePadding) * 4],
                         row);
    }
    ps.composedAt = ps.content;
}

Texture::~Texture() {
    if (backendHandle != 0 && releaseHook()) releaseHook()(backendHandle);
    if (page_state_) {
        auto& pages = pagesAlive();
        pages.erase(std::find(pages.begin(), pages.end(), this));
    }
    if (page_) {
        PageState& ps = *page_->page_state_;
        auto it = std::find(ps.pictures.begin(), ps.pictures.end(), this);
        if (it != ps.pictures.end()) ps.pictures.erase(it);
        ++ps.content;
        ps.freeSlots.push_back(PageState::Slot{pageX_ - kPagePadding, pageY_ - kPagePadding, w_ + 2 * kPagePadding,
                                               h_ + 2 * kPagePadding});
    }
}

void Texture::setReleaseHook(ReleaseHook hook) { releaseHook() = std::move(hook); }

float Texture::pixelsPerPoint() const { return static_cast<float>(scale_) * display::contentScaleFactor(); }

Size Texture::contentSize() const {
    const float f = pixelsPerPoint();
    return {static_cast<float>(w_) / f, static_cast<float>(h_) / f};
}

std::uint8_t Texture::alphaAt(int x, int yFromTop) const {
    if (x < 0 || yFromTop < 0 || x >= w_ || yFromTop >= h_) return 0;
    const std::size_t at = static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x);
    if (page_state_) {
        const std::vector<std::uint8_t>& px = pixels();
        return at * 4 + 3 < px.size() ? px[at * 4 + 3] : 0;
    }
    if (!rgba_.empty()) return at * 4 + 3 < rgba_.size() ? rgba_[at * 4 + 3] : 0;
    if (alpha_.empty()) {
        PixelBuffer px;
        if (!decodeFile(px, nullptr)) return 0;
        const std::size_t n = px.size() / 4;
        alpha_.resize(n);
        for (std::size_t i = 0; i < n; ++i) alpha_[i] = px.data()[i * 4 + 3];
    }
    return at < alpha_.size() ? alpha_[at] : 0;
}

}  // namespace eng
