/*
 * Turns a tool's command line into an offscreen run that writes PNGs. parseArgs fills the ShotRun,
 * and run sets up content, settings and language before handing the app to the platform. While the
 * platform runs, two file-level pointers let saveNow and saveNowAs reach it from the app's own
 * code. A Driver started during the run gets its frames from the director's scheduler and sends
 * touches through the director's dispatcher.
 */
#include "shot_tool.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/language.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "scratch.h"

namespace shots {
namespace {
// Both point at objects that live only as long as a call of run, so they are null outside it and
// the save functions then return false.
eng::OffscreenSdlPlatform* g_platform = nullptr;
const ShotRun* g_run = nullptr;
}  // namespace

std::string ShotRun::suffix() const { return "-" + std::to_string(width) + "x" + std::to_string(height) + ".png"; }

bool parseArgs(int argc, char** argv, const char* tool, ShotRun& run) {
    run.tool = tool;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [WIDTHxHEIGHT]\n", tool);
        return false;
    }
    run.outDir = argv[1];
    // "960x" converts one number and is refused; "0x640" converts two but fails the range test.
    if (argc > 2 && (std::sscanf(argv[2], "%dx%d", &run.width, &run.height) != 2 || run.width <= 0 ||
                     run.height <= 0)) {
        std::fprintf(stderr, "%s: bad size %s\n", tool, argv[2]);
        return false;
    }
    // A folder that is not there yet is made, with its parents.
    std::error_code error;
    std::filesystem::create_directories(run.outDir, error);
    if (error || !std::filesystem::is_directory(run.outDir)) {
        std::fprintf(stderr, "%s: cannot make the folder %s: %s\n", tool, run.outDir.c_str(),
                     error ? error.message().c_str() : "a file of that name is in the way");
        return false;
    }
    return true;
}

int run(eng::Application& app, const ShotRun& r, const std::string& contentRoot, int frames,
        const std::vector<std::pair<int, std::string>>& at, const std::function<void()>& prepare) {
    eng::files::setContentRoot(contentRoot);
    testsupport::ScratchStore store;
    if (!store.ok()) return 2;
    // The system language the game sees, as on a phone set to it: the
    // screens of another language are photographed with
    // PELVAR_LANGUAGE=en.
    const char* language = std::getenv("PELVAR_LANGUAGE");
    eng::language::setPreferredLanguage(language ? language : "");
    if (prepare) prepare();

    eng::OffscreenConfig c;
    c.widthPoints = r.width;
    c.heightPoints = r.height;
    c.frames = static_cast<std::uint64_t>(frames);
    c.roomWidthPoints = r.roomWidth;
    c.roomHeightPoints = r.roomHeight;
    // With the default size, {30, "title"} becomes frame 30 and OUT_DIR/title-960x640.png.
    for (const auto& [frame, name] : at)
        c.screenshotsAt.emplace_back(static_cast<std::uint64_t>(frame), r.outDir + "/" + name + r.suffix());
    eng::OffscreenSdlPlatform platform(c);
    g_platform = &platform;
    g_run = &r;
    const int rc = platform.run(app);
    if (rc != 0) std::fprintf(stderr, "%s: %s (exit %d)\n", r.tool.c_str(), platform.error().c_str(), rc);
    g_platform = nullptr;
    g_run = nullptr;
    // Resets the director while the platform and the scratch store still exist; both are destroyed
    // on return.
    eng::Director::instance().reset();
    return rc;
}

bool saveNow(const std::string& name) {
    return g_platform && g_run && g_platform->saveScreenshot(g_run->outDir + "/" + name + g_run->suffix());
}

bool saveNowAs(const std::string& fileName) {
    return g_platform && g_run && g_platform->saveScreenshot(g_run->outDir + "/" + fileName);
}

// Defined here, where eng::Node is complete, because the header only forward-declares the type
// node_ holds.
Driver::~Driver() = default;

void Driver::start() {
    node_.reset(eng::Node::create());
    eng::Director::instance().scheduler().schedule(
        node_.get(), "shot-driver", [this](float) { step(); }, 0, false);
}

void Driver::press(const eng::Node* node) {
    if (!node) return;
    const eng::Size s = node->contentSize();
    pressAt(node->convertToWorldSpace({s.width / 2, s.height / 2}));
}

void Driver::pressAt(eng::Vec2 p) {
    held_ = p;
    eng::Director::instance().touchDispatcher().touchDown(0, held_);
    holding_ = true;
}

// A press made in onFrame(5) is lifted in step 6, which skips onFrame, so the next call is
// onFrame(7). Subclasses should not wait for the frame right after a press.
void Driver::step() {
    ++frame_;
    if (holding_) {
        eng::Director::instance().touchDispatcher().touchUp(0, held_);
        holding_ = false;
        return;
    }
    onFrame(frame_);
}

}  // namespace shots
