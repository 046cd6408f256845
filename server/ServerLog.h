#pragma once

#include <string>
#include <string_view>

namespace server {

// Masks what a log line must never hold: the values of password, token, ticket and secret fields
// (as key=value, key: value or "key": "value") and e-mail addresses.
std::string Redact(std::string_view text);

// The server's log: every line passes Redact first. Bodies and frames are never logged, only their sizes.
void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

}  // namespace server
