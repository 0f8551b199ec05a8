#include "engine/resources/texture.h"

#include <stb_image.h>

#include <limits>

#include "engine/core/display.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {
namespace {

Texture::ReleaseHook& releaseHook() {
    static Texture::ReleaseHook hook;
    return hook;
}

// Larger pictures than this are not content of a phone game; refusing them
// keeps a corrupt header from asking for gigabytes.
constexpr int kMaxSide = 16384;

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
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp) || w <= 0 || h <= 0) {
        error = "not a PNG picture";
        return nullptr;
    }
    if (w > kMaxSide || h > kMaxSide) {
        error = std::to_string(w) + "x" + std::to_string(h) + " pixels is larger than " + std::to_string(kMaxSide);
        return nullptr;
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
    return rgba_[(static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) * 4 + 3];
}

}  // namespace eng
