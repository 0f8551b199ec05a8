// PNG out (stb_image_write) and in (stb_image) for screenshots and the
// golden-image comparisons.  Pixels are straight RGBA, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Writes the file (creating no folders); false with a log line on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
// Reads any PNG as RGBA; false when the file is missing or not a PNG.
bool readPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace eng
