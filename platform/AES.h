#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Common::Cryptography {

// Texts to Base64 cipher texts and back: PBKDF2-HMAC-SHA1 (1000 iterations) turns the password and salt
// into an AES-256 key; CBC mode with PKCS#7 padding. Empty salt or vector means the defaults, which the
// installation's secrets set (Configure); with fixed defaults a text always encrypts the same, which is
// how encrypted preference keys are found again.
class AES {
  public:
    // The default salt (8 characters) and initialisation vector (16 characters).
    static void Configure(const std::string& salt, const std::string& initVector);

    static std::string Encrypt(const std::string& plainText, const std::string& password,
                               const std::string& salt, const std::string& initialVector);
    static std::vector<std::uint8_t> EncryptToBytes(const std::string& plainText, const std::string& password,
                                                    const std::string& salt,
                                                    const std::string& initialVector);
    static std::vector<std::uint8_t> EncryptToBytes(std::span<const std::uint8_t> plainTextBytes,
                                                    const std::string& password, const std::string& salt,
                                                    const std::string& initialVector);
    // None when the text is not Base64 or does not decrypt (bad padding) with these values.
    static std::optional<std::string> Decrypt(const std::string& cipherText, const std::string& password,
                                              const std::string& salt, const std::string& initialVector);
    static std::optional<std::string> Decrypt(std::span<const std::uint8_t> cipherTextBytes,
                                              const std::string& password, const std::string& salt,
                                              const std::string& initialVector);

  private:
    static inline std::vector<std::uint8_t> _saltBytes;
    static inline std::vector<std::uint8_t> _initVectorBytes;
};

// The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::string& bytes);

}  // namespace Common::Cryptography
