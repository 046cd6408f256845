/*
 * Packs bytes into a gzip member and unpacks them with zlib. Both directions extend the output by
 * a chunk, let zlib fill it and trim the unused part, until zlib reports the end of the stream.
 * Compress answers a failure with an empty result, Decompress with false, an empty out and, if
 * asked for, a reason.
 */
#include "platform/Gzip.h"

#include <zlib.h>

namespace platform {

namespace {

constexpr int kGzipWindow = 15 + 16;  // zlib's flag for a gzip wrapper
constexpr size_t kChunk = 4096;

}  // namespace

std::vector<uint8_t> Gzip::Compress(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> out;
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return out;
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        size_t have = out.size();
        out.resize(have + kChunk);
        zs.next_out = out.data() + have;
        zs.avail_out = static_cast<uInt>(kChunk);
        // Z_FINISH fits from the first call because all the input is present. Z_OK then means only
        // that the chunk is full, and the loop adds another.
        rc = deflate(&zs, Z_FINISH);
        out.resize(have + kChunk - zs.avail_out);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            out.clear();
            break;
        }
    }
    deflateEnd(&zs);
    return out;
}

bool Gzip::Decompress(std::span<const uint8_t> bytes, std::vector<uint8_t>& out, std::string* error,
                      size_t maxOutput) {
    out.clear();
    auto fail = [&](const std::string& why) {
        out.clear();
        if (error) *error = "gzip: " + why;
        return false;
    };
    // The header takes 10 bytes and the trailer 8, so anything shorter than 18 cannot be a gzip
    // member.
    if (bytes.size() < 18 || bytes[0] != 0x1f || bytes[1] != 0x8b) return fail("not a gzip stream");
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindow) != Z_OK) return fail("cannot start inflating");
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    int rc = Z_OK;
    std::string why;
    while (rc != Z_STREAM_END) {
        size_t have = out.size();
        // Tested before out grows, and the chunk is cut to what remains, so a small input cannot
        // expand past maxOutput.
        if (have >= maxOutput) {
            why = "content over the size limit";
            break;
        }
        size_t chunk = std::min(kChunk, maxOutput - have);
        out.resize(have + chunk);
        zs.next_out = out.data() + have;
        zs.avail_out = static_cast<uInt>(chunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(have + chunk - zs.avail_out);
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK) {
            // zlib reports Z_BUF_ERROR when it can make no progress; output room was just added,
            // so the input has run out.
            why = rc == Z_BUF_ERROR ? "stream truncated"
                                    : std::string("bad data: ") + (zs.msg ? zs.msg : "inflate failed");
            break;
        }
    }
    // Input left after the stream's end lies behind the member. A failure can leave some as well,
    // so why is checked first.
    const size_t rest = zs.avail_in;
    inflateEnd(&zs);
    if (!why.empty()) return fail(why);
    if (rest != 0) return fail("bytes after the gzip member");
    return true;
}

}  // namespace platform
