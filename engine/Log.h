#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine log: information, warning and error lines. Lines go to stderr by default; a LogCapture
// collects them instead, so tests can assert the exact lines a refusal writes. Safe from any thread.
class Log {
  public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are not printed to stderr (captures still see every line).
    // Defaults to Warning; the environment variable GAME_LOG_LEVEL (info, warning, error) overrides it.
    static void SetPrintLevel(LogLevel level);

  private:
    friend class LogCapture;
    static std::mutex& Mutex();
};

// While alive, receives every line written to the log (the innermost capture only). Not copyable.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(LogLevel level) const;
    std::vector<std::string> Errors() const { return Texts(LogLevel::Error); }
    std::vector<std::string> Warnings() const { return Texts(LogLevel::Warning); }
    std::vector<std::string> Infos() const { return Texts(LogLevel::Info); }
    void Clear();

  private:
    friend class Log;
    void Add(LogLevel level, std::string_view text);
    std::vector<LogLine> lines_;
    LogCapture* previous_ = nullptr;
};

}  // namespace engine
