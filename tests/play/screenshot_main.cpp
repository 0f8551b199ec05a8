// play_screenshot B-S WxH out.png [frames] [route]: draws a play of a stage
// with the GL ES renderer offscreen and writes the last frame as PNG, to
// look at the play at real window sizes.  With a route the autoplayer plays
// it meanwhile, and the exit code is the autoplayer's (0 for a win).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/files.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/director.h"
#include "game/shell/dev_entry.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: play_screenshot B-S WxH out.png [frames] [route]\n");
        return 2;
    }
    dev::StageEntryOptions options;
    if (!dev::parseStageArgument(argv[1], options.big, options.small)) {
        std::fprintf(stderr, "play_screenshot: bad stage %s\n", argv[1]);
        return 2;
    }
    int w = 0, h = 0;
    if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
        std::fprintf(stderr, "play_screenshot: bad size %s\n", argv[2]);
        return 2;
    }
    if (argc > 5) {
        std::string error;
        if (!dev::parseRoute(argv[5], options.route, error)) {
            std::fprintf(stderr, "play_screenshot: %s\n", error.c_str());
            return 2;
        }
        options.autoplay = true;
    }
    eng::files::setContentRoot(PELVAR_CONTENT);
    eng::OffscreenConfig config;
    config.widthPoints = w;
    config.heightPoints = h;
    config.frames = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 240;
    config.screenshot = argv[3];
    dev::StageEntryApp app(options);
    eng::OffscreenSdlPlatform platform(config);
    const int rc = platform.run(app);
    if (rc != 0) std::fprintf(stderr, "play_screenshot: %s\n", platform.error().c_str());
    eng::Director::instance().reset();
    if (rc == 0 && options.autoplay) return app.exitCode();
    return rc;
}
