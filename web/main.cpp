// pelvar in a web page: the same game and engine as on the desktop, started
// by the browser platform (engine/platform/web_platform.cpp).
//
// Content sits under /content in the page's in-memory file system; the page
// fills it package by package (web/loader.js).  Settings live in the
// browser's localStorage.  The host calls (a coin pack's payment, the
// more-games page) go to the page's hook, window.pelvarHost (see web/README.md).
#include <emscripten.h>

#include <cstdlib>

#include "engine/core/files.h"
#include "engine/core/language.h"
#include "engine/core/log.h"
#include "engine/platform/web_audio.h"
#include "engine/platform/web_platform.h"
#include "engine/platform/web_store.h"
#include "engine/scene/director.h"
#include "game/selection/screen_flow.h"
#include "host/host_bridge.h"

// clang-format off
// Hands the call to the page's hook; false when the page installed none.
EM_JS(int, pelvar_web_host_call, (const char* name, int argument), {
    return PelvarWeb.hostCall(UTF8ToString(name), argument) ? 1 : 0;
});
// The browser's first preferred language ("en-GB" -> "en"), as a C string the caller frees.
EM_JS(char*, pelvar_web_language, (), {
    const s = PelvarWeb.browserLanguage();
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

namespace {

// Page messages the platform passes on (codes shared with loader.js).
enum HostEvent { kPayResult = 1 };

class WebAppDelegate : public HostAppDelegate {
public:
    bool applicationDidFinishLaunching() override {
        if (!HostAppDelegate::applicationDidFinishLaunching()) return false;
        // The bridge installed its JNI calls; the page has no Java VM.
        hostCalls().share = [](int pack) {
            if (!pelvar_web_host_call("share", pack)) eng::log("host: no page hook for share(%d)", pack);
        };
        hostCalls().moreGame = [] {
            if (!pelvar_web_host_call("moreGame", 0)) eng::log("host: no page hook for moreGame()");
        };
        return true;
    }
};

}  // namespace

int main() {
    eng::files::setContentRoot("/content");
    // The game's language when the player has chosen none, as the desktop
    // takes it from the system's locale.
    if (char* code = pelvar_web_language()) {
        eng::language::setPreferredLanguage(eng::language::languageOfLocale(code));
        std::free(code);
    }
    eng::installWebContentWaiter();
    eng::SettingsStore::setShared(eng::openWebSettingsStore("pelvar.settings"));
    eng::installWebAudio();

    eng::WebConfig config;
    config.beforeFrame = [] { host::drainMainThreadQueue(); };
    config.onPageEvent = [](int code, int value) {
        if (code == kPayResult) host::routePayResult(value);
    };
    WebAppDelegate app;
    eng::WebPlatform platform(config);
    const int rc = platform.run(app);
    eng::Director::instance().reset();
    return rc;
}
