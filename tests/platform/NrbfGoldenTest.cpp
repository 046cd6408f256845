/*
 * Holds the reader, the writer and the dumper to recorded streams, byte for byte and character for
 * character. The parameterised tests run once per golden name: a .bin is read into a Graph, which
 * is then dumped and compared with the .json beside it, or written again and compared with the
 * input. The last two tests use the "turn" stream alone, once as the target for a graph built by
 * hand and once as data for the typed getters. Where a .bin is absent the test is skipped, not
 * failed.
 */
#include <gtest/gtest.h>

#include "NrbfTestSupport.h"
#include "platform/nrbf/JsonDumper.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

using namespace nrbf_test;

namespace {

// Each name is the stem of a .bin and a .json in GoldenDir, and also becomes the test's name
// suffix.
const char* const kGoldens[] = {"turn", "promotions", "game-bid", "game-action", "game-noboard"};

class NrbfGolden : public ::testing::TestWithParam<const char*> {
  protected:
    // A skip in SetUp keeps the test body from running, so Bin is not called for an absent stream.
    // Only the .bin is looked for; the .json has to be there with it.
    void SetUp() override {
        if (!std::filesystem::exists(GoldenDir() / (std::string(GetParam()) + ".bin"))) {
            GTEST_SKIP() << "golden streams not present in " << GoldenDir();
        }
    }
    std::vector<uint8_t> Bin() const { return ReadBytes(GoldenDir() / (std::string(GetParam()) + ".bin")); }
};

TEST_P(NrbfGolden, DumpsEqualToItsJson) {
    Graph g;
    Reader reader;
    ASSERT_TRUE(reader.Read(Bin(), g)) << reader.Error();
    const std::string expected = ReadText(GoldenDir() / (std::string(GetParam()) + ".json"));
    // Field for field (order included), then the text layout itself.
    EXPECT_EQ(JsonDumper::Dump(g), nlohmann::ordered_json::parse(expected));
    // This compares the raw text, so indentation, escapes and line ends count too, which the
    // parsed comparison above cannot see.
    EXPECT_EQ(JsonDumper::DumpText(g), expected);
}

TEST_P(NrbfGolden, WritesBackTheSameBytes) {
    const auto bytes = Bin();
    Graph g;
    Reader reader;
    ASSERT_TRUE(reader.Read(bytes, g)) << reader.Error();
    std::vector<uint8_t> out;
    Writer writer;
    ASSERT_TRUE(writer.Write(g, out)) << writer.Error();
    EXPECT_EQ(out, bytes);
}

TEST_P(NrbfGolden, ReadsWithTheGameClassesAllowedOnly) {
    Reader reader;
    // The collection classes come from the library's own list; the names added below are the
    // game's classes and enums. A new class in a golden stream has to be added here or this test
    // fails.
    std::vector<std::string> names = Collections::AllowedClassNames();
    for (const char* n : {"ComplexGameInfo",
                          "GameState",
                          "PlayerInfo",
                          "Deck",
                          "Card",
                          "GoodInfo",
                          "ActionInfo",
                          "ActionData",
                          "MoveInfo",
                          "GameStateLog",
                          "ComplexPlayerTurnInfo",
                          "PlayerGameResult",
                          "FullRegionID",
                          "GamePhase",
                          "PlayerColor",
                          "PlayerType",
                          "ActionType",
                          "GoodType",
                          "GameStateLogType",
                          "PromotionInfoList",
                          "PromotionInfo",
                          "CrossPromoType"}) {
        names.push_back(n);
    }
    reader.AllowClasses(names);
    Graph g;
    EXPECT_TRUE(reader.Read(Bin(), g)) << reader.Error();

    // A list with a single name lacks the other classes a stream mentions, so even the promotions
    // stream is refused, by way of its PromotionInfoList.
    Reader narrow;
    narrow.AllowClasses({"PromotionInfo"});
    EXPECT_FALSE(narrow.Read(Bin(), g));
    EXPECT_NE(narrow.Error().find("class not allowed"), std::string::npos) << narrow.Error();
}

// Test names may hold only letters, digits and underscores, so "game-bid" becomes "game_bid".
INSTANTIATE_TEST_SUITE_P(Streams, NrbfGolden, ::testing::ValuesIn(kGoldens), [](const auto& info) {
    std::string n = info.param;
    for (char& c : n) {
        if (c == '-') c = '_';
    }
    return n;
});

TEST(NrbfGoldenBuild, TurnBuiltFromScratchIsTheFormattersStream) {
    const auto golden = GoldenDir() / "turn.bin";
    if (!std::filesystem::exists(golden)) GTEST_SKIP() << "golden streams not present";
    Graph g;
    // No reader is involved here, so a mistake made alike in reading and writing cannot hide, as
    // it could in a plain round trip.
    g.root = GoldenTurn(g);
    std::vector<uint8_t> out;
    Writer writer;
    ASSERT_TRUE(writer.Write(g, out)) << writer.Error();
    EXPECT_EQ(out, ReadBytes(golden));
}

TEST(NrbfGoldenBuild, TypedGettersReadTheTurn) {
    const auto golden = GoldenDir() / "turn.bin";
    if (!std::filesystem::exists(golden)) GTEST_SKIP() << "golden streams not present";
    Graph g;
    Reader reader;
    ASSERT_TRUE(reader.Read(ReadBytes(golden), g)) << reader.Error();
    const Object& turn = *g.root;
    EXPECT_EQ(turn.ClassName(), "ComplexPlayerTurnInfo");
    EXPECT_EQ(turn.GetInt32("SelectedActionCardId"), 3);
    EXPECT_EQ(turn.GetBool("ShipUsed"), true);
    // Another type converts only where the value is exactly one of the type asked.
    EXPECT_EQ(turn.GetInt64("PlayerId"), 1);
    EXPECT_EQ(turn.GetBool("SelectedActionCardId"), std::nullopt);
    EXPECT_EQ(turn.GetInt32("NoSuchMember"), std::nullopt);
    auto moves = Collections::ListItems(turn.GetObject("DoneMoves"));
    ASSERT_TRUE(moves);
    ASSERT_EQ(moves->size(), 3u);
    // Index 1 is the move GoldenTurn builds with ActionInfo(g, 3, 1, 2) and source region (0, 1,
    // 0), hence the origin 2 and the continent 1 expected below.
    const Object* move = (*moves)[1].object;
    const Object* action = move->GetObject("<ActionInfo>k__BackingField");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetEnum("<OriginActionType>k__BackingField"), 2);
    const Object* source = move->GetObject("<ActionData>k__BackingField")->GetObject("SourceRegionID");
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->valueType);
    EXPECT_EQ(source->GetInt32("continentId"), 1);
    // The first move was built with no action data: the member exists and holds null, which
    // differs from a member that is not there.
    EXPECT_TRUE((*moves)[0].object->IsNullMember("<ActionData>k__BackingField"));
}

}  // namespace
