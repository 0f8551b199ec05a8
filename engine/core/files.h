// One content root for every relative path the game names ("images/...",
// "fonts/...", "sound/...").  Absolute paths are used as they stand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng::files {

void setContentRoot(const std::string& dir);
const std::string& contentRoot();

// The path a relative name resolves to.
std::string fullPath(const std::string& path);
bool exists(const std::string& path);
// Reads the whole file; false (and out left empty) when it cannot be read.
bool readAll(const std::string& path, std::vector<std::uint8_t>& out);
bool readText(const std::string& path, std::string& out);
// The folder part of a path, with its trailing slash ("" when there is none).
std::string directoryOf(const std::string& path);

}  // namespace eng::files
