#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace server {

std::string RandomBytes(size_t n);
std::string HmacSha256(std::string_view key, std::string_view data);
std::string ToHex(std::string_view bytes);

// Room tokens: "<expiry seconds>.<hex HMAC-SHA256 over application id, account and expiry>".
std::string IssueRoomToken(std::string_view key, std::string_view appId, std::string_view account,
                           int64_t expiresAtSeconds);
enum class TokenCheck { Ok, Invalid, Expired };
TokenCheck CheckRoomToken(std::string_view key, std::string_view appId, std::string_view account,
                          std::string_view token, int64_t nowSeconds);

// Room passwords: "pbkdf2-sha256$<iterations>$<hex salt>$<hex hash>".
std::string HashPassword(std::string_view password, int iterations);
bool VerifyPassword(std::string_view password, std::string_view stored);

// The token key file: read when present, else made with 32 random bytes, readable by its owner only.
// Throws std::runtime_error when it can be neither read nor made, or is shorter than 32 bytes.
std::string LoadOrCreateKey(const std::string& path);

}  // namespace server
