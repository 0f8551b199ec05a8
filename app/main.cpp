// pelvar: the game on a desktop window, or headless with real pixels.
//
//   pelvar                                  a 960×640 window
//   pelvar --size 1280x800 --scale-factor 2
//   pelvar --headless --frames 120 --screenshot out.png [--script FILE]
//
// The command line is a table in options.cpp; the application object the
// platform starts comes from makeApplication().
#include <cstdio>
#include <memory>

#include "app/gallery_app.h"
#include "app/options.h"
#include "engine/core/files.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/director.h"

namespace {

std::unique_ptr<eng::Application> makeApplication(const pelvar::AppOptions& o) {
    // The gallery is the only scene until the game's title screen exists.
    (void)o;
    return std::make_unique<pelvar::GalleryApp>();
}

int runHeadless(const pelvar::AppOptions& o, eng::Application& app) {
    eng::OffscreenConfig c;
    c.widthPoints = o.widthPoints;
    c.heightPoints = o.heightPoints;
    c.scaleFactor = o.scaleFactor;
    c.frames = static_cast<std::uint64_t>(o.frames);
    c.scriptFile = o.script;
    c.screenshot = o.screenshot;
    for (const auto& [frame, path] : o.screenshotsAt) c.screenshotsAt.emplace_back(frame, path);
    eng::OffscreenSdlPlatform platform(c);
    const int rc = platform.run(app);
    if (rc == eng::kExitNoPlatform || rc == eng::kExitOutputFailed)
        std::fprintf(stderr, "pelvar: %s\n", platform.error().c_str());
    if (rc == eng::kExitAppFailed) std::fprintf(stderr, "pelvar: the application did not start\n");
    // Scenes go while the GL context still exists.
    eng::Director::instance().reset();
    return rc;
}

int runDesktop(const pelvar::AppOptions& o, eng::Application& app) {
    eng::DesktopConfig c;
    c.widthPoints = o.widthPoints;
    c.heightPoints = o.heightPoints;
    c.scaleFactor = o.scaleFactor;
    c.maxFrames = static_cast<std::uint64_t>(o.frames);
    eng::DesktopSdlPlatform platform(c);
    const int rc = platform.run(app);
    if (rc == eng::kExitNoPlatform) {
        std::fprintf(stderr,
                     "pelvar: cannot open a window: %s\n"
                     "pelvar: no display here? Run headless instead, e.g.\n"
                     "  pelvar --headless --frames 120 --screenshot pelvar.png\n",
                     platform.error().c_str());
    }
    if (rc == eng::kExitAppFailed) std::fprintf(stderr, "pelvar: the application did not start\n");
    eng::Director::instance().reset();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    pelvar::AppOptions options;
    std::string error;
    if (!pelvar::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "pelvar: %s\n%s", error.c_str(), pelvar::usageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(pelvar::usageText().c_str(), stdout);
        return 0;
    }
    eng::files::setContentRoot(options.contentRoot.empty() ? PELVAR_DEFAULT_CONTENT : options.contentRoot);
    std::unique_ptr<eng::Application> app = makeApplication(options);
    return options.headless ? runHeadless(options, *app) : runDesktop(options, *app);
}
