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

// --- picture sets ---------------------------------------------------------
//
// The high-resolution twin of "dir/name.ext" is "dir/name-hd.ext" (a
// language variant "name-en.ext" has "name-en-hd.ext").  A twin holds
// kHighResolutionScale pixels for every pixel of its 1x file; a sheet or
// font twin describes its own, doubled pixels and names its own texture.

constexpr int kHighResolutionScale = 2;

// "dir/name.ext" -> "dir/name-hd.ext".
std::string highResolutionName(const std::string& path);
// The 1x file of a twin ("dir/name-hd.ext" -> "dir/name.ext"); other names as they stand.
std::string oneXName(const std::string& path);
// kHighResolutionScale for a twin's name (its stem ends in "-hd"), else 1.
int resolutionScaleOf(const std::string& path);

// The file to load for a picture, sheet or font the game names: its twin
// when the display wants the high-resolution set (display::useHighResolution)
// and the twin exists, else the name as it stands.  A name that already is
// a twin stays as it is.  No log line either way: a missing twin is normal.
std::string resolveResource(const std::string& path);

}  // namespace eng::files
