/*
 * Turns the input of a run into a text record and plays such a record back at the same frame
 * counts. A SessionRecorder observes the director's touch and keypad dispatchers and stamps events
 * with a frame; background, foreground and the end come in through calls of their own, which find
 * the recorder through g_active. formatSessionRecord and parseSessionRecord are a matched pair, so
 * a change to the text has to be made in both. replaySession uses only the events and the end
 * frame: the window, seed, start and settings must be in place and the app launched beforehand.
 */
#include "engine/platform/headless_session.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/platform/headless.h"
#include "engine/scene/director.h"

namespace eng {

namespace {

SessionRecorder* g_active = nullptr;

// Indexed by SessionEvent::Kind, so the order must match the enum. A new kind needs a name here
// and a higher bound in the parser's search loop.
const char* const kKindNames[] = {"down", "move", "up", "cancel", "back", "menu", "background", "foreground"};

// Relies on the touch kinds standing first in the enum, with Cancel the last of them.
bool hasPoint(SessionEvent::Kind k) { return static_cast<int>(k) <= static_cast<int>(SessionEvent::Kind::Cancel); }

// Text values: printable ASCII stays, the rest (and '%' and blanks) as %XX.
std::string escape(const std::string& s) {
    // Blanks are escaped so that a value stays one word for the parser's split: "a b%" becomes
    // "a%20b%25".
    std::string out;
    for (unsigned char c : s) {
        if (c > 32 && c < 127 && c != '%') {
            out += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out.empty() ? "%" : out;  // a lone '%' is the empty text
}

bool unescape(const std::string& s, std::string& out) {
    out.clear();
    if (s == "%") return true;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Two more characters must follow: "%4" fails (0 + 2 >= 2), while "%41" passes (2 < 3) and
        // gives 'A'.
        if (i + 2 >= s.size()) return false;
        char* end = nullptr;
        const std::string hex = s.substr(i + 1, 2);
        const long v = std::strtol(hex.c_str(), &end, 16);
        if (!end || *end != '\0') return false;
        out += char(v);
        i += 2;
    }
    return true;
}

bool parseU64(const std::string& w, std::uint64_t& out) {
    if (w.empty() || w.find_first_not_of("0123456789") != std::string::npos || w.size() > 18) return false;
    out = std::stoull(w);
    return true;
}

bool parseFloatWord(const std::string& w, float& out) {
    if (w.empty()) return false;
    char* end = nullptr;
    out = std::strtof(w.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

std::string formatFloat(float f) {
    char buf[32];
    // Nine significant digits bring a float back exactly.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

}  // namespace

std::string formatSessionRecord(const SessionRecord& r) {
    std::ostringstream o;
    o << "pelvar-session 1\n";
    o << "window " << formatFloat(r.windowPoints.width) << " " << formatFloat(r.windowPoints.height) << " "
      << formatFloat(r.scaleFactor) << "\n";
    o << "seed " << r.seed << "\n";
    o << "start " << r.start << "\n";
    for (const SessionSetting& s : r.settings) {
        const char* type = s.type == SessionSetting::Type::Integer ? "int" : s.type == SessionSetting::Type::Bool ? "bool" : "text";
        o << "setting " << type << " " << escape(s.key) << " " << escape(s.value) << "\n";
    }
    for (const SessionEvent& e : r.events) {
        o << e.frame << " " << kKindNames[static_cast<int>(e.kind)];
        // A touch gives "12 down 0 100 50" (frame, kind, finger, x, y), any other kind just "40
        // background".
        if (hasPoint(e.kind)) o << " " << e.id << " " << formatFloat(e.point.x) << " " << formatFloat(e.point.y);
        o << "\n";
    }
    o << "end " << r.endFrame << "\n";
    return o.str();
}

// out is assigned only at the very end, so a failed parse leaves the caller's record as it was and
// sets just error.
bool parseSessionRecord(const std::string& text, SessionRecord& out, std::string& error) {
    SessionRecord r;
    // Only settings written in the text count, whatever a new SessionRecord starts with. The
    // window, seed and start lines may be left out, and then keep that record's defaults.
    r.settings.clear();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    bool header = false, ended = false;
    std::uint64_t lastFrame = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(n) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A '#' counts only at the start of a line: escape() leaves it as it is, so it can be part
        // of a setting's key or value.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        if (!header) {
            if (w.size() != 2 || w[0] != "pelvar-session" || w[1] != "1") return fail("not a pelvar session (version 1)");
            header = true;
            continue;
        }
        if (ended) return fail("text after 'end'");
        if (w[0] == "window") {
            if (w.size() != 4 || !parseFloatWord(w[1], r.windowPoints.width) ||
                !parseFloatWord(w[2], r.windowPoints.height) || !parseFloatWord(w[3], r.scaleFactor) ||
                !(r.windowPoints.width >= 1 && r.windowPoints.width <= 16384) ||
                !(r.windowPoints.height >= 1 && r.windowPoints.height <= 16384) ||
                !(r.scaleFactor >= 0.25f && r.scaleFactor <= 4))
                return fail("'window W H SCALE' with a size of 1 to 16384 points and a scale of 0.25 to 4");
        } else if (w[0] == "seed") {
            char* end = nullptr;
            if (w.size() != 2) return fail("'seed N'");
            r.seed = std::strtol(w[1].c_str(), &end, 10);
            if (!end || *end != '\0') return fail("bad seed");
        } else if (w[0] == "start") {
            r.start = line.substr(line.find("start") + 6);
            // "stage " is six characters and B-S three more, so "stage 1-2" is exactly 9 long and
            // anything after that must be " notutorial".
            const bool ok = r.start == "title" || r.start == "gallery" ||
                            (r.start.size() >= 9 && r.start.compare(0, 6, "stage ") == 0 &&
                             (r.start.size() == 9 || r.start.substr(9) == " notutorial"));
            if (!ok) return fail("'start title', 'start gallery' or 'start stage B-S [notutorial]'");
        } else if (w[0] == "setting") {
            SessionSetting s;
            if (w.size() != 4) return fail("'setting TYPE KEY VALUE'");
            if (w[1] == "int") s.type = SessionSetting::Type::Integer;
            else if (w[1] == "bool") s.type = SessionSetting::Type::Bool;
            else if (w[1] == "text") s.type = SessionSetting::Type::Text;
            else return fail("setting type int, bool or text");
            if (!unescape(w[2], s.key) || s.key.empty() || !unescape(w[3], s.value)) return fail("bad %XX escape");
            if (s.type != SessionSetting::Type::Text) {
                char* end = nullptr;
                const long v = std::strtol(s.value.c_str(), &end, 10);
                // The value stays text; this only proves that it reads as a 32-bit integer. A bool
                // goes through the same test, so it has to be a number and not a word.
                if (s.value.empty() || !end || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L)
                    return fail("a number for an int or bool setting");
            }
            r.settings.push_back(s);
        } else if (w[0] == "end") {
            if (w.size() != 2 || !parseU64(w[1], r.endFrame)) return fail("'end FRAMES'");
            if (r.endFrame < lastFrame) return fail("'end' before the last event");
            ended = true;
        } else {
            SessionEvent e;
            if (!parseU64(w[0], e.frame)) return fail("unknown line '" + w[0] + "'");
            // Events in the same frame are allowed and keep their order; replaySession walks the
            // list once and needs the frames never to fall.
            if (e.frame < lastFrame) return fail("events out of frame order");
            lastFrame = e.frame;
            if (w.size() < 2) return fail("an event needs a kind");
            int kind = -1;
            for (int k = 0; k < 8; ++k)
                if (w[1] == kKindNames[k]) kind = k;
            if (kind < 0) return fail("unknown event '" + w[1] + "'");
            e.kind = static_cast<SessionEvent::Kind>(kind);
            if (hasPoint(e.kind)) {
                std::uint64_t id = 0;
                if (w.size() != 5 || !parseU64(w[2], id) || id > 64 || !parseFloatWord(w[3], e.point.x) ||
                    !parseFloatWord(w[4], e.point.y))
                    return fail("'FRAME " + w[1] + " ID X Y'");
                e.id = int(id);
            } else if (w.size() != 2) {
                return fail("'" + w[1] + "' takes nothing more");
            }
            r.events.push_back(e);
        }
    }
    if (!header) {
        n = 1;
        return fail("not a pelvar session (version 1)");
    }
    if (!ended) return fail("no 'end' line: the session was cut short");
    out = std::move(r);
    return true;
}

SessionRecorder::SessionRecorder(SessionRecord header) : record_(std::move(header)) {
    record_.events.clear();
    g_active = this;
    Director& d = Director::instance();
    // phase is cast straight to a Kind, so the dispatcher's phase numbers have to equal the enum's
    // touch values. Both observers capture this, which ties them to the object's address.
    d.touchDispatcher().setObserver([this](int phase, int id, Vec2 p) {
        note(static_cast<SessionEvent::Kind>(phase), id, p);
    });
    d.keypadDispatcher().setObserver(
        [this](bool back) { note(back ? SessionEvent::Kind::Back : SessionEvent::Kind::Menu); });
}

SessionRecorder::~SessionRecorder() {
    Director& d = Director::instance();
    d.touchDispatcher().setObserver(nullptr);
    d.keypadDispatcher().setObserver(nullptr);
    if (g_active == this) g_active = nullptr;
}

void SessionRecorder::noteBackground() {
    if (g_active) g_active->note(SessionEvent::Kind::Background);
}

void SessionRecorder::noteForeground() {
    if (g_active) g_active->note(SessionEvent::Kind::Foreground);
}

void SessionRecorder::noteEnd() {
    // The first call wins: later ones leave its end frame alone, and note() drops input from then
    // on.
    if (!g_active || g_active->ended_) return;
    g_active->record_.endFrame = Director::instance().frameCount();
    g_active->ended_ = true;
}

void SessionRecorder::note(SessionEvent::Kind kind, int id, Vec2 p) {
    if (ended_) return;
    SessionEvent e;
    // Input that arrives inside a frame (from a schedule) counts as coming
    // before the next one, which is where a replay can hand it in.
    const Director& d = Director::instance();
    // With a count of 10, input between frames is stamped 10 and input inside a frame 11.
    e.frame = d.frameCount() + (d.isInFrame() ? 1 : 0);
    e.kind = kind;
    e.id = id;
    e.point = p;
    record_.events.push_back(e);
}

SessionRecord SessionRecorder::finish() const {
    // Works on a copy, so it can be called while recording goes on; without noteEnd() the current
    // frame count serves as the end.
    SessionRecord r = record_;
    if (!ended_) r.endFrame = Director::instance().frameCount();
    return r;
}

void replaySession(HeadlessPlatform& platform, const SessionRecord& record) {
    Director& d = Director::instance();
    std::size_t next = 0;
    // While the app stops its frame loop (in the background) the count
    // stands still; the bound keeps a broken record from running forever.
    const std::uint64_t bound = record.endFrame * 2 + 60 * 60 * 10;
    // For an end frame of 600 the bound is 1200 + 36000 = 37200 steps; the fixed part is ten
    // minutes at 60 frames a second.
    for (std::uint64_t loops = 0; loops < bound; ++loops) {
        // The test is <= and not ==, because frames may have run already, as launch() steps one,
        // and an earlier event must still go in.
        while (next < record.events.size() && record.events[next].frame <= d.frameCount()) {
            const SessionEvent& e = record.events[next++];
            // Touches go straight to the dispatcher with the recorded id, since the platform's own
            // touch calls know only finger 0 and drop a move with no finger down.
            TouchDispatcher& t = d.touchDispatcher();
            switch (e.kind) {
                case SessionEvent::Kind::Down: t.touchDown(e.id, e.point); break;
                case SessionEvent::Kind::Move: t.touchMove(e.id, e.point); break;
                case SessionEvent::Kind::Up: t.touchUp(e.id, e.point); break;
                case SessionEvent::Kind::Cancel: t.touchCancel(e.id, e.point); break;
                case SessionEvent::Kind::Back: d.keypadDispatcher().backClicked(); break;
                case SessionEvent::Kind::Menu: d.keypadDispatcher().menuClicked(); break;
                case SessionEvent::Kind::Background: platform.enterBackground(); break;
                case SessionEvent::Kind::Foreground: platform.enterForeground(); break;
            }
        }
        // Tested after the events, so those stamped with the end frame are still delivered.
        if (d.frameCount() >= record.endFrame || d.isEnded()) break;
        platform.stepFrame();
    }
}

}  // namespace eng
