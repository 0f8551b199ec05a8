#include "engine/core/files.h"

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

}  // namespace eng::files
