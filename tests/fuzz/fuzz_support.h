// Shared pieces of the fuzz targets: a scratch content folder in memory
// (removed at exit), files written into it, pictures the readers need
// beside their description, and a silent log.
#pragma once

#include <dirent.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace fuzzsupport {

inline const std::string& scratchDir() {
    static const std::string dir = [] {
        // scripts/fuzz.sh names a folder it removes at the end, even after
        // a crash ends a target before its own clean-up.
        const char* given = std::getenv("PELVAR_FUZZ_SCRATCH");
        const char* shm = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(given && *given ? given : shm) + "/pelvar-fuzz-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) std::abort();
        std::string made = buf.data();
        static std::string toRemove;
        toRemove = made;
        std::atexit([] { std::system(("rm -rf '" + toRemove + "'").c_str()); });
        return made;
    }();
    return dir;
}

inline std::string scratchPath(const std::string& rel) { return scratchDir() + "/" + rel; }

inline void writeFile(const std::string& rel, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(scratchPath(rel).c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// Removes every scratch file whose name starts with `prefix`.
inline void removeScratchFiles(const std::string& prefix) {
    DIR* d = ::opendir(scratchDir().c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0) ::unlink(scratchPath(name).c_str());
    }
    ::closedir(d);
}

// A w x h RGBA picture with some pattern, as a PNG file.
inline void writePng(const std::string& rel, int w, int h) {
    std::vector<unsigned char> px(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(i * 7 + (i >> 8));
    if (!stbi_write_png(scratchPath(rel).c_str(), w, h, 4, px.data(), w * 4)) std::abort();
}

// The scratch folder as the content root, and no log output (the readers
// log every refused file; the fuzzer would spend its time printing).
inline void setUp() {
    eng::files::setContentRoot(scratchDir());
    eng::setLogSink([](const eng::LogLine&) {});
}

// Counts the log lines while alive, for targets that check the one-line rule.
class LogCounter {
public:
    LogCounter() {
        previous_ = eng::setLogSink([this](const eng::LogLine&) { ++lines; });
    }
    ~LogCounter() { eng::setLogSink(previous_); }
    int lines = 0;

private:
    eng::LogSink previous_;
};

}  // namespace fuzzsupport
