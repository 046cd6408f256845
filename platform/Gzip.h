#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// gzip (RFC 1952) of a whole buffer in memory: one member, deflate. Decompression accepts exactly one
// valid member, stops at a size cap, and answers anything else with an empty result and a reason.
class Gzip {
  public:
    static constexpr size_t kMaxOutput = 16u << 20;

    static std::vector<uint8_t> Compress(std::span<const uint8_t> bytes);
    static bool Decompress(std::span<const uint8_t> bytes, std::vector<uint8_t>& out,
                           std::string* error = nullptr, size_t maxOutput = kMaxOutput);
};

}  // namespace platform
