/*
 * Checks the wire codec by passing frames through Encode and Decode and comparing the outcome with
 * the input. The first tests ask that types, keys and header fields come back unchanged; the later
 * ones feed Decode oversized, truncated or malformed input and expect a result without a frame.
 * Over-limit values are still passed to Encode, and the refusal is read from Decode. The last test
 * does the same for a single value outside a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/wire/Codes.h"
#include "platform/wire/Value.h"
#include "platform/wire/wire.pb.h"

namespace {

using namespace wire;

// A failed decode is recorded as a test failure and an empty frame is returned, so the empty
// optional is not dereferenced. A caller that then uses at() on a missing parameter gets an
// exception.
Frame RoundTrip(const Frame& f) {
    DecodeResult r = Decode(Encode(f));
    EXPECT_TRUE(r.frame) << r.error;
    return r.frame ? *r.frame : Frame{};
}

TEST(WireTest, EveryTypeComesBackAsTheSameType) {
    // Picks values that a codec could confuse: false, 0 and empty text or containers may look like
    // a missing value, and the int64 7 would also fit into an int32.
    const std::vector<Value> cases = {
        Null{},
        true,
        false,
        int32_t{0},
        int32_t{-7},
        std::numeric_limits<int32_t>::min(),
        int64_t{7},
        std::numeric_limits<int64_t>::max(),
        1.5f,
        -0.25,
        std::string("pc3"),
        std::string("\xC3\xA9t\xC3\xA9"),
        std::string(),
        Bytes{0, 1, 255, 0},
        Bytes{},
        Table{{Key{std::string("n")}, Value("room")}, {Key{uint8_t{255}}, Value(int32_t{5})}},
        Array{Value(int32_t{1}), Value(int64_t{1}), Value(1.0f), Value(1.0), Value(Null{})},
        Table{},
        Array{},
    };
    for (const Value& v : cases) {
        Frame f;
        f.kind = FrameKind::Event;
        f.code = 14;
        f.params[key::Data] = v;
        const Frame back = RoundTrip(f);
        // Must stop the test on a missing key, since at() below would throw.
        ASSERT_EQ(back.params.count(key::Data), 1u) << Describe(v);
        // The index tells which type is held, so a changed type is reported apart from a changed
        // value.
        EXPECT_EQ(back.params.at(key::Data).Raw().index(), v.Raw().index()) << Describe(v);
        EXPECT_EQ(back.params.at(key::Data), v) << Describe(v);
    }
}

TEST(WireTest, IntegersOfEqualValueStayDistinct) {
    // 1 as int32, int64, float and double are four different values after the trip.
    Table t{{Key{std::string("a")}, Value(int32_t{1})},
            {Key{std::string("b")}, Value(int64_t{1})},
            {Key{std::string("c")}, Value(1.0f)},
            {Key{std::string("d")}, Value(1.0)}};
    Frame f;
    f.params[key::Properties] = t;
    const Frame kept = RoundTrip(f);
    // The reference points into the decoded frame, which is why that frame is kept in a local that
    // outlives it.
    const Table& back = *kept.params.at(key::Properties).Get<Table>();
    EXPECT_TRUE(back.at(std::string("a")).Is<int32_t>());
    EXPECT_TRUE(back.at(std::string("b")).Is<int64_t>());
    EXPECT_TRUE(back.at(std::string("c")).Is<float>());
    EXPECT_TRUE(back.at(std::string("d")).Is<double>());
}

TEST(WireTest, ByteAndTextKeysNeverMerge) {
    // The byte key 49 and the text key "1" and "\x31" are not the same key.
    Table t{{Key{uint8_t{49}}, Value(int32_t{1})}, {Key{std::string("1")}, Value(int32_t{2})}};
    Frame f;
    f.params[key::Properties] = t;
    const Frame kept = RoundTrip(f);
    const Table& back = *kept.params.at(key::Properties).Get<Table>();
    // 49 is the ASCII code of the character 1. If keys were written as characters, both entries
    // would fall together and the size would be 1.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at(uint8_t{49}), Value(int32_t{1}));
    EXPECT_EQ(back.at(std::string("1")), Value(int32_t{2}));
}

TEST(WireTest, FrameHeaderFieldsSurvive) {
    Frame f;
    f.kind = FrameKind::Response;
    f.code = op::JoinRoom;
    f.returnCode = rc::GameFull;
    f.message = "full";
    f.params[key::RoomName] = "u1_20260101120000";
    EXPECT_EQ(RoundTrip(f), f);
    // NaN does not equal itself, so comparing frames cannot cover it. The value is taken out and
    // tested while the temporary frame still lives.
    EXPECT_TRUE(std::isnan(*RoundTrip([] {
                                Frame g;
                                g.params[1] = std::numeric_limits<double>::quiet_NaN();
                                return g;
                            }())
                                .params.at(1)
                                .Get<double>()));
}

// Wraps the integer 1 in the given number of tables, from the inside out: Nested(2) is {k: {k:
// 1}}, and Nested(0) is the bare integer.
Value Nested(int depth) {
    Value v = int32_t{1};
    for (int i = 0; i < depth; ++i) v = Table{{Key{std::string("k")}, v}};
    return v;
}

TEST(WireTest, LimitsRefuseDeepWideAndLargeInput) {
    struct Case {
        const char* name;
        Value value;
        bool accepted;
    };
    Table wide, widest;
    // Keys "0" to "511" make 512 entries; "extra" below is the 513th.
    for (int i = 0; i < 512; ++i) wide[std::to_string(i)] = int32_t{i};
    widest = wide;
    widest["extra"] = true;
    // The table depth and key count are tried on both sides of the limit: 7 and 512 pass, 8 and
    // 513 do not. In the text cases, C3 announces a continuation byte that 28 is not, and C0 AF
    // spells a slash in two bytes where one is required.
    const std::vector<Case> cases = {
        {"seven levels", Nested(7), true},
        {"eight levels", Nested(8), false},
        {"array levels", Array{Array{Array{Array{Array{Array{Array{Array{}}}}}}}}, false},
        {"512 keys", wide, true},
        {"513 keys", widest, false},
        {"invalid UTF-8 text", std::string("\xC3\x28"), false},
        {"overlong UTF-8", std::string("\xC0\xAF"), false},
    };
    for (const Case& c : cases) {
        Frame f;
        f.params[key::Data] = c.value;
        const DecodeResult r = Decode(Encode(f));
        EXPECT_EQ(r.frame.has_value(), c.accepted) << c.name << ": " << r.error;
        if (!c.accepted) {
            EXPECT_FALSE(r.error.empty()) << c.name;
        }
    }
    Frame big;
    // One byte more than 1 MiB: 1,048,577 bytes of value 7. The parentheses matter, since braces
    // would make a list of two elements.
    big.params[key::Data] = Bytes((1u << 20) + 1, 7);
    EXPECT_FALSE(Decode(Encode(big)).frame);
}

TEST(WireTest, MalformedAndTruncatedBytesAreRefused) {
    Frame f;
    f.params[key::Data] = Table{{Key{std::string("l")}, Value(Bytes(100, 3))}};
    const std::string good = Encode(f);
    // Every cut inside the byte array's payload leaves a length that runs past the end.
    for (size_t cut = good.size() - 99; cut < good.size(); cut += 7) {
        // The cuts start 99 bytes before the end and move by 7, which gives 15 lengths, the last
        // of them one byte short of the whole.
        const DecodeResult r = Decode(std::string_view(good).substr(0, cut));
        EXPECT_FALSE(r.frame) << cut;
        EXPECT_FALSE(r.error.empty()) << cut;
    }
    // Each of these bytes has its continuation bit set, so the first protobuf varint never ends.
    EXPECT_FALSE(Decode(std::string("\xFF\xFF\xFF\xFF", 4)).frame);
    // A frame without a kind, and a value without a type, are malformed.
    EXPECT_FALSE(Decode(std::string()).frame);
    // Built directly as a protobuf message in order to have a value field that is present but has
    // no type set.
    pb::Frame raw;
    raw.set_kind(1);
    raw.add_params()->set_key(1);
    raw.mutable_params(0)->mutable_value();
    EXPECT_FALSE(Decode(raw.SerializeAsString()).frame);
    // The value gets a type now, which leaves the key as the reason to refuse: 300 does not fit
    // into one byte.
    raw.mutable_params(0)->set_key(300);
    raw.mutable_params(0)->mutable_value()->set_bool_value(true);
    EXPECT_FALSE(Decode(raw.SerializeAsString()).frame);
}

TEST(WireTest, StoredValuesRoundTrip) {
    const Value v = Array{Value("x"), Value(Bytes{1, 2}), Value(Table{{Key{uint8_t{1}}, Value(false)}})};
    EXPECT_EQ(DecodeValue(EncodeValue(v)), v);
    // Read as a protobuf tag, 7 means field 0 with wire type 7, and neither is valid.
    EXPECT_FALSE(DecodeValue("\x07").has_value());
}

}  // namespace
