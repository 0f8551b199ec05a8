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
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/gallery_app.h"
#include "app/options.h"
#include "app/session.h"
#include "engine/core/files.h"
#include "engine/core/language.h"
#include "engine/resources/texture.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/director.h"
#include "engine/storage/sqlite_settings_store.h"

#include <SDL.h>

#include "game/shell/app_delegate.h"
#include "game/shell/dev_entry.h"
#include "game/shell/stage_route.h"

namespace {

struct Launch {
    std::unique_ptr<eng::Application> app;
    // The exit code the app itself decides (an autoplayed stage), if any.
    std::function<int()> exitCode;
};

Launch makeApplication(const pelvar::AppOptions& o) {
    Launch l;
    if (!o.stage.empty()) {
        dev::StageEntryOptions so;
        dev::parseStageArgument(o.stage, so.big, so.small);
        so.autoplay = o.autoplay;
        so.route = o.route;
        so.tutorial = o.replayTutorial;
        if (so.autoplay && so.route.empty()) {
            std::string error;
            so.route = dev::solvedRoute(so.big, so.small, error);
            if (so.route.empty()) std::fprintf(stderr, "pelvar: %s\n", error.c_str());
        }
        auto app = std::make_unique<dev::StageEntryApp>(so);
        dev::StageEntryApp* raw = app.get();
        l.exitCode = [raw] { return raw->exitCode(); };
        l.app = std::move(app);
        return l;
    }
    if (o.scene == "gallery")
        l.app = std::make_unique<pelvar::GalleryApp>();
    else
        l.app = std::make_unique<AppDelegate>();
    return l;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The game's own content, not just any folder of that name.
bool isContentFolder(const std::string& dir) { return isFolder(dir + "/images") && isFolder(dir + "/fonts"); }

// The content the game plays from: the one named on the command line, else
// the one installed beside the executable (<dir>/content, or
// <prefix>/share/pelvar/content for <prefix>/bin/pelvar), else the source
// tree's it was built from.  "" when none is there.
std::string findContentRoot(const std::string& given) {
    if (!given.empty()) return given;
    std::vector<std::string> candidates;
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string dir(exe, std::size_t(n));
        dir = dir.substr(0, dir.find_last_of('/'));
        candidates.push_back(dir + "/content");
        candidates.push_back(dir + "/../share/pelvar/content");
    }
    candidates.push_back(PELVAR_SOURCE_CONTENT);
    for (const std::string& dir : candidates) {
        if (!isContentFolder(dir)) continue;
        char resolved[PATH_MAX];
        return ::realpath(dir.c_str(), resolved) ? std::string(resolved) : dir;
    }
    return "";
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

// The desktop's first preferred language (SDL reads the locale settings).
std::string desktopLanguage() {
    std::string code;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) code = eng::language::languageOfLocale(locales[0].language);
        SDL_free(locales);
    }
    return code;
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
#if defined(__GLIBC__)
    // Pictures are megabytes of pixels each.  glibc raises its threshold for
    // giving a block its own mapping each time such a block is freed, so
    // later pictures came out of the heap and stayed there once freed (peak
    // RSS 8 MB higher over a play).  A fixed threshold keeps every block of
    // half a megabyte or more a mapping of its own, returned when freed.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
    pelvar::AppOptions options;
    std::string error;
    if (!pelvar::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "pelvar: %s\n%s", error.c_str(), pelvar::usageText().c_str());
        return 2;
    }
    const std::string content = findContentRoot(options.contentRoot);
    if (options.help) {
        std::fputs(pelvar::usageText().c_str(), stdout);
        std::printf("content folder: %s\n", content.empty() ? "(none found)" : content.c_str());
        return 0;
    }
    if (content.empty()) {
        std::fprintf(stderr, "pelvar: no content folder beside the executable nor at %s; name one with --content DIR\n",
                     PELVAR_SOURCE_CONTENT);
        return 2;
    }
    if (!isFolder(content)) {
        std::fprintf(stderr, "pelvar: --content %s is not a folder\n", content.c_str());
        return 2;
    }
    // Pictures decode when first drawn: the first frame waits only for what
    // it shows, and a --no-draw run decodes nothing.
    eng::Texture::setDecodeOnFirstUse(true);
    eng::files::setContentRoot(content);
    eng::SessionRecord replay;
    if (!options.replayPath.empty() && !pelvar::loadReplay(options, replay, error)) {
        std::fprintf(stderr, "pelvar: %s\n", error.c_str());
        return 2;
    }
    // The GL driver loads on a worker thread while the settings open and the
    // app builds its first frame.
    if (options.headless && !options.noDraw) eng::SdlGlSurface::preloadOffscreen();
    SettingsSetup settings;
    if (!settings.open(options))
        std::fprintf(stderr, "pelvar: no settings store could be opened; progress is not kept\n");
    eng::language::setPreferredLanguage(!options.language.empty() ? options.language
                                        : options.headless      ? std::string()
                                                                : desktopLanguage());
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
