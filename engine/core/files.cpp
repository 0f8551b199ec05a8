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
LateFileWaiter lateWaiter = nullptr;

bool statRegular(const std::string& full) {
    struct stat st {};
    return ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool readWhole(const std::string& full, std::string* text, std::vector<std::uint8_t>* bytes) {
    std::ifstream in(full, std::ios::binary);
    if (!in) return false;
    if (text) text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes) bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A miss is final unless a waiter says the file has just arrived.
bool arrivedLate(const std::string& full) { return lateWaiter && lateWaiter(full) && statRegular(full); }
}  // namespace

void setLateFileWaiter(LateFileWaiter waiter) { lateWaiter = waiter; }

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
    const std::string full = fullPath(path);
    return statRegular(full) || arrivedLate(full);
}

bool readAll(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    const std::string full = fullPath(path);
    if (readWhole(full, nullptr, &out)) return true;
    out.clear();
    return !statRegular(full) && arrivedLate(full) && readWhole(full, nullptr, &out);
}

bool readText(const std::string& path, std::string& out) {
    out.clear();
    const std::string full = fullPath(path);
    if (readWhole(full, &out, nullptr)) return true;
    out.clear();
    return !statRegular(full) && arrivedLate(full) && readWhole(full, &out, nullptr);
}

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace eng::files
