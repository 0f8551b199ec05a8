// A temporary content folder for the resource tests: PNGs and property
// lists are written into it by code, the caches are emptied around each
// test, and every log line is captured.
#pragma once

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/display.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/resources/sprite_frame.h"

namespace restest {

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/pelvar-resources-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        eng::files::setContentRoot(dir_);
        eng::display::setContentScaleFactor(1);
        clearCaches();
    }

    void TearDown() override {
        clearCaches();
        eng::display::setContentScaleFactor(1);
        eng::files::setContentRoot("");
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    static void clearCaches() {
        eng::SpriteFrameCache::instance().removeAll();
        eng::AnimationCache::instance().removeAll();
        eng::TextureCache::instance().removeAllTextures();
        eng::AutoreleasePool::instance().drain();
    }

    std::string path(const std::string& rel) const { return dir_ + "/" + rel; }

    void writeFile(const std::string& rel, const std::string& bytes) const {
        const std::string p = path(rel);
        const auto slash = p.rfind('/');
        std::string cmd = "mkdir -p '" + p.substr(0, slash) + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr) << p;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    // A w × h picture with `channels` channels whose pixel (x, y) encodes
    // its own position, so a test can tell which pixels a frame covers.
    void writePng(const std::string& rel, int w, int h, int channels = 4) const {
        std::vector<unsigned char> px(static_cast<std::size_t>(w * h * channels));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c)
                    px[static_cast<std::size_t>((y * w + x) * channels + c)] =
                        static_cast<unsigned char>(c == 3 ? 200 : (x * 3 + y * 5 + c * 7) & 0xff);
        writeFile(rel, "");  // creates the folder
        ASSERT_NE(stbi_write_png(path(rel).c_str(), w, h, channels, px.data(), w * channels), 0);
    }

    // True when some captured line holds every one of the words.
    bool logged(std::initializer_list<std::string> words) const {
        for (const eng::LogLine& l : log_.lines()) {
            bool all = true;
            for (const std::string& w : words) all = all && l.message.find(w) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    std::string dir_;
    eng::LogCapture log_;
};

}  // namespace restest
