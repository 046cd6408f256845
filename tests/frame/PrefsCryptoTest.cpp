/*
 * Checks the encryption and hashing behind the stored preferences, and the file that holds an
 * installation's secrets. Known answers from a text file pin down the exact output, since entries
 * already stored must stay readable. Further tests cover padding, refused input, hash comparison
 * and the way GlobalPrefs keeps encrypted entries in the store. The secrets tests work on real
 * files in a folder of their own and need no preferences store.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "frame/GlobalPrefs.h"
#include "platform/AES.h"
#include "platform/Base64.h"
#include "platform/FileStore.h"
#include "platform/PrefsSecrets.h"
#include "tests/frame/PrefsFixture.h"

namespace {

using Common::Cryptography::AES;
namespace fs = std::filesystem;

struct Vector {
    std::string plain, password, salt, initVector, cipher;
};

// The known answers made by vectors/make-crypto-vectors.sh with the openssl command line.
std::vector<Vector> CipherVectors() {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tests/frame/vectors/crypto-vectors.txt");
    std::vector<Vector> vectors;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        // The hash lines of the same file have other fields and drop out here. An unreadable file
        // gives an empty list, which the tests catch by asking for the exact number of vectors.
        if (fields.size() == 5) vectors.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return vectors;
}

std::vector<std::pair<std::string, std::string>> HashVectors() {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tests/frame/vectors/crypto-vectors.txt");
    std::vector<std::pair<std::string, std::string>> vectors;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("md5\t", 0) != 0) continue;
        // The input starts at 4, after "md5" and its tab. For an input of "abc" the next tab is at
        // 7, so 3 characters are taken and the hash starts at 8. An empty input puts that tab at 4
        // and gives an empty text.
        const auto tab = line.find('\t', 4);
        vectors.emplace_back(line.substr(4, tab - 4), line.substr(tab + 1));
    }
    return vectors;
}

class PrefsCryptoTest : public PrefsTest {};

TEST_F(PrefsCryptoTest, TheVectorsBothWays) {
    const auto vectors = CipherVectors();
    ASSERT_EQ(vectors.size(), 5u);
    for (const auto& v : vectors) {
        EXPECT_EQ(AES::Encrypt(v.plain, v.password, v.salt, v.initVector), v.cipher) << v.plain;
        EXPECT_EQ(AES::Decrypt(v.cipher, v.password, v.salt, v.initVector), v.plain) << v.plain;
        // The test installation's defaults are those of most vectors: empty salt and vector mean them.
        if (v.salt == TestSecrets().salt && v.initVector == TestSecrets().initVector) {
            EXPECT_EQ(AES::Encrypt(v.plain, v.password, "", ""), v.cipher) << v.plain;
            EXPECT_EQ(AES::Decrypt(v.cipher, v.password, "", ""), v.plain) << v.plain;
        }
    }
    const auto hashes = HashVectors();
    ASSERT_EQ(hashes.size(), 3u);
    for (const auto& [input, hash] : hashes) EXPECT_EQ(GlobalPrefs::getHash(input), hash) << input;
}

// Padding always adds between 1 and 16 bytes. No text gives one block of padding, and 16 bytes of
// text give a second block, 32 in all. In Base64 16 bytes take 6 groups of 4 characters, hence 24.
TEST_F(PrefsCryptoTest, TheEmptyTextEncryptsToOneBlock) {
    const std::string cipher = AES::Encrypt("", "PassPhr4s", "", "");
    EXPECT_EQ(cipher.size(), 24u);
    EXPECT_EQ(AES::EncryptToBytes("", "PassPhr4s", "", "").size(), 16u);
    EXPECT_EQ(AES::EncryptToBytes("exactly16bytes!!", "PassPhr4s", "", "").size(), 32u);
    EXPECT_EQ(AES::Decrypt(cipher, "PassPhr4s", "", ""), "");
}

TEST_F(PrefsCryptoTest, BlanksForPlusDecryptAndTrailingNulsGo) {
    const std::string cipher = "DQohGxqlJUBgiQL2cIx+9g7cr3zPrbk9JuQysnlaZ8E=";
    std::string blanked = cipher;
    // A '+' becomes a blank when Base64 text passes through the form decoding of a URL. Decrypt
    // has to take the blank as a '+' again.
    std::replace(blanked.begin(), blanked.end(), '+', ' ');
    EXPECT_EQ(AES::Decrypt(blanked, "PassPhr4s", "", ""), "exactly16bytes!!");
    // The length is given because the constructor would otherwise stop at the first NUL. Zero
    // bytes at the end of a text do not survive the round trip.
    const std::string withNuls("name\0\0\0", 7);
    EXPECT_EQ(AES::Decrypt(AES::Encrypt(withNuls, "p", "", ""), "p", "", ""), "name");
}

TEST_F(PrefsCryptoTest, BadCipherTextsAreRefused) {
    const std::string good = AES::Encrypt("secret", "PassPhr4s", "", "");
    // In turn: characters outside Base64, four characters that decode to 3 bytes and so to no
    // whole block, nothing at all, and one whole block that Encrypt did not make.
    for (const std::string& bad : {std::string("not base64!"), std::string("QUJD"), std::string(""),
                                   platform::Base64::Encode(std::vector<std::uint8_t>(16, 7))}) {
        EXPECT_EQ(AES::Decrypt(bad, "PassPhr4s", "", ""), std::nullopt) << bad;
    }
    // The wrong password almost always fails the padding; it never gives the text back.
    EXPECT_NE(AES::Decrypt(good, "wrong", "", ""), std::optional<std::string>("secret"));
    // A vector that is not one block encrypts to nothing and decrypts nothing.
    EXPECT_TRUE(AES::EncryptToBytes("x", "p", "", "short").empty());
    EXPECT_EQ(AES::Decrypt(good, "PassPhr4s", "", "short"), std::nullopt);
}

TEST_F(PrefsCryptoTest, HashesVerifyIgnoringCaseAndTheEmptyTextNever) {
    const std::string hash = GlobalPrefs::getHash("FirstWin");
    ASSERT_EQ(hash.size(), 32u);
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
    std::string upper = hash;
    // toupper is undefined for a negative value, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(GlobalPrefs::verifyHash("FirstWin", upper));
    EXPECT_TRUE(GlobalPrefs::verifyHash("FirstWin", hash));
    EXPECT_FALSE(GlobalPrefs::verifyHash("FirstWin", ""));
    // One character too few and one too many: a matching beginning is not enough.
    EXPECT_FALSE(GlobalPrefs::verifyHash("FirstWin", hash.substr(0, 31)));
    EXPECT_FALSE(GlobalPrefs::verifyHash("FirstWin", hash + "0"));
    EXPECT_FALSE(GlobalPrefs::verifyHash("SecondWin", hash));
}

TEST_F(PrefsCryptoTest, EncryptedEntriesAreStoredUnderAnEncryptedName) {
    const std::string storeKey = AES::Encrypt("userMulti", "PassPhr4s", "", "");
    EXPECT_EQ(storeKey, "1VtdkGv5dTEheQQ180XMRw==");
    GlobalPrefs::UsernameForAutologin("");
    EXPECT_TRUE(store->HasKey(storeKey));
    // An empty name is stored as it is, not as the 24 characters of an encrypted empty text. The
    // default "x" tells a stored empty text from an entry that is not there.
    EXPECT_EQ(store->GetString(storeKey, "x"), "");
    EXPECT_EQ(GlobalPrefs::UsernameForAutologin(), "");

    GlobalPrefs::UsernameForAutologin("player@example.org");
    EXPECT_EQ(store->GetString(storeKey, ""), "6IiWyJv9QWkzeLsoIk2R6ZbdLUaxIsrm//VRY3QDHT0=");
    EXPECT_EQ(GlobalPrefs::UsernameForAutologin(), "player@example.org");
    // One save for each of the two writes; the reads add none.
    EXPECT_EQ(store->saves, 2);
}

TEST_F(PrefsCryptoTest, AnEntryThatDoesNotDecryptReadsEmptyWithAWarningThatHidesIt) {
    engine::LogCapture log;
    GlobalPrefs::PasswordForAutologin("hunter2 is my password");
    const std::string storeKey = AES::Encrypt("passMulti", "PassPhr4s", "", "");
    const std::string stored = store->GetString(storeKey, "");
    // The first text is not Base64. The second is well formed but made with another password, so
    // it gets past the decoding and fails later. Both must end in the same empty result and one
    // warning.
    for (const std::string& bad :
         {std::string("%%%"), AES::Encrypt("hunter2 is my password", "Another!!", "", "")}) {
        store->SetString(storeKey, bad);
        log.Clear();
        EXPECT_EQ(GlobalPrefs::PasswordForAutologin(), "");
        ASSERT_EQ(log.Warnings().size(), 1u);
        EXPECT_EQ(log.Warnings()[0].find("hunter2"), std::string::npos);
        EXPECT_EQ(log.Warnings()[0].find(bad), std::string::npos);
    }
    // With the good text back the entry reads again, so a failed read spoils nothing for later
    // ones.
    store->SetString(storeKey, stored);
    EXPECT_EQ(GlobalPrefs::PasswordForAutologin(), "hunter2 is my password");
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("hunter2"), std::string::npos);
}

class SecretsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side out of each other's folders.
        folder =
            fs::temp_directory_path() / ("secrets-test-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / platform::PrefsSecrets::kFileName).string();
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
    std::string path;
};

TEST_F(SecretsFileTest, AreMadeOnceOwnerOnlyAndNeverReplaced) {
    const auto first = platform::PrefsSecrets::LoadOrCreate(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsWellFormed());
    // The mask leaves the nine access bits, and equality asks for exactly read and write for the
    // owner, nothing for group or others.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const auto again = platform::PrefsSecrets::LoadOrCreate(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->salt, first->salt);
    EXPECT_EQ(again->integrityClosingWord, first->integrityClosingWord);
    EXPECT_EQ(again->passPhrase, first->passPhrase);
    // Two installations differ.
    const auto other = platform::PrefsSecrets::Random();
    EXPECT_NE(other.initVector, first->initVector);
}

TEST_F(SecretsFileTest, ADamagedFileIsKeptAside) {
    for (const std::string& bad : {std::string("{\"salt\": \"short\"}"), std::string("nonsense")}) {
        // Each round needs an empty folder, or the ".damaged" copy of the first round would still
        // be there in the second.
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_TRUE(platform::FileStore::WriteText(path, bad));
        engine::LogCapture log;
        const auto made = platform::PrefsSecrets::LoadOrCreate(path);
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->IsWellFormed());
        EXPECT_EQ(log.Errors().size(), 1u);
        EXPECT_EQ(*platform::FileStore::ReadText(path + ".damaged"), bad);
    }
}

}  // namespace
