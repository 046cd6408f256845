/*
 * Tests the reader on good, damaged, oversized and forbidden input. RichStream supplies a valid
 * stream made by the writer, which the tests read back whole, cut short, flip bits in and read
 * under tight limits. Stream instead wraps hand-written record bytes in a header and an end
 * record, for cases the writer would not produce. A failed Read must return false and leave a
 * reason in Error, and many tests look for a part of that reason, so changing a message can break
 * them.
 */
#include <gtest/gtest.h>

#include "NrbfTestSupport.h"
#include "platform/nrbf/JsonDumper.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

using namespace nrbf_test;

namespace {

// Used where writing is only preparation: a failure is recorded with the writer's reason, but the
// calling test goes on with whatever bytes came out.
std::vector<uint8_t> Write(const Graph& g) {
    std::vector<uint8_t> out;
    Writer w;
    EXPECT_TRUE(w.Write(g, out)) << w.Error();
    return out;
}

// A stream that exercises every record kind the writer makes: shared objects, texts met twice,
// value types in place, primitive, string, object and class arrays with null runs, boxed values.
std::vector<uint8_t> RichStream() {
    Graph g;
    Object* shared = g.Build("Card", kLib).Int32("n", 7).Done();
    Object* text = g.NewString("Żaneta");
    // The two nulls side by side make a run, and the boxed number, text, enum and array put
    // different kinds of value in one object array.
    std::vector<Value> objects = {Value::Of(Primitive::Int32(5)),
                                  Value::Ref(text),
                                  Value::Null(),
                                  Value::Null(),
                                  Value::Ref(g.NewEnum("GoodType", kLib, 4)),
                                  Value::Ref(g.NewInt32Array({1, 2}))};
    std::vector<Value> strings = {Value::Ref(text), Value::Null(), Value::Ref(g.NewString("x"))};
    // The elements start as null, and with both ends filled 300 - 2 = 298 nulls lie between them.
    // That is more than a one-byte run count can express (255), so the run needs the record with
    // the wider count.
    std::vector<Value> cards(300);
    cards[0] = Value::Ref(shared);
    cards[299] = Value::Ref(shared);
    g.root = g.Build("Root", kLib)
                 .Ref("a", MemberType::Class("Card", kLib), shared)
                 .Ref("b", MemberType::Class("Card", kLib), shared)
                 .StringRef("name", text)
                 .String("none", std::nullopt)
                 .Int64("time", -1234567890123)
                 .Double("ratio", 0.25)
                 .Ref("objects", MemberType::ObjectArray(), g.NewArray(MemberType::Object(), objects))
                 .Ref("strings", MemberType::StringArray(), g.NewArray(MemberType::String(), strings))
                 .Ref("cards", MemberType::Class("Card[]", kLib),
                      g.NewArray(MemberType::Class("Card", kLib), cards))
                 .Ref("region", MemberType::Class("FullRegionID", kLib), FullRegionID(g, 1, 2, 3))
                 .Enum("phase", "GamePhase", 2)
                 .Done();
    return Write(g);
}

TEST(NrbfReader, RichStreamRoundTripsWithSharedIdentity) {
    const auto bytes = RichStream();
    Graph g;
    Reader reader;
    ASSERT_TRUE(reader.Read(bytes, g)) << reader.Error();
    const Object& root = *g.root;
    // Comparing pointers shows that one object was read and referred to twice; two equal copies
    // would pass a comparison of values.
    EXPECT_EQ(root.GetObject("a"), root.GetObject("b"));
    EXPECT_EQ(root.GetString("name"), "Żaneta");
    EXPECT_TRUE(root.IsNullMember("none"));
    EXPECT_EQ(root.GetInt64("time"), -1234567890123);
    EXPECT_EQ(root.GetDouble("ratio"), 0.25);
    EXPECT_EQ(root.GetEnum("phase"), 2);
    const Object* cards = root.GetObject("cards");
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->elements.size(), 300u);
    EXPECT_EQ(cards->elements[299].object, root.GetObject("a"));
    EXPECT_TRUE(cards->elements[150].IsNull());
    const Object* objects = root.GetObject("objects");
    ASSERT_NE(objects, nullptr);
    // The text met first as a member and again as an array element must still be a single object.
    EXPECT_EQ(objects->elements[1].object, root.GetObject("name"));
    EXPECT_EQ(objects->elements[4].object->EnumValue(), 4);
    EXPECT_EQ(objects->elements[5].object->Int32Elements(), (std::vector<int32_t>{1, 2}));
    // Writing what was read gives the same stream again.
    EXPECT_EQ(Write(g), bytes);
}

TEST(NrbfReader, EveryTruncationFailsCleanly) {
    const auto bytes = RichStream();
    Reader reader;
    Graph g;
    // The loop stops one byte short of the full length, since the whole stream would read. It
    // starts at 0, so empty input is covered.
    for (size_t n = 0; n < bytes.size(); ++n) {
        // Reader and graph are reused on purpose: each failed Read has to set a reason and leave
        // no root behind for the next.
        EXPECT_FALSE(reader.Read(std::span(bytes.data(), n), g)) << "prefix " << n;
        EXPECT_FALSE(reader.Error().empty());
        EXPECT_EQ(g.root, nullptr);
    }
}

TEST(NrbfReader, BitFlipsNeverCrash) {
    const auto bytes = RichStream();
    Reader reader;
    int failures = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The masks are 0x01, 0x08 and 0x80, touching the low, middle and top bit of each byte.
        for (int bit : {0, 3, 7}) {
            auto copy = bytes;
            copy[i] ^= static_cast<uint8_t>(1u << bit);
            Graph g;
            // Either outcome is allowed, because some flips leave a valid stream: bit 0 turns the
            // text "x" into "y". What matters is that a refusal has a reason and an accepted graph
            // can be walked.
            if (!reader.Read(copy, g)) {
                ++failures;
                EXPECT_FALSE(reader.Error().empty());
            } else {
                (void)JsonDumper::DumpText(g);  // a graph that reads must also dump
            }
        }
    }
    // Guards against a loop that passes without a single refusal.
    EXPECT_GT(failures, 0);
}

struct LimitCase {
    const char* name;
    ReadLimits limits;
    const char* reason;
};

// Each case lowers one limit and leaves the others at their defaults, so the reason found belongs
// to the limit under test. The same stream reads with the default limits in the round trip test.
TEST(NrbfReader, LimitsRefuseOversizedInput) {
    const auto bytes = RichStream();
    const LimitCase cases[] = {
        {"input",
         [] {
             ReadLimits l;
             l.maxInputBytes = 100;
             return l;
         }(),
         "input over the limit"},
        {"records",
         [] {
             ReadLimits l;
             l.maxRecords = 10;
             return l;
         }(),
         "records over the limit"},
        {"array",
         [] {
             ReadLimits l;
             // One less than the 300 elements of "cards", the longest array in the stream.
             l.maxArrayLength = 299;
             return l;
         }(),
         "over the limit"},
        {"elements",
         [] {
             ReadLimits l;
             // Here no single array length is limited; the 300 slots of "cards" alone exceed the
             // total, even though nearly all are null.
             l.maxTotalElements = 100;
             return l;
         }(),
         "values over the limit"},
        {"string",
         [] {
             ReadLimits l;
             // The name "Żaneta" takes 7 bytes, as the first letter needs two, so a limit of 5
             // cannot admit the stream.
             l.maxStringBytes = 5;
             return l;
         }(),
         "string over the limit"},
        {"members",
         [] {
             ReadLimits l;
             // The root class has 11 members.
             l.maxMembers = 3;
             return l;
         }(),
         "member count over the limit"},
        {"depth",
         [] {
             ReadLimits l;
             l.maxDepth = 0;
             return l;
         }(),
         "nesting over the limit"},
    };
    for (const auto& c : cases) {
        Reader reader(c.limits);
        Graph g;
        EXPECT_FALSE(reader.Read(bytes, g)) << c.name;
        EXPECT_NE(reader.Error().find(c.reason), std::string::npos) << c.name << ": " << reader.Error();
    }
}

// Hand-made streams: header, then records, then MessageEnd.
std::vector<uint8_t> Stream(std::initializer_list<uint8_t> records) {
    // The header is 17 bytes: record type 0, then four little-endian 32-bit numbers, namely root
    // id 1, header id -1, and version 1 and 0. Object 1 is therefore the root in every stream made
    // here.
    std::vector<uint8_t> s = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0};
    s.reserve(s.size() + records.size() + 1);
    for (uint8_t b : records) s.push_back(b);
    // Record type 11 ends the message, so callers pass only the records between.
    s.push_back(11);
    return s;
}

TEST(NrbfReader, ForwardReferenceResolves) {
    // Root: object[] id 1 of two elements referring to string 2 (written after it) twice.
    auto s = Stream({16, 1, 0, 0, 0, 2, 0, 0, 0, 9, 2, 0, 0, 0, 9, 2, 0, 0, 0, 6, 2, 0, 0, 0, 2, 'h', 'i'});
    Reader reader;
    Graph g;
    ASSERT_TRUE(reader.Read(s, g)) << reader.Error();
    ASSERT_EQ(g.root->elements.size(), 2u);
    EXPECT_EQ(g.root->elements[0].object->text, "hi");
    // Both slots must be filled from the one string once it arrives, not just the first slot that
    // asked for it.
    EXPECT_EQ(g.root->elements[0].object, g.root->elements[1].object);
}

TEST(NrbfReader, MalformedStreamsFailWithAReason) {
    // An empty reason marks a case that has to read; otherwise the reason must occur somewhere in
    // the error.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Numbers are little-endian: four 0xff bytes are the length -1, a last byte of 0x7f makes
    // 2147483647, and 0, 0, 1, 0 is 65536 elements with no data behind them. The null run covers 3
    // slots of a 2-element array, the Boolean holds 2 where only 0 and 1 are valid, and the
    // overflowing string length spreads 35 one-bits over five bytes.
    const Case cases[] = {
        {"empty", {}, "stream truncated"},
        {"no header", {11}, "no stream header"},
        {"dangling reference", Stream({16, 1, 0, 0, 0, 1, 0, 0, 0, 9, 5, 0, 0, 0}),
         "reference to unknown object 5"},
        {"repeated id", Stream({6, 1, 0, 0, 0, 1, 'a', 6, 1, 0, 0, 0, 1, 'b'}), "object id 1 repeated"},
        {"no root", Stream({6, 2, 0, 0, 0, 1, 'a'}), "no root object 1"},
        {"null run past end", Stream({16, 1, 0, 0, 0, 2, 0, 0, 0, 13, 3}), "null run past the array end"},
        {"bad record", Stream({99}), "unexpected record type 99"},
        {"negative length", Stream({15, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 8}), "negative array length"},
        {"huge length", Stream({15, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 8}), "array length over the limit"},
        {"primitive array longer than input", Stream({15, 1, 0, 0, 0, 0, 0, 1, 0, 8}), "stream truncated"},
        {"unknown library", Stream({5, 1, 0, 0, 0, 1, 'C', 0, 0, 0, 0, 7, 0, 0, 0}), "unknown library id 7"},
        {"string where declared", Stream({16, 1, 0, 0, 0, 1, 0, 0, 0, 6, 2, 0, 0, 0, 1, 'a'}), ""},
        {"trailing bytes",
         [] {
             auto s = Stream({6, 1, 0, 0, 0, 1, 'a'});
             // Stream has already added the end record, so this byte lies behind it.
             s.push_back(0);
             return s;
         }(),
         "bytes after the end"},
        {"bad boolean", Stream({15, 1, 0, 0, 0, 1, 0, 0, 0, 1, 2}), "bad Boolean"},
        {"string length overflow", Stream({6, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x7f}),
         "bad string length"},
    };
    for (const auto& c : cases) {
        Reader reader;
        Graph g;
        bool ok = reader.Read(c.bytes, g);
        if (std::string(c.reason).empty()) {
            EXPECT_TRUE(ok) << c.name << ": " << reader.Error();  // a string in an object array is fine
            continue;
        }
        EXPECT_FALSE(ok) << c.name;
        EXPECT_NE(reader.Error().find(c.reason), std::string::npos) << c.name << ": " << reader.Error();
    }
}

TEST(NrbfReader, AllowedNamesCoverGenericArgumentsAndArrays) {
    Reader reader;
    reader.AllowClasses({"System.Collections.Generic.List`1", "MoveInfo"});
    EXPECT_TRUE(reader.IsAllowed("MoveInfo"));
    EXPECT_TRUE(reader.IsAllowed("MoveInfo[]"));
    // A generic name passes only if the list class and its argument are both allowed. Int32 passes
    // below without being listed, as it is a primitive, while "Other" is refused although the list
    // class is known.
    EXPECT_TRUE(reader.IsAllowed(Collections::ListClassName(MemberType::Class("MoveInfo", kLib))));
    EXPECT_TRUE(reader.IsAllowed(Collections::ListClassName(MemberType::Of(PrimitiveType::Int32))));
    EXPECT_FALSE(reader.IsAllowed(Collections::ListClassName(MemberType::Class("Other", kLib))));
    // One closing bracket is missing, and a name that cannot be parsed is refused even though both
    // of its parts are listed.
    EXPECT_FALSE(reader.IsAllowed("System.Collections.Generic.List`1[[MoveInfo, x]"));
    EXPECT_FALSE(reader.IsAllowed("Other"));
}

}  // namespace

namespace {

// Every value a stream holds takes memory: class members and the members of class metadata count as
// array elements do, so a stream of few arrays but many members is bounded too.
TEST(NrbfReader, MembersAndMetadataCountTowardTheValues) {
    Graph g;
    auto info = std::make_shared<ClassInfo>();
    info->name = "Card";
    info->library = kLib;
    std::vector<Value> members;
    for (int k = 0; k < 40; ++k) {
        // Names, types and values are matched by index, so each pass adds one to all three.
        info->memberNames.push_back("m" + std::to_string(k));
        info->memberTypes.push_back(MemberType::Of(PrimitiveType::Boolean));
        members.push_back(Value::Of(Primitive::Bool(k % 2 == 0)));
    }
    std::vector<Value> cards;
    // The three cards share one ClassInfo, so its 40 members are counted once. With metadata of
    // its own for each card the total would be 3 + 120 + 120 = 243, not 163.
    for (int k = 0; k < 3; ++k) cards.push_back(Value::Ref(g.NewClass(info, members)));
    g.root = g.NewArray(MemberType::Class("Card", kLib), cards);
    const auto bytes = Write(g);
    struct Case {
        size_t values;
        bool reads;
    };
    // 3 elements, 40 metadata members, 3 x 40 member values.
    for (const Case c : {Case{163, true}, Case{162, false}, Case{100, false}}) {
        ReadLimits limits;
        limits.maxTotalElements = c.values;
        Reader reader(limits);
        Graph back;
        EXPECT_EQ(reader.Read(bytes, back), c.reads) << c.values << ": " << reader.Error();
        if (!c.reads) {
            EXPECT_NE(reader.Error().find("values over the limit"), std::string::npos);
        }
    }
}

TEST(NrbfReader, AnExpectedRootIsCheckedAtTheFirstRecord) {
    const auto bytes = RichStream();
    struct Case {
        const char* expected;
        bool reads;
    };
    for (const Case c : {Case{"Root", true}, Case{"ComplexGameInfo", false}}) {
        Reader reader;
        reader.ExpectRoot(c.expected);
        Graph g;
        EXPECT_EQ(reader.Read(bytes, g), c.reads) << c.expected << ": " << reader.Error();
        if (c.reads) continue;
        EXPECT_NE(reader.Error().find("the root is not a ComplexGameInfo"), std::string::npos)
            << reader.Error();
        // Refused at the root's own record: nothing after its class name was read.
        const size_t at = std::stoul(reader.Error().substr(reader.Error().rfind(' ') + 1));
        EXPECT_LT(at, 150u) << reader.Error();
    }
    // A stream whose first object is not a class of that name, or not the root, is refused as well.
    Reader reader;
    // The string has id 1, so it is the root by number, yet it is no class and cannot match the
    // expected name.
    reader.ExpectRoot("Root");
    Graph g;
    EXPECT_FALSE(reader.Read(Stream({6, 1, 0, 0, 0, 1, 'a'}), g));
    EXPECT_NE(reader.Error().find("the root is not a Root"), std::string::npos) << reader.Error();
}

}  // namespace
