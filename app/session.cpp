/*
 * Runs the game with no renderer and turns runs into session records and back. For a recording,
 * startRecording seeds the random generator and captures the starting state, and finishRecording
 * writes what the recorder gathered. For a replay, loadReplay puts the recorded start back into
 * the options and seeds the same generator, applyReplaySettings fills the settings store, and
 * runNoDraw can then feed the record to the headless platform. Seeding has to come before the game
 * draws random numbers, or the replay drifts from the recording.
 */
#include "app/session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/platform/headless.h"
#include "engine/render/gl/sdl_platforms.h"
#include "engine/scene/director.h"
#include "engine/storage/settings_rows.h"
#include "engine/storage/settings_store.h"

namespace pelvar {

// A script is read and parsed even when a record is given, but then only the record drives the
// frames. The two early returns come before the platform exists, so they skip the clean-up at the
// end.
int runNoDraw(const AppOptions& o, eng::Application& app, const eng::SessionRecord* replay) {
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
            eng::Director& d = eng::Director::instance();
            if (replay) {
                eng::replaySession(headless, *replay);
            } else {
                // An empty script file parses but queues nothing, and the loop then steps plain
                // frames. It stops at whichever comes first, the director's end or the frame
                // limit.
                if (!script.empty()) headless.runScript(script);
                while (!d.isEnded() && headless.frameIndex() < hc.maxFrames) headless.stepFrame();
            }
            // The benchmark scripts read the game time from this line.
            eng::log("headless: %llu frames, %.2f s of game time", static_cast<unsigned long long>(headless.frameIndex()),
                     double(headless.frameIndex()) * double(eng::HeadlessPlatform::kFrameSeconds));
        }
    }
    // The inner block has already destroyed the platform here. These two calls also run after a
    // failed launch, so the director is reset on that path too.
    eng::SessionRecorder::noteEnd();
    eng::Director::instance().reset();
    return rc;
}

bool loadReplay(AppOptions& o, eng::SessionRecord& record, std::string& error) {
    std::ifstream in(o.replayPath, std::ios::binary);
    if (!in) {
        error = "cannot read the session " + o.replayPath;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!eng::parseSessionRecord(text, record, error)) {
        error = o.replayPath + ": " + error;
        return false;
    }
    // The options are changed only once the record has parsed; both failures above leave them as
    // they were.
    o.widthPoints = int(record.windowPoints.width);
    o.heightPoints = int(record.windowPoints.height);
    o.scaleFactor = record.scaleFactor;
    o.stage.clear();
    o.scene.clear();
    o.replayTutorial = true;
    if (record.start == "gallery") {
        o.scene = "gallery";
    } else if (record.start.compare(0, 6, "stage ") == 0) {
        // Undoes the text startRecording builds. "stage 1-3" has 9 characters and gives stage
        // "1-3" with the tutorial; "stage 1-3 notutorial" is longer, so the stage is the same and
        // the tutorial is off.
        o.stage = record.start.substr(6, 3);
        o.replayTutorial = record.start.size() == 9;
    }
    srand48(record.seed);
    return true;
}

void applyReplaySettings(const eng::SessionRecord& record) {
    eng::SettingsStore* store = eng::SettingsStore::shared();
    if (!store) return;
    for (const eng::SessionSetting& s : record.settings) {
        // Text is kept away from atoi and stored as it stands. For a Bool any nonzero number means
        // true.
        const int v = s.type == eng::SessionSetting::Type::Text ? 0 : std::atoi(s.value.c_str());
        switch (s.type) {
            case eng::SessionSetting::Type::Integer: store->setInteger(s.key, v); break;
            case eng::SessionSetting::Type::Bool: store->setBool(s.key, v != 0); break;
            case eng::SessionSetting::Type::Text: store->setString(s.key, s.value); break;
        }
    }
    store->flush();
}

std::unique_ptr<eng::SessionRecorder> startRecording(const AppOptions& o, const std::string& settingsPath) {
    eng::SessionRecord r;
    r.windowPoints = eng::Size(float(o.widthPoints), float(o.heightPoints));
    r.scaleFactor = o.scaleFactor;
    // The process id keeps runs begun in the same second apart: id 1234 adds 80871424 by exclusive
    // or. The mask leaves 31 bits, so the seed is never negative.
    r.seed = long(std::time(nullptr) ^ (long(::getpid()) << 16)) & 0x7fffffffL;
    srand48(r.seed);
    if (o.scene == "gallery") r.start = "gallery";
    else if (!o.stage.empty()) r.start = "stage " + o.stage + (o.autoplay ? " notutorial" : "");
    std::vector<eng::SettingsRow> rows;
    // Unreadable settings don't stop the recording; it goes on with whatever rows hold, after the
    // message.
    if (!settingsPath.empty() && !eng::readSettingsRows(settingsPath, rows))
        std::fprintf(stderr, "pelvar: the settings in %s cannot be read for the record; it starts from none\n",
                     settingsPath.c_str());
    // The cast carries the number over unchanged, so both type enumerations must give the same
    // values to the same types.
    for (const eng::SettingsRow& row : rows)
        r.settings.push_back({static_cast<eng::SessionSetting::Type>(row.type), row.key, row.value});
    return std::make_unique<eng::SessionRecorder>(std::move(r));
}

bool finishRecording(const eng::SessionRecorder& recorder, const std::string& path) {
    const std::string text = eng::formatSessionRecord(recorder.finish());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffered text, so a late write error shows in the test below, which also
    // catches a failed open.
    out.close();
    if (!out) {
        std::fprintf(stderr, "pelvar: cannot write the session to %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace pelvar
