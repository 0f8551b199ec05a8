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
// The largest content file read (the biggest picture is well under 2 MB).
constexpr std::uint64_t kMaxFileBytes = 64ull << 20;

// Reads the whole file; false (and out left empty) when it cannot be read:
// missing, not a regular file (a directory, FIFO or device), larger than
// kMaxFileBytes, or a read error.  Callers log their one line.
bool readAll(const std::string& path, std::vector<std::uint8_t>& out);
bool readText(const std::string& path, std::string& out);
// The same for a file the user names (a script): the path is taken as it
// stands, relative to the working folder rather than to the content root.
bool readUserText(const std::string& path, std::string& out);
// A platform whose content arrives after start-up (the browser, which
// downloads it in parts) installs a waiter: a file that cannot be found is
// passed to it by its full path; it returns true once the file has arrived
// (the look-up is then tried once more) and false at once for a file that
// is not coming.  nullptr (the default) removes it.
using LateFileWaiter = bool (*)(const std::string& fullPath);
void setLateFileWaiter(LateFileWaiter waiter);

// The folder part of a path, with its trailing slash ("" when there is none).
std::string directoryOf(const std::string& path);

}  // namespace eng::files
