#include "app/session.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/platform/headless.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/director.h"

namespace pelvar {

int runNoDraw(const AppOptions& o, eng::Application& app) {
    std::string script;
    if (!o.script.empty()) {
        std::ifstream in(o.script, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "pelvar: cannot read the script %s\n", o.script.c_str());
            return eng::kExitNoPlatform;
        }
        script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Parsed before launching, so a bad script runs nothing.
        const eng::ScriptParseResult parsed = eng::parseHeadlessScript(script);
        if (!parsed.ok) {
            std::fprintf(stderr, "pelvar: %s: %s\n", o.script.c_str(), parsed.error.c_str());
            return eng::kExitNoPlatform;
        }
    }
    eng::HeadlessConfig hc;
    hc.windowPoints = eng::Size(float(o.widthPoints), float(o.heightPoints));
    hc.contentScaleFactor = o.scaleFactor;
    hc.maxFrames = std::uint64_t(o.frames);
    hc.draw = false;
    int rc = eng::kExitOk;
    {
        eng::HeadlessPlatform headless(hc);
        if (!headless.launch(app)) {
            rc = eng::kExitAppFailed;
        } else {
            if (!script.empty()) headless.runScript(script);
            eng::Director& d = eng::Director::instance();
            while (!d.isEnded() && headless.frameIndex() < hc.maxFrames) headless.stepFrame();
            // The benchmark scripts read the game time from this line.
            eng::log("headless: %llu frames, %.2f s of game time", static_cast<unsigned long long>(headless.frameIndex()),
                     double(headless.frameIndex()) * double(eng::HeadlessPlatform::kFrameSeconds));
        }
    }
    eng::Director::instance().reset();
    return rc;
}

}  // namespace pelvar
