#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Base64 of RFC 4648: the standard alphabet, padded, no line breaks. Decoding is strict: a character
// outside the alphabet, a bad length or misplaced padding is refused.
class Base64 {
  public:
    static std::string Encode(std::span<const uint8_t> bytes);
    static bool Decode(std::string_view text, std::vector<uint8_t>& out, std::string* error = nullptr);
};

}  // namespace platform
