#pragma once
// Console log with three levels. Lines go to stderr and, when a test installs a capture, to it too.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace isles {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are neither printed nor captured.
    static void SetMinLevel(LogLevel level);
    static LogLevel MinLevel();
    // Printing to the terminal can be switched off (tests capture instead).
    static void SetEcho(bool echo);
    static const char* LevelName(LogLevel level);
    static bool ParseLevel(std::string_view name, LogLevel& out);  // "info", "warning", "error"
};

// Collects every line written while it lives (one per thread; nested captures stack).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;  // a line equal to text
    int Count(std::string_view text) const;      // lines equal to text
    bool ContainsSubstring(std::string_view part) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
    LogCapture* previous_ = nullptr;
};

}  // namespace isles
