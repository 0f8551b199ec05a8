/*
 * Turns the command line into an AppOptions by looking up each word in a static table, whose rows
 * check and store their own values. parseOptions first works out where a value comes from, then
 * calls the row's apply function, and stops at the first error. Rules that join several options
 * are tested after the loop, so the order of words on the command line does not matter to them.
 * usageText prints the same table, so a new row shows up in the help by itself.
 */
#include "app/options.h"

#include <cerrno>
#include <cstdlib>
#include <functional>

namespace pelvar {

namespace {

// Accepts a decimal number only if it fills the whole string and lies in lo..hi; out is untouched
// on failure. The empty string needs its own test, since strtol would read it as 0 with nothing
// left over.
bool parseInt(const std::string& s, int lo, int hi, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// Splits at the first x: "1280x800" gives 1280 and 800, while "1x2x3" fails because "2x3" is not a
// number. w may already be set when the height fails.
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    return parseInt(s.substr(0, x), 1, 16384, w) && parseInt(s.substr(x + 1), 1, 16384, h);
}

struct Option {
    const char* name;
    const char* arg;  // nullptr: a flag
    const char* help;
    // Returns false for a bad value, which parseOptions turns into the error message. A flag's
    // function gets an empty string.
    std::function<bool(const std::string& value, AppOptions& o)> apply;
};

// Built on the first call and kept, so pointers to its rows stay valid.
const std::vector<Option>& table() {
    static const std::vector<Option> t = {
        {"--size", "WxH", "window size in points (default 960x640)",
         [](const std::string& v, AppOptions& o) { return parseSize(v, o.widthPoints, o.heightPoints); }},
        {"--scale-factor", "F", "pixels per point (default 1; 2 draws two pixels per point)",
         [](const std::string& v, AppOptions& o) {
             char* end = nullptr;
             float f = std::strtof(v.c_str(), &end);
             // Written as a negated range so that "nan" is refused too: comparisons with it are
             // false.
             if (v.empty() || *end != '\0' || !(f >= 0.25f && f <= 4.0f)) return false;
             o.scaleFactor = f;
             return true;
         }},
        {"--headless", nullptr, "no window: draw offscreen with fixed 1/60 s frames",
         [](const std::string&, AppOptions& o) { return o.headless = true; }},
        {"--frames", "N", "number of frames to run (headless)",
         [](const std::string& v, AppOptions& o) { return parseInt(v, 1, 10000000, o.frames); }},
        {"--script", "FILE", "headless input script (touches, keys, waits)",
         [](const std::string& v, AppOptions& o) { o.script = v; return !v.empty(); }},
        {"--screenshot", "PATH", "write the last frame as PNG",
         [](const std::string& v, AppOptions& o) { o.screenshot = v; return !v.empty(); }},
        {"--screenshot-at", "FRAME:PATH", "write frame FRAME (1-based) as PNG; may repeat",
         [](const std::string& v, AppOptions& o) {
             // Splits at the first colon, so the path may contain more: "60:a:b.png" is frame 60
             // and path "a:b.png". An empty path is refused.
             auto c = v.find(':');
             int frame = 0;
             if (c == std::string::npos || !parseInt(v.substr(0, c), 1, 10000000, frame) || c + 1 >= v.size())
                 return false;
             o.screenshotsAt.emplace_back(frame, v.substr(c + 1));
             return true;
         }},
        {"--content", "DIR", "content root (default: the repository's content/)",
         [](const std::string& v, AppOptions& o) { o.contentRoot = v; return !v.empty(); }},
        {"--settings", "FILE", "settings store (default: ~/.local/share/pelvar/settings.db; headless: a fresh one)",
         [](const std::string& v, AppOptions& o) { o.settingsPath = v; return !v.empty(); }},
        {"--language", "CODE", "the system language the game sees (en, zh; default: the desktop's locale, none headless)",
         [](const std::string& v, AppOptions& o) {
             // Two or three lower-case letters: "zh" passes, "zh-CN" does not.
             if (v.size() < 2 || v.size() > 3) return false;
             for (char c : v)
                 if (c < 'a' || c > 'z') return false;
             o.language = v;
             return true;
         }},
        {"--gallery", nullptr, "show the engine gallery instead of the title screen",
         [](const std::string&, AppOptions& o) { o.scene = "gallery"; return true; }},
        {"--stage", "B-S", "open a play of big level B (1-4), stage S (1-9)",
         [](const std::string& v, AppOptions& o) {
             if (v.size() != 3 || v[1] != '-' || v[0] < '1' || v[0] > '4' || v[2] < '1' || v[2] > '9') return false;
             o.stage = v;
             return true;
         }},
        {"--autoplay", nullptr, "with --stage: play it by taps along --route (default: the solved route); exit 0 when won",
         [](const std::string&, AppOptions& o) { return o.autoplay = true; }},
        {"--route", "\"BITS...\"", "exit bits, one per stop (the stage tool's solve output)",
         [](const std::string& v, AppOptions& o) {
             // A repeated --route replaces the earlier one instead of adding to it.
             o.route.clear();
             std::string word;
             // Runs one step past the end and reads a space there, so that the last word is stored
             // like the others: "4 2 8" gives 4, 2 and 8.
             for (std::size_t i = 0; i <= v.size(); ++i) {
                 const char c = i < v.size() ? v[i] : ' ';
                 if (c == ' ' || c == ',' || c == '\t') {
                     // Runs of separators, as in "4, 2", make no empty words.
                     if (word.empty()) continue;
                     int bit = 0;
                     if (!parseInt(word, 1, 1 << 30, bit)) return false;
                     o.route.push_back(static_cast<unsigned>(bit));
                     word.clear();
                 } else {
                     word += c;
                 }
             }
             return !o.route.empty();
         }},
        {"--help", nullptr, "this text", [](const std::string&, AppOptions& o) { return o.help = true; }},
    };
    return t;
}

}  // namespace

bool parseOptions(int argc, const char* const* argv, AppOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        std::string value;
        bool inlineValue = false;
        // Handles the --name=value form. The split is at the first equals sign, so the value may
        // contain more of them; a word without the leading dashes is left whole.
        if (auto eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = word.substr(eq + 1);
            word = word.substr(0, eq);
            inlineValue = true;
        }
        const Option* opt = nullptr;
        for (const Option& o : table())
            if (word == o.name) opt = &o;
        if (!opt) {
            error = "unknown option " + word;
            return false;
        }
        if (opt->arg && !inlineValue) {
            if (i + 1 >= argc) {
                error = word + " needs " + opt->arg;
                return false;
            }
            // Steps i past the value so that the loop does not read it as an option.
            value = argv[++i];
        } else if (!opt->arg && inlineValue) {
            error = word + " takes no value";
            return false;
        }
        if (!opt->apply(value, out)) {
            error = "bad value for " + word + ": " + value;
            return false;
        }
    }
    // An autoplayed stage ends the run itself when the play is decided; the
    // bound only stops a run that never ends (the longest budget is 30
    // minutes of play).
    if (out.headless && out.frames == 0 && out.autoplay) out.frames = 60 * 60 * 35;
    if (out.headless && out.frames == 0) {
        error = "--headless needs --frames N";
        return false;
    }
    if ((out.autoplay || !out.route.empty()) && out.stage.empty()) {
        error = "--autoplay and --route need --stage B-S";
        return false;
    }
    if (!out.stage.empty() && out.scene == "gallery") {
        error = "--stage and --gallery exclude each other";
        return false;
    }
    if (!out.headless && (!out.script.empty() || !out.screenshot.empty() || !out.screenshotsAt.empty())) {
        error = "--script and --screenshot work with --headless (on the desktop, F12 writes a screenshot)";
        return false;
    }
    for (const auto& [frame, path] : out.screenshotsAt) {
        // Frames count from 1, so with --frames 120 frame 120 is still valid and 121 is not.
        if (out.headless && frame > out.frames) {
            error = "--screenshot-at " + std::to_string(frame) + " is after the last frame";
            return false;
        }
    }
    return true;
}

std::string usageText() {
    std::string s = "usage: pelvar [options]\n";
    for (const Option& o : table()) {
        std::string left = std::string("  ") + o.name + (o.arg ? std::string(" ") + o.arg : "");
        // Pads only short entries, because resize would cut a longer one. "--screenshot-at
        // FRAME:PATH" with its indent is exactly 28 wide.
        if (left.size() < 28) left.resize(28, ' ');
        s += left + " " + o.help + "\n";
    }
    return s;
}

}  // namespace pelvar
