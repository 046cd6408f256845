/*
 * Filters log text through two regular-expression passes and hands the result to engine::Log; the
 * three level functions differ only in the engine call they end in.
 */
#include "server/ServerLog.h"

#include <regex>

#include "engine/Log.h"

namespace server {

std::string Redact(std::string_view text) {
    static const std::regex secret(
        R"re(("?(?:password|passwd|pass|pwd|token|ticket|secret|authorization)"?\s*[:=]\s*)("[^"]*"|[^\s,;&}]+))re",
        std::regex::icase);
    static const std::regex email(R"re([A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+)re");
    std::string s(text);
    // Group 1 puts the key and separator back, so password=abc becomes password=[redacted].
    s = std::regex_replace(s, secret, "$1[redacted]");
    s = std::regex_replace(s, email, "[e-mail]");
    return s;
}

void LogInfo(std::string_view text) {
    engine::Log::Info(Redact(text));
}
void LogWarning(std::string_view text) {
    engine::Log::Warning(Redact(text));
}
void LogError(std::string_view text) {
    engine::Log::Error(Redact(text));
}

}  // namespace server
