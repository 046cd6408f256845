/*
 * Reads golden streams through SavedGameCodec and checks them in two ways: the records, walked by
 * RecordJson, must equal the stored JSON dump, and writing them back must give the same bytes.
 * Games keep their list layouts inside the record, while turns and promotion lists return them in
 * a separate ListShapes that the writer is given back. Without the golden files the tests here are
 * skipped.
 */
#include <gtest/gtest.h>

#include "RecordJson.h"
#include "SaveTestSupport.h"
#include "rules/Card.h"
#include "rules/ComplexGameInfo.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/GameState.h"
#include "rules/PromotionInfoList.h"
#include "rules/SavedGameCodec.h"

using namespace save_test;
using json = nlohmann::ordered_json;

namespace {

// The order of members counts too, because ordered_json compares objects as sequences.
json Dump(const std::string& name) {
    return json::parse(ReadText(GoldenDir() / (name + ".json")));
}

class SavedGameGolden : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running.
        if (!HaveGoldens()) GTEST_SKIP() << "golden streams not present in " << GoldenDir();
    }
};

TEST_P(SavedGameGolden, ReadsIntoRecordsAsDumpedAndWritesBackTheSameBytes) {
    const auto bytes = Golden(GetParam());
    std::string error;
    std::optional<ComplexGameInfo> info = SavedGameCodec::ReadGameInfo(bytes, &error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(RecordJson::GameInfo(*info), Dump(GetParam()));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(SavedGameCodec::WriteGameInfo(*info, out, &error)) << error;
    EXPECT_EQ(out, bytes);
}

INSTANTIATE_TEST_SUITE_P(Games, SavedGameGolden, ::testing::Values("game-bid", "game-action", "game-noboard"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Test names may hold only letters, digits and underscores, so
                             // game-bid becomes gamebid.
                             std::erase(name, '-');
                             return name;
                         });

class OtherGoldens : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveGoldens()) GTEST_SKIP() << "golden streams not present in " << GoldenDir();
    }
};

TEST_F(OtherGoldens, TurnReadsAsDumpedAndWritesBack) {
    const auto bytes = Golden("turn");
    // Filled by the read and handed to the write, so that each list goes out in the layout it came
    // in with; the byte comparison depends on it.
    SavedGameCodec::ListShapes shapes;
    std::string error;
    auto turn = SavedGameCodec::ReadTurn(bytes, &shapes, &error);
    ASSERT_TRUE(turn) << error;
    EXPECT_EQ(RecordJson::Turn(*turn), Dump("turn"));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(SavedGameCodec::WriteTurn(*turn, out, &shapes, &error)) << error;
    EXPECT_EQ(out, bytes);
}

TEST_F(OtherGoldens, PromotionsReadAsDumpedAndWriteBack) {
    const auto bytes = Golden("promotions");
    SavedGameCodec::ListShapes shapes;
    std::string error;
    auto list = SavedGameCodec::ReadPromotionInfoList(bytes, &shapes, &error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(RecordJson::Promotions(*list), Dump("promotions"));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(SavedGameCodec::WritePromotionInfoList(*list, out, &shapes, &error)) << error;
    EXPECT_EQ(out, bytes);
}

// The record of the action phase, as it is after reading: the chosen set is the selected card's own
// alternative list, so the set id is known again; nothing of the turn's undo history survives.
TEST_F(OtherGoldens, ActionGameKeepsTheChosenSetAsTheCardsOwnList) {
    auto info = SavedGameCodec::ReadGameInfo(Golden("game-action"));
    ASSERT_TRUE(info && info->gameState);
    const GameState& s = *info->gameState;
    ASSERT_TRUE(s.selectedActionCard && s.selectedActions);
    // Compares addresses: an equal copy of the list would not do.
    EXPECT_EQ(s.selectedActions.get(), &s.selectedActionCard->AlternativeActionsInfo);
    EXPECT_EQ(s.selectedActionSetId, 1);
    EXPECT_EQ(s.selectedActionCardId, 3);
    EXPECT_EQ(s.LastCancelledMove(), nullptr);
    EXPECT_EQ(s.LastCompletedTurn(), nullptr);
    // Reading alone attaches no board and makes no game the current one.
    EXPECT_EQ(s.Board(), nullptr);
    EXPECT_EQ(GameState::GameStateInstance(), nullptr);
}

}  // namespace
