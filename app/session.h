// Headless runs without the offscreen GL platform: the fast no-draw mode,
// and (through it or through the offscreen renderer) the replay of a
// recorded session.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "engine/platform/headless_session.h"
#include "engine/scene/application.h"

namespace pelvar {

// --no-draw: the headless platform with no renderer.  Frames run as fast as
// the CPU allows; the script, the frame count and the app's own end work as
// in a drawn headless run.  Returns the platform's exit code.
// With `replay`, the record drives the run instead of a script.
int runNoDraw(const AppOptions& o, eng::Application& app, const eng::SessionRecord* replay = nullptr);

// --replay: reads the record and takes its window, scale factor, scene and
// seed into `o` (and seeds lrand48).  False with a message.
bool loadReplay(AppOptions& o, eng::SessionRecord& record, std::string& error);
// Writes the record's settings into the shared store (a fresh one).
void applyReplaySettings(const eng::SessionRecord& record);

// --record: seeds lrand48, notes the window, the scene and the settings the
// run begins from (read from the store file at `settingsPath`) and starts
// noting input.
std::unique_ptr<eng::SessionRecorder> startRecording(const AppOptions& o, const std::string& settingsPath);
// Writes the session to the --record file; false (with a message on stderr)
// when it cannot be written.
bool finishRecording(const eng::SessionRecorder& recorder, const std::string& path);

}  // namespace pelvar
