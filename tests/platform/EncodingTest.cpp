/*
 * Checks the Base64 and gzip helpers with known pairs, round trips, damaged input and recorded
 * golden streams. Valid input must come back byte for byte, while a refusal must return false,
 * empty the output and give a reason. The golden tests are skipped when their files are absent.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "NrbfTestSupport.h"
#include "platform/Base64.h"
#include "platform/Gzip.h"

namespace {

// Copies the characters as unsigned bytes, without a terminator, so "foo" gives three bytes.
std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// The lengths 0 to 6 run through the padding cases: one byte left over gives two "=", two bytes
// give one, and a full group of three gives none.
TEST(Base64, Rfc4648Vectors) {
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (auto [plain, coded] : cases) {
        EXPECT_EQ(platform::Base64::Encode(Bytes(plain)), coded);
        std::vector<uint8_t> out;
        ASSERT_TRUE(platform::Base64::Decode(coded, out)) << coded;
        EXPECT_EQ(out, Bytes(plain));
    }
}

TEST(Base64, RefusesWhatIsNotCanonical) {
    // "Zh==" shows the least obvious refusal. One byte needs 8 of the 12 bits in two characters,
    // and "h" sets one of the four spare bits. Accepting it would give "f" a second spelling
    // beside "Zg==".
    for (const char* bad : {"Zg=", "Zm9v\n", "Zm9v Yg==", "Z===", "Zh==", "Zm9*", "=Zm9", "Zg==Zg=="}) {
        // Starts with one byte in it, so the check for an empty output proves that a failed decode
        // clears it.
        std::vector<uint8_t> out{1};
        std::string why;
        EXPECT_FALSE(platform::Base64::Decode(bad, out, &why)) << bad;
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(why.empty());
    }
}

// Checks both directions, because a decoder that matched a faulty encoder would pass a round trip
// but not a comparison with recorded text.
TEST(Base64, GoldenTextsAreTheStreams) {
    const auto dir = nrbf_test::GoldenDir();
    if (!std::filesystem::exists(dir / "turn.b64")) GTEST_SKIP() << "golden streams not present";
    for (const char* name : {"turn", "promotions", "game-bid", "game-action", "game-noboard"}) {
        const auto bin = nrbf_test::ReadBytes(dir / (std::string(name) + ".bin"));
        const auto text = nrbf_test::ReadText(dir / (std::string(name) + ".b64"));
        EXPECT_EQ(platform::Base64::Encode(bin), text) << name;
        std::vector<uint8_t> out;
        EXPECT_TRUE(platform::Base64::Decode(text, out)) << name;
        EXPECT_EQ(out, bin) << name;
    }
}

TEST(Gzip, RoundTripsAnyContent) {
    std::string big;
    // 7919 leaves 15 when divided by 26, so the letters step by 15: a, p, e and so on through the
    // whole alphabet before they repeat.
    for (int i = 0; i < 20000; ++i) big += static_cast<char>('a' + (i * 7919) % 26);
    for (const std::string& s : {std::string(), std::string("Żaneta"), big}) {
        auto packed = platform::Gzip::Compress(Bytes(s));
        // A gzip stream has a header of at least 10 bytes and a trailer of 8, so even empty input
        // packs to 18 or more.
        ASSERT_GE(packed.size(), 18u);
        EXPECT_EQ(packed[0], 0x1f);
        std::vector<uint8_t> out;
        ASSERT_TRUE(platform::Gzip::Decompress(packed, out));
        EXPECT_EQ(out, Bytes(s));
    }
}

TEST(Gzip, GoldenRoomFormsHoldTheTexts) {
    const auto dir = nrbf_test::GoldenDir();
    if (!std::filesystem::exists(dir / "game-bid.l.gz")) GTEST_SKIP() << "golden streams not present";
    for (const char* name : {"game-bid", "game-action"}) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(
            platform::Gzip::Decompress(nrbf_test::ReadBytes(dir / (std::string(name) + ".l.gz")), out));
        // The packed room form holds the Base64 text of the stream, not its raw bytes, hence the
        // comparison with the .b64 file.
        EXPECT_EQ(std::string(out.begin(), out.end()),
                  nrbf_test::ReadText(dir / (std::string(name) + ".b64")));
    }
}

TEST(Gzip, RefusesGarbageTruncationTrailersAndBombs) {
    const auto packed = platform::Gzip::Compress(Bytes(std::string(100000, 'x')));
    auto flipped = packed;
    flipped[10] ^= 0x06;  // the first block type: 3 is reserved
    auto trailing = packed;
    trailing.push_back(0);
    auto badCrc = packed;
    // The last eight bytes are the checksum and then the length, four each. The sixth from the end
    // lies in the checksum, so the data itself still unpacks and just the final comparison fails.
    badCrc[packed.size() - 6] ^= 1;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t cap;
    };
    // Cutting five bytes removes the length and the last checksum byte. The final case is a valid
    // stream refused for its size alone: 100000 bytes unpacked against a cap of 1000.
    const Case cases[] = {
        {"garbage", Bytes("not gzip at all, not at all"), platform::Gzip::kMaxOutput},
        {"truncated", std::vector<uint8_t>(packed.begin(), packed.end() - 5), platform::Gzip::kMaxOutput},
        {"flipped", flipped, platform::Gzip::kMaxOutput},
        {"trailing", trailing, platform::Gzip::kMaxOutput},
        {"crc", badCrc, platform::Gzip::kMaxOutput},
        {"over cap", packed, 1000},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out{1};
        std::string why;
        EXPECT_FALSE(platform::Gzip::Decompress(c.bytes, out, &why, c.cap)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(why.rfind("gzip: ", 0), 0u) << c.name << ": " << why;
    }
}

}  // namespace
