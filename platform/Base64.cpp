/*
 * Turns bytes into Base64 text and back. Encode packs three bytes into a 24-bit number and writes
 * it as four 6-bit digits; Decode rebuilds that number with Sextet, which gives a character's
 * place in kAlphabet or -1. Decode accepts only the text that Encode would write, so two different
 * texts never decode to the same bytes.
 */
#include "platform/Base64.h"

namespace platform {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v =
            static_cast<uint32_t>(bytes[i]) << 16 | static_cast<uint32_t>(bytes[i + 1]) << 8 | bytes[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left over gives two digits and "==", two bytes give three digits and "=". The
    // single byte 0x4D becomes "TQ==".
    if (size_t rest = bytes.size() - i) {
        uint32_t v = static_cast<uint32_t>(bytes[i]) << 16 |
                     (rest == 2 ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool Base64::Decode(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    auto fail = [&](const char* why) {
        out.clear();
        if (error) *error = why;
        return false;
    };
    if (text.size() % 4 != 0) return fail("base64: length is not a multiple of 4");
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        // Padding counts only at the end of the last group; elsewhere '=' reaches Sextet and is
        // refused.
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + static_cast<size_t>(k)];
            // Padding places shift in zeros, so the first byte sits in bits 16 to 23 whatever the
            // padding.
            if (k >= 4 - pad) {
                v <<= 6;
                continue;
            }
            int s = Sextet(c);
            if (s < 0) return fail("base64: character outside the alphabet");
            v = v << 6 | static_cast<uint32_t>(s);
        }
        // Bits below the last byte must be zero in the canonical form.
        if ((pad == 1 && (v & 0xFF)) || (pad == 2 && (v & 0xFFFF)))
            return fail("base64: non-zero padding bits");
        // "TQ==" gives v = 0x4D0000 and pad = 2, so only 0x4D is written.
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

}  // namespace platform
