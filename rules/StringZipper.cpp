/*
 * Turns text into gzip bytes and back through platform::Gzip, and copies streams block by block.
 */
#include "rules/StringZipper.h"

#include <istream>
#include <ostream>

#include "engine/Log.h"
#include "platform/Gzip.h"

std::vector<std::uint8_t> StringZipper::Zip(std::string_view str) {
    return platform::Gzip::Compress(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(str.data()), str.size()));
}

std::string StringZipper::Unzip(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    std::string error;
    if (!platform::Gzip::Decompress(bytes, out, &error, kMaxTextBytes)) {
        engine::Log::Error("Unzip: " + error);
        return {};
    }
    return std::string(out.begin(), out.end());
}

void StringZipper::CopyTo(std::istream& src, std::ostream& dest) {
    char buffer[4096];
    while (true) {
        src.read(buffer, sizeof buffer);
        const std::streamsize got = src.gcount();
        // The byte count decides, not the stream state: a short last block sets eof yet must be
        // written. 5000 bytes come as 4096, then 904, then 0.
        if (got <= 0) break;
        dest.write(buffer, got);
    }
}
