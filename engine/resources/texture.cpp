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

// Larger pictures than this are not content of a phone game; refusing them
// keeps a corrupt header from asking for gigabytes.
constexpr int kMaxSide = 16384;

bool g_decodeOnFirstUse = false;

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
    if (w > kMaxSide || h > kMaxSide) {
        error = std::to_string(w) + "x" + std::to_string(h) + " pixels is larger than " + std::to_string(kMaxSide);
        return nullptr;
    }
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

const std::vector<std::uint8_t>& Texture::pixels() const {
    if (!encoded_.empty()) decode();
    return rgba_;
}

bool Texture::init(int w, int h, std::vector<std::uint8_t> rgba, std::string name) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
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

Texture::~Texture() {
    if (backendHandle != 0 && releaseHook()) releaseHook()(backendHandle);
}

void Texture::setReleaseHook(ReleaseHook hook) { releaseHook() = std::move(hook); }

float Texture::pixelsPerPoint() const { return static_cast<float>(scale_) * display::contentScaleFactor(); }

Size Texture::contentSize() const {
    const float f = pixelsPerPoint();
    return {static_cast<float>(w_) / f, static_cast<float>(h_) / f};
}

std::uint8_t Texture::alphaAt(int x, int yFromTop) const {
    if (x < 0 || yFromTop < 0 || x >= w_ || yFromTop >= h_) return 0;
    if (pixels().empty()) return 0;
    return rgba_[(static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) * 4 + 3];
}

}  // namespace eng
