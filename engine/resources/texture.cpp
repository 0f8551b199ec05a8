#include "engine/resources/texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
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
    if (g_decodeOnFirstUse) {
        // A placeholder of the right size; decode() fills it on first use.
        Texture* t = createAutoreleased<Texture>();
        if (!t) {
            error = "cannot keep the picture";
            return nullptr;
        }
        t->w_ = w;
        t->h_ = h;
        t->encoded_ = std::move(bytes);
        t->setResolutionScale(files::resolutionScaleOf(path));
        t->file_ = path;
        t->name_ = files::oneXName(path);
        return t;
    }
    // Always four channels: grey, palette and RGB pictures are expanded, so
    // the renderer and hit tests see one layout.
    stbi_uc* px = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
    if (!px) {
        const char* why = stbi_failure_reason();
        error = std::string("cannot decode the picture (") + (why ? why : "unknown") + ")";
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(px);
    Texture* t = createWithRGBA(w, h, std::move(rgba), path);
    if (!t) {
        error = "cannot keep the decoded pixels";
        return nullptr;
    }
    t->setResolutionScale(files::resolutionScaleOf(path));
    t->file_ = path;
    t->name_ = files::oneXName(path);
    return t;
}

void Texture::setDecodeOnFirstUse(bool on) { g_decodeOnFirstUse = on; }

bool Texture::init() { return true; }

bool Texture::decode() const {
    std::vector<std::uint8_t> bytes;
    bytes.swap(encoded_);
    int w = 0, h = 0, comp = 0;
    stbi_uc* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp, 4);
    if (!px || w != w_ || h != h_) {
        const char* why = px ? "the size changed" : stbi_failure_reason();
        log("texture %s: cannot decode the picture (%s); it draws nothing", name_.c_str(), why ? why : "unknown");
        if (px) stbi_image_free(px);
        return false;
    }
    rgba_.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(px);
    return true;
}

const std::vector<std::uint8_t>& Texture::ownPixels() const {
    if (!encoded_.empty()) decode();
    return rgba_;
}

const std::vector<std::uint8_t>& Texture::pixels() const {
    if (page_state_) {
        copyPendingIntoPage();
        return rgba_;
    }
    if (page_ && inPage_) {
        // The page holds the only copy: hand out one cut from it (for tests
        // and tools; drawing and hit tests read the page itself).
        if (rgba_.empty()) {
            const auto& page = page_->pixels();
            const std::size_t row = static_cast<std::size_t>(w_) * 4, pageRow = static_cast<std::size_t>(page_->w_) * 4;
            rgba_.resize(row * static_cast<std::size_t>(h_));
            for (int y = 0; y < h_; ++y)
                std::copy_n(&page[static_cast<std::size_t>(pageY_ + y) * pageRow + static_cast<std::size_t>(pageX_) * 4],
                            row, &rgba_[static_cast<std::size_t>(y) * row]);
        }
        return rgba_;
    }
    return ownPixels();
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
    std::vector<Texture*> pending;  // placed, pixels not copied in yet
    int bufferW = 0, bufferH = 0;   // the size rgba_ was laid out for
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

bool Texture::fitsInPage(int pixelsWide, int pixelsHigh, int resolutionScale) {
    // Up to the page's width (a strip such as a bar along the screen or a
    // font's row of glyphs fills a shelf well), but at most half its height:
    // a taller picture would leave the rest of its shelf, and of the page,
    // to little else.  And small: a page decodes all its pictures when one
    // is first drawn, so a large picture that may never show (a help page,
    // a backdrop of another language) stays apart and costs nothing until
    // it does.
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
    w_ = std::max(w_, x + sw);
    h_ = std::max(h_, y + sh);
    ps.pending.push_back(picture);
    ++generation_;
    return true;
}

void Texture::copyPendingIntoPage() const {
    PageState& ps = *page_state_;
    if (ps.bufferW != w_ || ps.bufferH != h_) {
        // The page grew: lay the pictures already in at their places again.
        std::vector<std::uint8_t> grown(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 4, 0);
        const std::size_t oldRow = static_cast<std::size_t>(ps.bufferW) * 4;
        for (int y = 0; y < ps.bufferH; ++y)
            std::copy_n(&rgba_[static_cast<std::size_t>(y) * oldRow], oldRow,
                        &grown[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) * 4]);
        rgba_.swap(grown);
        ps.bufferW = w_;
        ps.bufferH = h_;
    }
    if (ps.pending.empty()) return;
    const int p = kPagePadding;
    for (Texture* t : ps.pending) {
        const std::vector<std::uint8_t>& src = t->ownPixels();
        if (!src.empty()) {
            // The picture and its ring of edge copies: row and column
            // indices clamp into the picture, as clamp-to-edge sampling does.
            for (int y = -p; y < t->h_ + p; ++y) {
                const int sy = std::min(std::max(y, 0), t->h_ - 1);
                const std::uint8_t* srcRow = &src[static_cast<std::size_t>(sy) * static_cast<std::size_t>(t->w_) * 4];
                std::uint8_t* dst = &rgba_[(static_cast<std::size_t>(t->pageY_ + y) * static_cast<std::size_t>(w_) +
                                            static_cast<std::size_t>(t->pageX_ - p)) * 4];
                for (int x = -p; x < t->w_ + p; ++x, dst += 4) {
                    const int sx = std::min(std::max(x, 0), t->w_ - 1);
                    std::copy_n(srcRow + static_cast<std::size_t>(sx) * 4, 4, dst);
                }
            }
        }
        // The page's copy is the picture's from now on.
        std::vector<std::uint8_t>().swap(t->rgba_);
        t->inPage_ = true;
    }
    ps.pending.clear();
}

Texture::~Texture() {
    if (backendHandle != 0 && releaseHook()) releaseHook()(backendHandle);
    if (page_state_) {
        auto& pages = pagesAlive();
        pages.erase(std::find(pages.begin(), pages.end(), this));
    }
    if (page_) {
        PageState& ps = *page_->page_state_;
        auto it = std::find(ps.pending.begin(), ps.pending.end(), this);
        if (it != ps.pending.end()) ps.pending.erase(it);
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
    if (page_ && inPage_) {
        const auto& page = page_->pixels();
        const std::size_t at = static_cast<std::size_t>(pageY_ + yFromTop) * static_cast<std::size_t>(page_->w_) +
                               static_cast<std::size_t>(pageX_ + x);
        return at * 4 + 3 < page.size() ? page[at * 4 + 3] : 0;
    }
    if (ownPixels().empty()) return 0;
    return rgba_[(static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) * 4 + 3];
}

}  // namespace eng
