#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// gzip of texts: the online room keeps the saved-game text compressed. Input that does not inflate, or
// inflates past the cap, gives the empty text and an error line: it comes from other players.
class StringZipper {
  public:
    // The cap: the saved-game text of the largest saved game that is read, with room to spare.
    static constexpr std::size_t kMaxTextBytes = 2u << 20;

    static std::vector<std::uint8_t> Zip(std::string_view str);
    static std::string Unzip(std::span<const std::uint8_t> bytes);
    // Copies src to dest in blocks of 4096 bytes.
    static void CopyTo(std::istream& src, std::ostream& dest);
};
