/*
 * Filters messages by a minimum level, then hands each one to the active capture and, with echo
 * on, to stderr. Captures chain through previous_, and g_capture points at the calling thread's
 * innermost one. That one alone receives lines; outer captures resume when it is destroyed.
 */
#include "platform/util/Log.h"

#include <cstdio>

namespace isles {
namespace {
thread_local LogCapture* g_capture = nullptr;
LogLevel g_minLevel = LogLevel::Info;
bool g_echo = true;
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (level < g_minLevel) return;
    // Copies the text, so the caller's view need not outlive the call.
    if (g_capture) g_capture->lines_.push_back({level, std::string(text)});
    if (g_echo) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
}

void Log::SetMinLevel(LogLevel level) { g_minLevel = level; }
LogLevel Log::MinLevel() { return g_minLevel; }
void Log::SetEcho(bool echo) { g_echo = echo; }

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

// Names match case-sensitively; on an unknown name out keeps its old value.
bool Log::ParseLevel(std::string_view name, LogLevel& out) {
    if (name == "info") out = LogLevel::Info;
    else if (name == "warning") out = LogLevel::Warning;
    else if (name == "error") out = LogLevel::Error;
    else return false;
    return true;
}

LogCapture::LogCapture() : previous_(g_capture) { g_capture = this; }
// Captures must be destroyed in reverse order of construction and on their own thread, or
// g_capture is left pointing at the wrong one.
LogCapture::~LogCapture() { g_capture = previous_; }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_) n += (l.text == text);
    return n;
}

bool LogCapture::ContainsSubstring(std::string_view part) const {
    for (const auto& l : lines_)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace isles
