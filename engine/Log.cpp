/*
 * Sends each log line to the innermost live capture or, when there is none, to stderr if its level
 * reaches the print threshold. One mutex guards the capture chain, the threshold and the captured
 * lines, so threads may write while another reads. Captures are linked through previous_, newest
 * at the head.
 */
#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

LogCapture* g_capture = nullptr;

LogLevel InitialPrintLevel() {
    const char* env = std::getenv("GAME_LOG_LEVEL");
    if (env == nullptr) return LogLevel::Warning;
    // The match is exact and case-sensitive, so "INFO" falls through to Warning.
    if (std::strcmp(env, "info") == 0) return LogLevel::Info;
    if (std::strcmp(env, "error") == 0) return LogLevel::Error;
    return LogLevel::Warning;
}

LogLevel g_printLevel = InitialPrintLevel();

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

std::mutex& Log::Mutex() {
    // Built on first use, so code that logs during static initialization still finds a constructed
    // mutex.
    static std::mutex mutex;
    return mutex;
}

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(Mutex());
    if (g_capture != nullptr) {
        g_capture->Add(level, text);
        return;
    }
    if (level >= g_printLevel) {
        // The precision bounds the read, because a string_view need not end in a null.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
}

void Log::SetPrintLevel(LogLevel level) {
    std::lock_guard lock(Mutex());
    g_printLevel = level;
}

LogCapture::LogCapture() {
    std::lock_guard lock(Log::Mutex());
    previous_ = g_capture;
    g_capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(Log::Mutex());
    // Captures nest; a capture that is not innermost unlinks itself from the chain.
    if (g_capture == this) {
        g_capture = previous_;
        return;
    }
    // With C innermost, then B, then A, destroying B points C's previous_ at A, so no link to B
    // remains.
    for (LogCapture* c = g_capture; c != nullptr; c = c->previous_) {
        if (c->previous_ == this) {
            c->previous_ = previous_;
            break;
        }
    }
}

// Takes no lock: Write already holds the mutex, which is not recursive.
void LogCapture::Add(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(Log::Mutex());
    return lines_;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(Log::Mutex());
    std::vector<std::string> out;
    for (const auto& line : lines_) {
        if (line.level == level) out.push_back(line.text);
    }
    return out;
}

void LogCapture::Clear() {
    std::lock_guard lock(Log::Mutex());
    lines_.clear();
}

}  // namespace engine
