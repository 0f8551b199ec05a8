#include "engine/render/gl/png_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/log.h"
#include "engine/resources/texture.h"

namespace eng {

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // stb reads the rows through a bare pointer, so a short buffer must stop here: 2x2 needs 16
    // bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log("screenshot: no image to write to %s", path.c_str());
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        log("screenshot: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

bool readPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    int n = 0;
    // The same bound as content pictures: a header is not trusted with gigabytes.
    if (!stbi_info(path.c_str(), &width, &height, &n) || width <= 0 || height <= 0 || width > Texture::kMaxSide ||
        height > Texture::kMaxSide || static_cast<long long>(width) * height > Texture::kMaxPixels)
        return false;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &n, 4);
    if (!data) return false;
    rgba.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace eng
