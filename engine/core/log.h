// The debug log (printf-style) and the platform log (priority and tag).
//
// Every line goes to the current sink.  The default sink writes to stderr;
// tests and the headless runner install their own to read the game's lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

struct LogLine {
    LogPriority priority;
    std::string tag;      // "debug" for the debug log
    std::string message;  // without a trailing newline
};

using LogSink = std::function<void(const LogLine&)>;

// Debug log: one line per call.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Platform log with priority and tag (the host natives use Debug and "main").
void platformLog(LogPriority prio, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Installs a sink and returns the previous one.  An empty sink restores stderr.
LogSink setLogSink(LogSink sink);

// Collects every line while alive (for tests); restores the previous sink after.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(const std::string& message) const;
    std::size_t count(const std::string& message) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    LogSink previous_;
};

}  // namespace eng
