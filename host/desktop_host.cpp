// The desktop host's start-up glue: what an Android app's GL surface and its
// renderer do for the library, for the Java host of host/java-desktop.  The
// natives belong to the desktop-only class com.zentravo.pelvar.DesktopHost;
// all of them but the two counters run on the host's rendering thread, which
// becomes the engine's main thread when it opens the game.  The host's other threads reach the
// game only through the five natives of natives.cpp, which hand their work
// to this thread.
//
// Two ways to run: offscreen (SDL's offscreen driver, fixed 1/60 s frames,
// one frame per nativeDrawFrame, touches between frames), or the SDL window
// (nativeRunWindow runs its own frame loop until the window closes).
#include <jni.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/platform/headless.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/storage/sqlite_settings_store.h"
#include "host/host_bridge.h"

namespace {

// What one run of the game holds; made by nativeOpen*, gone at nativeClose.
struct DesktopRun {
    std::unique_ptr<eng::OffscreenSdlPlatform> surface;  // offscreen only
    std::unique_ptr<eng::HeadlessPlatform> frames;       // offscreen only
    std::unique_ptr<HostAppDelegate> app;
    eng::RefPtr<eng::Node> ticker;
};
std::unique_ptr<DesktopRun> current;
// Engine updates run (a per-frame schedule, so it stops while the engine is
// paused) and frames drawn; read by the host from any thread.
std::atomic<long long> engineUpdates{0};
std::atomic<long long> framesDrawn{0};

std::string text(JNIEnv* env, jstring s) {
    if (!s) return "";
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

// Content root and settings store, shared by both ways to run.
bool setUp(JNIEnv* env, jstring content, jstring settings) {
    const std::string root = text(env, content);
    if (root.empty()) {
        eng::log("desktop host: no content folder given");
        return false;
    }
    eng::files::setContentRoot(root);
    std::string path = text(env, settings);
    if (path.empty()) path = eng::defaultSettingsPath();
    auto store = path.empty() ? nullptr : eng::openSqliteSettingsStore(path);
    if (!store) {
        eng::log("desktop host: the settings store %s cannot be opened", path.c_str());
        return false;
    }
    eng::SettingsStore::setShared(std::move(store));
    current = std::make_unique<DesktopRun>();
    current->app = std::make_unique<HostAppDelegate>();
    engineUpdates = 0;
    framesDrawn = 0;
    return true;
}

void countEngineUpdates() {
    current->ticker.reset(eng::Node::create());
    if (!current->ticker) return;
    eng::Director::instance().scheduler().schedule(
        current->ticker.get(), "desktop-host-updates", [](float) { ++engineUpdates; }, 0, false);
}

void tearDown() {
    // Scenes go while the GL context still exists; the store closes last.
    eng::Director::instance().reset();
    if (current) {
        current->ticker.reset();
        current->frames.reset();
        current->surface.reset();
        current->app.reset();
    }
    current.reset();
    eng::SettingsStore::setShared(nullptr);
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_zentravo_pelvar_DesktopHost_nativeOpenOffscreen(JNIEnv* env, jclass,
                                                                                     jstring content,
                                                                                     jstring settings, jint width,
                                                                                     jint height) {
    if (current || !setUp(env, content, settings)) return JNI_FALSE;
    eng::OffscreenConfig oc;
    oc.widthPoints = int(width);
    oc.heightPoints = int(height);
    current->surface = std::make_unique<eng::OffscreenSdlPlatform>(oc);
    if (!current->surface->open()) {
        eng::log("desktop host: %s", current->surface->error().c_str());
        tearDown();
        return JNI_FALSE;
    }
    eng::HeadlessConfig hc;
    hc.windowPoints = eng::Size(float(width), float(height));
    hc.maxFrames = 0;
    hc.renderer = current->surface->renderer();
    current->frames = std::make_unique<eng::HeadlessPlatform>(hc);
    // Launching makes this thread the main thread and draws the first frame.
    if (!current->frames->launch(*current->app)) {
        tearDown();
        return JNI_FALSE;
    }
    countEngineUpdates();
    framesDrawn = 1;
    return JNI_TRUE;
}

// One frame.  Work the host's other threads handed over runs first, so a
// resume gets through while the engine is paused.  False once the game has
// ended (or nothing is open).
JNIEXPORT jboolean JNICALL Java_com_zentravo_pelvar_DesktopHost_nativeDrawFrame(JNIEnv*, jclass) {
    if (!current || !current->frames) return JNI_FALSE;
    host::drainMainThreadQueue();
    if (eng::Director::instance().isEnded()) return JNI_FALSE;
    current->frames->stepFrame();
    ++framesDrawn;
    return eng::Director::instance().isEnded() ? JNI_FALSE : JNI_TRUE;
}

// A finger (action 0 down, 1 move, 2 up) at (x, y) points, origin lower left.
JNIEXPORT void JNICALL Java_com_zentravo_pelvar_DesktopHost_nativeTouch(JNIEnv*, jclass, jint action, jfloat x,
                                                                        jfloat y) {
    if (!current || !current->frames) return;
    const eng::Vec2 p{float(x), float(y)};
    if (action == 0) current->frames->touchDown(p);
    else if (action == 1) current->frames->touchMove(p);
    else if (action == 2) current->frames->touchUp(p);
}

JNIEXPORT void JNICALL Java_com_zentravo_pelvar_DesktopHost_nativeBackKey(JNIEnv*, jclass) {
    if (current && current->frames) current->frames->backKey();
}

JNIEXPORT jboolean JNICALL Java_com_zentravo_pelvar_DesktopHost_nativeSaveFrame(JNIEnv* env, jclass, jstring path) {
    return current && current->surface && current->surface->saveScreenshot(text(env, path)) ? JNI_TRUE : JNI_FALSE;
}

// The game in the SDL window until the window closes (or `frames` frames,
// when not 0); the process exit code (2 when no window can be opened: no
// display).
JNIEXPORT jint JNICALL Java_com_zentravo_pelvar_DesktopHost_nativeRunWindow(JNIEnv* env, jclass, jstring content,
                                                                            jstring settings, jint width,
                                                                            jint height, jlong frames) {
    if (current || !setUp(env, content, settings)) return eng::kExitAppFailed;
    eng::DesktopConfig dc;
    dc.widthPoints = int(width);
    dc.heightPoints = int(height);
    dc.maxFrames = frames > 0 ? std::uint64_t(frames) : 0;
    eng::DesktopSdlPlatform window(dc);
    const int rc = window.run(*current->app);
    if (rc == eng::kExitNoPlatform) eng::log("desktop host: cannot open a window: %s", window.error().c_str());
    tearDown();
    return rc;
}

JNIEXPORT void JNICALL Java_com_zentravo_pelvar_DesktopHost_nativeClose(JNIEnv*, jclass) {
    if (current) tearDown();
}

JNIEXPORT jlong JNICALL Java_com_zentravo_pelvar_DesktopHost_nativeEngineUpdates(JNIEnv*, jclass) {
    return jlong(engineUpdates.load());
}

JNIEXPORT jlong JNICALL Java_com_zentravo_pelvar_DesktopHost_nativeFramesDrawn(JNIEnv*, jclass) {
    return jlong(framesDrawn.load());
}

}  // extern "C"
