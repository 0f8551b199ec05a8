/*
 * Formats printf-style messages into log lines and hands each one to a single shared sink, or to
 * stderr when none is set. Both log calls format first and then pass through emit. A capture
 * installs itself as the sink and puts the former one back when destroyed, so nested captures must
 * end in reverse order.
 */
#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>

namespace eng {
namespace {

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

// Measures, then writes: "n=%d" with 42 needs 4 characters, and the size passed is 5 to fit the
// terminator. A formatting error yields an empty string.
std::string vformat(const char* fmt, va_list ap) {
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and ap stays fresh for the
    // second pass.
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, ap);
    return out;
}

void emit(LogLine line) {
    while (!line.message.empty() && line.message.back() == '\n') line.message.pop_back();
    if (currentSink()) {
        currentSink()(line);
    } else {
        std::fprintf(stderr, "[%s] %s\n", line.tag.c_str(), line.message.c_str());
    }
}

}  // namespace

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string msg = vformat(fmt, ap);
    va_end(ap);
    emit({LogPriority::Debug, "debug", std::move(msg)});
}

void platformLog(LogPriority prio, const char* tag, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string msg = vformat(fmt, ap);
    va_end(ap);
    emit({prio, tag ? tag : "", std::move(msg)});
}

LogSink setLogSink(LogSink sink) {
    LogSink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

LogCapture::LogCapture() {
    previous_ = setLogSink([this](const LogLine& l) { lines_.push_back(l); });
}

LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

bool LogCapture::contains(const std::string& message) const { return count(message) > 0; }

// Compares whole messages, not substrings, so the text must be given without trailing newlines.
std::size_t LogCapture::count(const std::string& message) const {
    std::size_t n = 0;
    for (const LogLine& l : lines_) n += (l.message == message);
    return n;
}

}  // namespace eng
