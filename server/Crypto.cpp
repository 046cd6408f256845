/*
 * Makes and checks room tokens and password hashes, and keeps the token key in a file. A token
 * carries its expiry in the clear plus a MAC over application id, account and expiry, so a check
 * computes the MAC again from the caller's own values and looks nothing up. A stored password
 * carries its own iteration count and salt, so hashes made with different counts verify side by
 * side. Tokens verify only under the key that issued them, so the key file has to outlive them.
 */
#include "server/Crypto.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace server {

std::string RandomBytes(size_t n) {
    std::string out(n, '\0');
    // Without the throw, a failed call could hand out the zero-filled string as a salt or a key.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1)
        throw std::runtime_error("no random bytes");
    return out;
}

std::string HmacSha256(std::string_view key, std::string_view data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &len);
    return std::string(reinterpret_cast<char*>(mac), len);
}

std::string ToHex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The unsigned type matters: a signed char above 0x7f would shift to a negative index. Byte
    // 0xAF gives "af".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

namespace {

// Application "ab" with account "c" and expiry 5 is signed as "2:ab1:c5", while "a" with "bc"
// gives "1:a2:bc5".
std::string TokenMac(std::string_view key, std::string_view appId, std::string_view account, int64_t expiry) {
    // Lengths first, so that no two different triples give the same text.
    std::string msg = std::to_string(appId.size()) + ":" + std::string(appId) +
                      std::to_string(account.size()) + ":" + std::string(account) + std::to_string(expiry);
    return ToHex(HmacSha256(key, msg));
}

// CRYPTO_memcmp takes the same time wherever the first difference lies, which == would not.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Empty means failure, so callers must test the result's size. In "4g" parsing stops after the 4,
// one character short, and the whole text is refused.
std::string FromHex(std::string_view hex) {
    if (hex.size() % 2) return {};
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
        if (ec != std::errc() || p != hex.data() + i + 2) return {};
        out += static_cast<char>(v);
    }
    return out;
}

std::string Pbkdf2(std::string_view password, std::string_view salt, int iterations) {
    std::string out(32, '\0');
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                      iterations, EVP_sha256(), 32, reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

}  // namespace

std::string IssueRoomToken(std::string_view key, std::string_view appId, std::string_view account,
                           int64_t expiresAtSeconds) {
    return std::to_string(expiresAtSeconds) + "." + TokenMac(key, appId, account, expiresAtSeconds);
}

TokenCheck CheckRoomToken(std::string_view key, std::string_view appId, std::string_view account,
                          std::string_view token, int64_t nowSeconds) {
    const size_t dot = token.find('.');
    // The largest int64_t has 19 digits; a 19-digit number beyond it is caught by from_chars
    // below.
    if (dot == std::string_view::npos || dot == 0 || dot > 19) return TokenCheck::Invalid;
    int64_t expiry = 0;
    auto [p, ec] = std::from_chars(token.data(), token.data() + dot, expiry);
    if (ec != std::errc() || p != token.data() + dot) return TokenCheck::Invalid;
    // The MAC is compared before the expiry is judged, so Expired is only ever said of a token
    // that was really issued for this account.
    if (!SameText(token.substr(dot + 1), TokenMac(key, appId, account, expiry))) return TokenCheck::Invalid;
    return expiry <= nowSeconds ? TokenCheck::Expired : TokenCheck::Ok;
}

std::string HashPassword(std::string_view password, int iterations) {
    // A fresh salt each time, so the same password hashed twice gives two different strings.
    const std::string salt = RandomBytes(16);
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + ToHex(salt) + "$" +
           ToHex(Pbkdf2(password, salt, iterations));
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
    const std::string_view prefix = "pbkdf2-sha256$";
    if (stored.substr(0, prefix.size()) != prefix) return false;
    stored.remove_prefix(prefix.size());
    const size_t a = stored.find('$');
    // A missing first separator carries over into b, so the one test below covers both.
    const size_t b = a == std::string_view::npos ? a : stored.find('$', a + 1);
    if (b == std::string_view::npos) return false;
    int iterations = 0;
    auto [p, ec] = std::from_chars(stored.data(), stored.data() + a, iterations);
    // The count comes from the stored text and sets how long the hashing runs, hence the upper
    // bound.
    if (ec != std::errc() || iterations < 1 || iterations > 10'000'000) return false;
    const std::string salt = FromHex(stored.substr(a + 1, b - a - 1));
    const std::string hash = FromHex(stored.substr(b + 1));
    // Broken hex arrives here as an empty string and is refused together with hashes of the wrong
    // length.
    if (salt.empty() || hash.size() != 32) return false;
    return SameText(Pbkdf2(password, salt, iterations), hash);
}

std::string LoadOrCreateKey(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::stringstream ss;
        ss << in.rdbuf();
        std::string key = ss.str();
        if (key.size() < 32) throw std::runtime_error("the token key " + path + " is shorter than 32 bytes");
        return key;
    }
    const std::string key = RandomBytes(32);
    // O_EXCL makes this fail if the file has appeared since the read above, rather than overwrite
    // a key already in use.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) throw std::runtime_error("cannot make the token key " + path);
    const bool ok =
        ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) throw std::runtime_error("cannot write the token key " + path);
    return key;
}

}  // namespace server
