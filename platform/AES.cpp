/*
 * Encrypts and decrypts with AES-256-CBC through OpenSSL's EVP interface, and computes MD5 digests
 * as hex text. The text forms wrap the byte forms: Encrypt encodes what EncryptToBytes returns as
 * Base64, and the text Decrypt undoes the Base64 before it calls the span overload. Both
 * directions get key and vector from KeyAndVector and then pass through Run, so decrypting needs
 * the same password, salt and vector as encrypting. Configure fills the static defaults without a
 * lock, so it belongs before the first call that relies on them.
 */
#include "platform/AES.h"

#include <openssl/evp.h>

#include <memory>

#include "platform/Base64.h"

namespace Common::Cryptography {

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Key from password and salt, vector from the argument or the default; false when AES cannot run with
// them (a vector that is not one block).
bool KeyAndVector(const std::string& password, const std::string& salt, const std::string& initialVector,
                  const std::vector<std::uint8_t>& defaultSalt,
                  const std::vector<std::uint8_t>& defaultVector, std::uint8_t key[32],
                  std::vector<std::uint8_t>& vector) {
    // An empty argument selects the default, so a call with an empty initialVector fails at the
    // size check below until Configure has set a vector of 16 bytes.
    vector = initialVector.empty() ? defaultVector : Bytes(initialVector);
    const std::vector<std::uint8_t> saltBytes = salt.empty() ? defaultSalt : Bytes(salt);
    if (vector.size() != 16) return false;
    return PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), saltBytes.data(),
                                  static_cast<int>(saltBytes.size()), 1000, 32, key) == 1;
}

std::optional<std::vector<std::uint8_t>> Run(bool encrypt, std::span<const std::uint8_t> input,
                                             const std::uint8_t key[32],
                                             const std::vector<std::uint8_t>& vector) {
    // The deleter frees the context on the failing returns as well as on the good one.
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, vector.data(),
                                      encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Padding adds 1 to 16 bytes, so one extra block is enough: 5 bytes encrypt to 16, and 16
    // bytes to 32.
    std::vector<std::uint8_t> out(input.size() + 16);
    int written = 0, finalWritten = 0;
    // Update writes the blocks it can complete and Final the last one, directly behind them. When
    // decrypting, Final also checks the padding and fails on a bad one, which is how a wrong
    // password usually shows.
    if (EVP_CipherUpdate(context.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) !=
            1 ||
        EVP_CipherFinal_ex(context.get(), out.data() + written, &finalWritten) != 1) {
        return std::nullopt;
    }
    // Cuts the buffer to the bytes really produced; 16 bytes that decrypt to a 5-byte text leave 5
    // of the 32.
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

}  // namespace

void AES::Configure(const std::string& salt, const std::string& initVector) {
    _saltBytes = Bytes(salt);
    _initVectorBytes = Bytes(initVector);
}

// An empty result means failure: even an empty text encrypts to one block of padding.
std::string AES::Encrypt(const std::string& plainText, const std::string& password, const std::string& salt,
                         const std::string& initialVector) {
    return platform::Base64::Encode(EncryptToBytes(plainText, password, salt, initialVector));
}

std::vector<std::uint8_t> AES::EncryptToBytes(const std::string& plainText, const std::string& password,
                                              const std::string& salt, const std::string& initialVector) {
    const std::vector<std::uint8_t> bytes = Bytes(plainText);
    return EncryptToBytes(std::span<const std::uint8_t>(bytes), password, salt, initialVector);
}

std::vector<std::uint8_t> AES::EncryptToBytes(std::span<const std::uint8_t> plainTextBytes,
                                              const std::string& password, const std::string& salt,
                                              const std::string& initialVector) {
    std::uint8_t key[32];
    std::vector<std::uint8_t> vector;
    if (!KeyAndVector(password, salt, initialVector, _saltBytes, _initVectorBytes, key, vector)) return {};
    auto out = Run(true, plainTextBytes, key, vector);
    return out ? std::move(*out) : std::vector<std::uint8_t>{};
}

std::optional<std::string> AES::Decrypt(const std::string& cipherText, const std::string& password,
                                        const std::string& salt, const std::string& initialVector) {
    std::string text = cipherText;
    // A cipher text that went through a form or an address may have its '+' turned into blanks.
    for (char& c : text) {
        // The Base64 alphabet has no blank, so this cannot change a text that arrived intact.
        if (c == ' ') c = '+';
    }
    std::vector<std::uint8_t> bytes;
    if (!platform::Base64::Decode(text, bytes)) return std::nullopt;
    return Decrypt(std::span<const std::uint8_t>(bytes), password, salt, initialVector);
}

std::optional<std::string> AES::Decrypt(std::span<const std::uint8_t> cipherTextBytes,
                                        const std::string& password, const std::string& salt,
                                        const std::string& initialVector) {
    std::uint8_t key[32];
    std::vector<std::uint8_t> vector;
    // CBC with padding yields one or more whole blocks, so other lengths are refused before the
    // costly key derivation.
    if (cipherTextBytes.empty() || cipherTextBytes.size() % 16 != 0) return std::nullopt;
    if (!KeyAndVector(password, salt, initialVector, _saltBytes, _initVectorBytes, key, vector))
        return std::nullopt;
    auto out = Run(false, cipherTextBytes, key, vector);
    if (!out) return std::nullopt;
    // Zero bytes at the end are dropped after the padding is gone: "ab\0\0" comes back as "ab".
    std::string text(out->begin(), out->end());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

std::string Md5Hex(const std::string& bytes) {
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // MD5 sets length to 16, which gives 32 digits; a failed digest gives an empty text.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x3f becomes '3', then 'f'.
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 15]);
    }
    return out;
}

}  // namespace Common::Cryptography
