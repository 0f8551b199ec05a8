#include "engine/core/files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng::files {
namespace {
std::string& root() {
    static std::string r;
    return r;
}

// Reads a regular file of at most kMaxFileBytes into out.  A directory, a
// FIFO, a device (/dev/zero) or a socket is refused before a byte is read:
// opened without blocking (a FIFO without a writer would hang the open) and
// checked with fstat on the descriptor itself, so nothing can be swapped in
// between the check and the read.
template <typename Buffer>
bool readRegular(const std::string& full, Buffer& out) {
    out.clear();
    if (full.empty()) return false;
    int fd = -1;
    do {
        fd = ::open(full.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              static_cast<std::uint64_t>(st.st_size) <= kMaxFileBytes;
    if (ok) {
        // The size is a hint: a file that grows or shrinks while it is read
        // is read to its end, still within the limit.
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t have = 0;
        for (;;) {
            if (have == out.size()) {
                if (out.size() >= kMaxFileBytes) {
                    // One byte more than allowed means the file is too large.
                    char probe;
                    ssize_t n = ::read(fd, &probe, 1);
                    if (n < 0 && errno == EINTR) continue;
                    ok = n == 0;
                    break;
                }
                out.resize(std::min<std::size_t>(kMaxFileBytes, out.size() + 65536));
            }
            ssize_t n = ::read(fd, &out[have], out.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            have += static_cast<std::size_t>(n);
        }
        out.resize(have);
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

LateFileWaiter lateWaiter = nullptr;

bool statRegular(const std::string& full) {
    struct stat st {};
    return ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A miss is final unless a waiter says the file has just arrived.
bool arrivedLate(const std::string& full) { return lateWaiter && lateWaiter(full) && statRegular(full); }

template <typename Buffer>
bool readContent(const std::string& path, Buffer& out) {
    const std::string full = fullPath(path);
    if (readRegular(full, out)) return true;
    return !statRegular(full) && arrivedLate(full) && readRegular(full, out);
}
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

bool readAll(const std::string& path, std::vector<std::uint8_t>& out) { return readContent(path, out); }

bool readText(const std::string& path, std::string& out) { return readContent(path, out); }

bool readUserText(const std::string& path, std::string& out) { return readRegular(path, out); }

std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace eng::files
