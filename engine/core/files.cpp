#include "engine/core/files.h"

#include "engine/core/display.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace eng::files {
namespace {
std::string& root() {
    static std::string r;
    return r;
}
}  // namespace

void setContentRoot(const std::string& dir) {
    root() = dir;
    if (!root().empty() && root().back() != '/') root().push_back('/');
}

const std::string& contentRoot() { return root(); }

std::string fullPath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    return root() + path;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(fullPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool readAll(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    std::ifstream in(fullPath(path), std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool readText(const std::string& path, std::string& out) {
    out.clear();
    std::ifstream in(fullPath(path), std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {
constexpr const char kHighResolutionSuffix[] = "-hd";

// Where the extension starts (path.size() when there is none).
std::size_t extensionAt(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return dot == std::string::npos || dot <= nameStart ? path.size() : dot;
}
}  // namespace

std::string highResolutionName(const std::string& path) {
    const std::size_t ext = extensionAt(path);
    return path.substr(0, ext) + kHighResolutionSuffix + path.substr(ext);
}

int resolutionScaleOf(const std::string& path) {
    const std::size_t ext = extensionAt(path);
    const std::size_t n = sizeof kHighResolutionSuffix - 1;
    return ext >= n && path.compare(ext - n, n, kHighResolutionSuffix) == 0 ? kHighResolutionScale : 1;
}

std::string oneXName(const std::string& path) {
    if (resolutionScaleOf(path) == 1) return path;
    const std::size_t ext = extensionAt(path);
    const std::size_t n = sizeof kHighResolutionSuffix - 1;
    return path.substr(0, ext - n) + path.substr(ext);
}

std::string resolveResource(const std::string& path) {
    if (path.empty() || !display::useHighResolution() || resolutionScaleOf(path) != 1) return path;
    std::string twin = highResolutionName(path);
    return exists(twin) ? twin : path;
}

}  // namespace eng::files
