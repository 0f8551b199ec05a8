// pelvar: the game on a desktop window, or headless with real pixels.
//
//   pelvar                                  the title screen in a 960×640 window
//   pelvar --size 1280x800 --scale-factor 2
//   pelvar --headless --frames 120 --screenshot out.png [--script FILE]
//   pelvar --gallery                        the engine gallery
//   pelvar --stage 1-3 [--autoplay [--route "4 2 8"]]
//
// The command line is a table in options.cpp; the application object the
// platform starts comes from makeApplication().
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/gallery_app.h"
#include "app/options.h"
#include "app/session.h"
#include "engine/core/files.h"
#include "engine/resources/texture.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/director.h"
#include "engine/storage/sqlite_settings_store.h"

#if PELVAR_WITH_GAME
#include "game/shell/app_delegate.h"
#include "app/stage_route.h"
#include "game/shell/dev_entry.h"
#endif

namespace {

struct Launch {
    std::unique_ptr<eng::Application> app;
    // The exit code the app itself decides (an autoplayed stage), if any.
    std::function<int()> exitCode;
};

Launch makeApplication(const pelvar::AppOptions& o) {
    Launch l;
#if PELVAR_WITH_GAME
    if (!o.stage.empty()) {
        dev::StageEntryOptions so;
        dev::parseStageArgument(o.stage, so.big, so.small);
        so.autoplay = o.autoplay;
        so.route = o.route;
        so.tutorial = o.replayTutorial;
        if (so.autoplay && so.route.empty()) {
            std::string error;
            so.route = pelvar::solvedRoute(so.big, so.small, error);
            if (so.route.empty()) std::fprintf(stderr, "pelvar: %s\n", error.c_str());
        }
        auto app = std::make_unique<dev::StageEntryApp>(so);
        dev::StageEntryApp* raw = app.get();
        l.exitCode = [raw] { return raw->exitCode(); };
        l.app = std::move(app);
        return l;
    }
    if (o.scene != "gallery") {
        l.app = std::make_unique<AppDelegate>();
        return l;
    }
#endif
    l.app = std::make_unique<pelvar::GalleryApp>();
    return l;
}

// Saved data: the given file, else the player's own store on the desktop
// and a fresh one for a headless run (so that runs repeat exactly).
class SettingsSetup {
public:
    bool open(const pelvar::AppOptions& o) {
        std::string path = o.settingsPath;
        if (path.empty() && o.headless) {
            char tmpl[] = "/tmp/pelvar-headless-XXXXXX";
            if (const char* dir = mkdtemp(tmpl)) {
                tempDir_ = dir;
                path = tempDir_ + "/settings.db";
            }
        }
        if (path.empty()) path = eng::defaultSettingsPath();
        if (path.empty()) return false;
        path_ = path;
        auto store = eng::openSqliteSettingsStore(path);
        if (!store) return false;
        eng::SettingsStore::setShared(std::move(store));
        return true;
    }
    ~SettingsSetup() {
        eng::SettingsStore::setShared(nullptr);  // closes (and commits) the store
        if (!tempDir_.empty()) {
            for (const char* f : {"/settings.db", "/settings.db-wal", "/settings.db-shm"})
                std::remove((tempDir_ + f).c_str());
            ::rmdir(tempDir_.c_str());
        }
    }

    const std::string& path() const { return path_; }

private:
    std::string tempDir_;
    std::string path_;
};

int runHeadless(const pelvar::AppOptions& o, eng::Application& app, const eng::SessionRecord* replay) {
    eng::OffscreenConfig c;
    c.widthPoints = o.widthPoints;
    c.heightPoints = o.heightPoints;
    c.scaleFactor = o.scaleFactor;
    c.frames = static_cast<std::uint64_t>(o.frames);
    c.scriptFile = o.script;
    c.screenshot = o.screenshot;
    for (const auto& [frame, path] : o.screenshotsAt) c.screenshotsAt.emplace_back(frame, path);
    if (replay) c.driver = [replay](eng::HeadlessPlatform& p) { eng::replaySession(p, *replay); };
    eng::OffscreenSdlPlatform platform(c);
    const int rc = platform.run(app);
    if (rc == eng::kExitNoPlatform || rc == eng::kExitOutputFailed)
        std::fprintf(stderr, "pelvar: %s\n", platform.error().c_str());
    if (rc == eng::kExitAppFailed) std::fprintf(stderr, "pelvar: the application did not start\n");
    eng::SessionRecorder::noteEnd();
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
    c.fixedStep = !o.recordPath.empty();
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
    eng::SessionRecorder::noteEnd();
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
#if !PELVAR_WITH_GAME
    if (!options.stage.empty()) {
        std::fprintf(stderr, "pelvar: --stage needs the game, which this build leaves out\n");
        return 2;
    }
#endif
    // Pictures decode when first drawn: the first frame waits only for what
    // it shows, and a --no-draw run decodes nothing.
    eng::Texture::setDecodeOnFirstUse(true);
    eng::files::setContentRoot(options.contentRoot.empty() ? PELVAR_DEFAULT_CONTENT : options.contentRoot);
    eng::SessionRecord replay;
    if (!options.replayPath.empty() && !pelvar::loadReplay(options, replay, error)) {
        std::fprintf(stderr, "pelvar: %s\n", error.c_str());
        return 2;
    }
    SettingsSetup settings;
    if (!settings.open(options))
        std::fprintf(stderr, "pelvar: no settings store could be opened; progress is not kept\n");
    if (!options.replayPath.empty()) pelvar::applyReplaySettings(replay);
    std::unique_ptr<eng::SessionRecorder> recorder;
    if (!options.recordPath.empty()) recorder = pelvar::startRecording(options, settings.path());
    Launch launch = makeApplication(options);
    const eng::SessionRecord* replaying = options.replayPath.empty() ? nullptr : &replay;
    int rc = options.noDraw     ? pelvar::runNoDraw(options, *launch.app, replaying)
             : options.headless ? runHeadless(options, *launch.app, replaying)
                                : runDesktop(options, *launch.app);
    if (recorder && !pelvar::finishRecording(*recorder, options.recordPath) && rc == 0) rc = eng::kExitOutputFailed;
    if (rc == eng::kExitAppFailed && options.noDraw) std::fprintf(stderr, "pelvar: the application did not start\n");
    if (rc == 0 && launch.exitCode) rc = launch.exitCode();
    return rc;
}
