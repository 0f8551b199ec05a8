// A recorded session: every input event the platform handed to the engine,
// with the frame it came before, and what else a run needs to repeat (the
// window, the scale factor, the random seed, the scene it started on, the
// settings it began from).  Written by --record, played back by --replay;
// the text format is described in docs/FORMATS.md.
//
// Frames: an event's frame is the number of frames drawn before it
// (Director::frameCount(), plus one for input handed in during a frame by a
// schedule, as the autoplayer does).  A replay delivers it before that
// frame's update, between frames, as every platform delivers input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace eng {

class HeadlessPlatform;

struct SessionEvent {
    enum class Kind { Down, Move, Up, Cancel, Back, Menu, Background, Foreground };
    std::uint64_t frame = 0;
    Kind kind = Kind::Down;
    int id = 0;    // finger, for touches
    Vec2 point;    // points, origin lower left, for touches
};

struct SessionSetting {
    enum class Type { Integer = 1, Bool = 2, Text = 3 };
    Type type = Type::Integer;
    std::string key;
    std::string value;  // decimal for Integer and Bool (0/1), the text itself for Text
};

struct SessionRecord {
    Size windowPoints{960, 640};
    float scaleFactor = 1;
    long seed = 0;                    // srand48 seed the run began with
    std::string start = "title";      // "title", "gallery", "stage B-S" or "stage B-S notutorial"
    std::vector<SessionSetting> settings;
    std::vector<SessionEvent> events;
    std::uint64_t endFrame = 0;       // frames drawn when the session ended
};

std::string formatSessionRecord(const SessionRecord& record);
// False with "line N: ..." in `error` on anything it does not understand.
bool parseSessionRecord(const std::string& text, SessionRecord& out, std::string& error);

// Notes every touch and key the director's dispatchers get, and the app's
// background and foreground events, while alive.  One at a time.
class SessionRecorder {
public:
    explicit SessionRecorder(SessionRecord header);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // The platforms call these where they tell the app; no-ops when no
    // recorder is alive.
    static void noteBackground();
    static void noteForeground();
    // The session ends here (call before the director is reset, which
    // zeroes its frame count).
    static void noteEnd();

    // The record so far, ended at the current frame.
    SessionRecord finish() const;

private:
    void note(SessionEvent::Kind kind, int id = 0, Vec2 p = Vec2());
    SessionRecord record_;
    bool ended_ = false;
};

// Plays a record back on a launched headless platform: before each frame it
// hands in the events due, and stops once the recorded number of frames has
// been drawn (or, should the app stop drawing, after a bound of frames).
void replaySession(HeadlessPlatform& platform, const SessionRecord& record);

}  // namespace eng
