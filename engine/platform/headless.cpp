// Headless platform: fixed 1/60 s frames, scripted input, no window.
// Dependencies: the engine only.  See headless.h for the script language.
#include "engine/platform/headless.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/headless_session.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"

namespace eng {

namespace {

// The same blanks the word split below skips (isspace in the C locale):
// a line of only \v or \f is a blank line, not an empty command.
constexpr const char* kBlanks = " \t\r\n\v\f";

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(kBlanks);
    // Both ends are included, hence the + 1: two blanks, "tap 1 2" and a \r give b = 2, e = 8 and
    // a length of 7.
    return s.substr(b, e - b + 1);
}

// The whole word must be a number: "12px" stops at the p and fails, and "inf", "nan" or an
// overflowing "1e99" fail the isfinite test. out is written only on success.
bool parseFloat(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(word.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string lineError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

ScriptParseResult parseHeadlessScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Reads lineNo by reference, so the error names the line being parsed. Dropping the commands
    // gathered so far means a failed result never carries half a script.
    auto fail = [&](const std::string& what) {
        result.ok = false;
        result.errorLine = lineNo;
        result.error = lineError(lineNo, what);
        result.commands.clear();
        return result;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // A '#' starts a comment, on a line of its own or after a command.
        std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        const std::string& cmd = w[0];
        ScriptCommand c;
        c.line = lineNo;
        if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
            if (w.size() != 3) return fail("'" + cmd + "' takes X and Y");
            if (!parseFloat(w[1], c.point.x) || !parseFloat(w[2], c.point.y))
                return fail("bad coordinates in '" + line + "'");
            c.kind = cmd == "down" ? ScriptCommand::Kind::Down
                     : cmd == "move" ? ScriptCommand::Kind::Move
                     : cmd == "up"   ? ScriptCommand::Kind::Up
                                     : ScriptCommand::Kind::Tap;
        } else if (cmd == "back") {
            if (w.size() != 1) return fail("'back' takes no arguments");
            c.kind = ScriptCommand::Kind::Back;
        } else if (cmd == "resize") {
            if (w.size() != 3) return fail("'resize' takes a width and a height");
            if (!parseFloat(w[1], c.point.x) || !parseFloat(w[2], c.point.y) || !(c.point.x >= 1) ||
                !(c.point.y >= 1) || c.point.x > 16384 || c.point.y > 16384)
                return fail("bad window size in '" + line + "'");
            c.kind = ScriptCommand::Kind::Resize;
        } else if (cmd == "wait") {
            if (w.size() != 2) return fail("'wait' takes a frame count or seconds (e.g. 1.5s)");
            c.kind = ScriptCommand::Kind::Wait;
            std::string arg = w[1];
            // The size test sends a lone "s" to the frame count branch, which refuses it.
            if (arg.size() > 1 && arg.back() == 's') {
                float seconds = 0;
                if (!parseFloat(arg.substr(0, arg.size() - 1), seconds) || seconds < 0 || seconds > 1e6f)
                    return fail("bad seconds '" + arg + "'");
                // Rounded to the nearest frame at 60 a second: 1.5s gives 90, 0.01s gives 1 (from
                // 0.6) and 0.005s gives 0 (from 0.3).
                c.frames = static_cast<std::uint64_t>(std::llround(static_cast<double>(seconds) * 60.0));
            } else {
                // Digits only, so signs and fractions fail here; nine digits at most keep stoull
                // from throwing on overflow.
                if (arg.find_first_not_of("0123456789") != std::string::npos || arg.size() > 9)
                    return fail("bad frame count '" + arg + "'");
                c.frames = std::stoull(arg);
            }
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        result.commands.push_back(c);
    }
    // Reached only when no line failed; an empty or comment-only script is valid and has no
    // commands.
    result.ok = true;
    return result;
}

HeadlessPlatform::HeadlessPlatform(HeadlessConfig config) : config_(config) {
    renderer_ = !config_.draw ? nullptr : config_.renderer ? config_.renderer : &recorder_;
}

HeadlessPlatform::~HeadlessPlatform() {
    Director& d = Director::instance();
    if (renderer_ && d.renderer() == renderer_) d.setRenderer(nullptr);
}

bool HeadlessPlatform::launch(Application& app) {
    Director& d = Director::instance();
    // Size, scale and renderer go in before the app's callback, so that whatever it builds there
    // already sees them.
    d.setWinSize(config_.windowPoints);
    d.setContentScaleFactor(config_.contentScaleFactor);
    d.setRenderer(renderer_);
    app_ = &app;
    if (!app.applicationDidFinishLaunching()) {
        log("headless: the application refused to start");
        // Back to null, so enterBackground and enterForeground do nothing for an app that never
        // started.
        app_ = nullptr;
        return false;
    }
    stepFrame();
    return true;
}

int HeadlessPlatform::run(Application& app) {
    if (!launch(app)) return 1;
    // launch has already run one frame and it counts toward maxFrames: with 600 the loop adds at
    // most 599, with 1 it adds none.
    Director& d = Director::instance();
    while (!d.isEnded() && (config_.maxFrames == 0 || frame_ < config_.maxFrames)) stepFrame();
    return 0;
}

void HeadlessPlatform::stepFrame() {
    Director& d = Director::instance();
    if (d.isEnded()) return;
    d.mainLoop(kFrameSeconds);
    // No swap ends the frame here: hand it to the driver ourselves.
    if (renderer_) renderer_->finishFrame();
    const std::uint64_t index = frame_++;
    if (onFrameEnd_) onFrameEnd_(index);
}

void HeadlessPlatform::stepFrames(std::uint64_t n) {
    for (std::uint64_t i = 0; i < n && !Director::instance().isEnded(); ++i) stepFrame();
}

void HeadlessPlatform::stepSeconds(float seconds) {
    if (seconds <= 0) return;
    stepFrames(static_cast<std::uint64_t>(std::llround(static_cast<double>(seconds) * 60.0)));
}

void HeadlessPlatform::touchDown(Vec2 p) {
    fingerDown_ = true;
    Director::instance().touchDispatcher().touchDown(0, Director::instance().pointFromPlatform(p));
}

void HeadlessPlatform::touchMove(Vec2 p) {
    if (!fingerDown_) return;
    Director::instance().touchDispatcher().touchMove(0, Director::instance().pointFromPlatform(p));
}

void HeadlessPlatform::touchUp(Vec2 p) {
    if (!fingerDown_) return;
    fingerDown_ = false;
    Director::instance().touchDispatcher().touchUp(0, Director::instance().pointFromPlatform(p));
}

void HeadlessPlatform::tap(Vec2 p) {
    touchDown(p);
    // The frame between lets the scene run once with the finger held. If the director has ended no
    // frame runs, but the up still goes out and the flag is cleared.
    stepFrame();
    touchUp(p);
}

void HeadlessPlatform::backKey() { Director::instance().keypadDispatcher().backClicked(); }

void HeadlessPlatform::resize(Size points) {
    // Kept in the config as well, because windowSizeInPoints() answers from there.
    config_.windowPoints = points;
    Director::instance().resize(points, config_.contentScaleFactor);
}

void HeadlessPlatform::enterBackground() {
    SessionRecorder::noteBackground();
    if (app_) app_->applicationDidEnterBackground();
}

void HeadlessPlatform::enterForeground() {
    SessionRecorder::noteForeground();
    if (app_) app_->applicationWillEnterForeground();
}

bool HeadlessPlatform::runScript(const std::string& text, std::string* error) {
    ScriptParseResult parsed = parseHeadlessScript(text);
    if (!parsed.ok) {
        log("headless script: %s", parsed.error.c_str());
        if (error) *error = parsed.error;
        return false;
    }
    Director& d = Director::instance();
    for (const ScriptCommand& c : parsed.commands) {
        // Asked before each command, so one that ends the director stops the rest; the script
        // still counts as run and returns true.
        if (d.isEnded()) break;
        switch (c.kind) {
            case ScriptCommand::Kind::Down: touchDown(c.point); break;
            case ScriptCommand::Kind::Move: touchMove(c.point); break;
            case ScriptCommand::Kind::Up: touchUp(c.point); break;
            case ScriptCommand::Kind::Tap: tap(c.point); break;
            case ScriptCommand::Kind::Back: backKey(); break;
            case ScriptCommand::Kind::Wait: stepFrames(c.frames); break;
            case ScriptCommand::Kind::Resize: resize(Size(c.point.x, c.point.y)); break;
        }
    }
    return true;
}

bool HeadlessPlatform::runScriptFile(const std::string& path, std::string* error) {
    std::string text;
    if (!files::readUserText(path, text)) {
        std::string e = "cannot read script " + path;
        log("headless script: %s", e.c_str());
        if (error) *error = e;
        return false;
    }
    return runScript(text, error);
}

}  // namespace eng
