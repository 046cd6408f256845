/*
 * Writes game records with SavedGameCodec and passes the bytes through a separate program run
 * under Mono, which reads them and writes them again. PeerFixture finds that program, gives each
 * test its own folder and turns streams into JSON text; ExpectPeerRoundTrip runs the program and
 * compares values and bytes. One test starts from golden records changed in memory, the other from
 * a game played through the rules. In both, the written bytes are first dumped and compared with
 * RecordJson's own walk, so a codec error shows before the peer is asked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "RecordJson.h"
#include "SaveTestSupport.h"
#include "engine/Random.h"
#include "platform/nrbf/JsonDumper.h"
#include "platform/nrbf/Reader.h"
#include "rules/Board.h"
#include "rules/ComplexGameInfo.h"
#include "rules/GameState.h"
#include "rules/SavedGameCodec.h"

namespace fs = std::filesystem;
using namespace save_test;

namespace {

// What we write from the game's records, read by the platform's own formatter (the Mono peer) and written
// again by it: the same values, and the very bytes we wrote.
class PeerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        peer_ = NRBF_PEER_DIR;
        if (peer_.empty() || !fs::exists(fs::path(peer_) / "peer.exe"))
            GTEST_SKIP() << "mono test peer not built";
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test->name();
        // A parameterised test's name holds a slash, as in PeerReadsTheSameValues/gamebid, which
        // would otherwise make a nested folder.
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / ("save-peer-" + std::to_string(::getpid()) + "-" + name);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // After a skip dir_ is still empty, and there is nothing to remove.
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    static std::string Dump(const std::vector<std::uint8_t>& bytes) {
        platform::nrbf::Graph g;
        platform::nrbf::Reader reader;
        // A failed read is recorded but does not stop the test; the dump then shows whatever the
        // graph holds.
        EXPECT_TRUE(reader.Read(bytes, g)) << reader.Error();
        return platform::nrbf::JsonDumper::DumpText(g);
    }
    std::string peer_;
    fs::path dir_;
};

// The fixture already derives from Test, so parameters come through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SavedGameMonoPeer : public PeerFixture, public ::testing::WithParamInterface<const char*> {};

// Our bytes through the peer: it must read the same values and write the very same bytes back.
void ExpectPeerRoundTrip(const std::string& peer, const fs::path& dir, const std::vector<std::uint8_t>& ours,
                         const std::function<std::string(const std::vector<std::uint8_t>&)>& dump) {
    const fs::path in = dir / "ours.bin";
    const fs::path out = dir / "back.bin";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the peer opens it.
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(ours.data()), static_cast<std::streamsize>(ours.size()));
    const std::string cmd = std::string("'") + NRBF_MONO + "' '" + peer + "/peer.exe' roundtrip '" +
                            in.string() + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto back = ReadBytes(out);
    EXPECT_EQ(dump(back), dump(ours));
    EXPECT_EQ(back, ours);
}

TEST_P(SavedGameMonoPeer, PeerReadsTheSameValues) {
    // A record of the game's own making: read, then changed, so that its lists take our own layouts.
    if (!HaveGoldens()) GTEST_SKIP() << "golden streams not present";
    auto record = SavedGameCodec::ReadGameInfo(Golden(GetParam()));
    ASSERT_TRUE(record && record->gameState);
    // Empty shapes drop the layouts remembered from the golden stream.
    record->listShapes = SavedGameCodec::ListShapes();
    GameState& s = *record->gameState;
    s.doneMoves.push_back(
        std::make_shared<MoveInfo>(1, std::make_shared<ActionInfo>(ActionType::DecideIfClaimBuilders, 1),
                                   std::make_shared<ActionData>(FullRegionID(0, 2, 3))));
    // The deck's first card now stands in two lists as one object, so the stream has to refer back
    // to it. front() needs a deck that is not empty.
    s.usedCards.push_back(s.deck->Cards().front());
    std::vector<std::uint8_t> ours;
    ASSERT_TRUE(SavedGameCodec::WriteGameInfo(*record, ours));
    const nlohmann::ordered_json dumped = nlohmann::ordered_json::parse(Dump(ours));
    EXPECT_EQ(dumped, RecordJson::GameInfo(*record));

    ExpectPeerRoundTrip(peer_, dir_, ours, Dump);
}

INSTANTIATE_TEST_SUITE_P(Games, SavedGameMonoPeer, ::testing::Values("game-bid", "game-action"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

// A game played through the rules here, saved mid-turn: needs no data from outside the project.
TEST_F(PeerFixture, PeerReadsAGamePlayedHere) {
    engine::Random::Seed(2024);
    GameState::ResetInstanceForTests();
    auto board = std::shared_ptr<Board>(Board::CreateBoard({4}));
    ASSERT_TRUE(board);
    GameState::PlayersList players;
    for (int id = 0; id < 3; ++id)
        players.push_back(std::make_unique<PlayerInfo>(
            "Gracz " + std::to_string(id), PlayerInfo::GetPlayerColorFromIndex(id), id,
            GameState::GetStartMoneyForPlayersNumber(3), PlayerType::Human));
    GameState game(std::move(players), board, true, 3, true, false);
    // Each player bids the number of their own id: 0, 1 and 2. Player 2 is therefore the highest
    // bidder, and then names player 1 to start.
    for (int id = 0; id < 3; ++id) ASSERT_TRUE(game.Bid(id, id));
    ASSERT_EQ(game.EndBid(-1), 2);
    ASSERT_TRUE(game.SelectPlayerToStartGameAfterBid(2, 1));
    for (int turn = 0; turn < 2; ++turn) {
        const int current = game.CurrentPlayer()->ID();
        ASSERT_TRUE(game.SelectCard(current, 0));
        if (game.IsActionsSetSelectionOperationExpected()) {
            ASSERT_TRUE(game.SelectActionsSet(current, 0));
        }
        // Only the first turn is ended with a pass. The second stays open after its card is
        // chosen, so the save falls in the middle of a turn.
        if (turn == 0) {
            ASSERT_TRUE(game.MakeMove(MoveInfo::GetPassMoveInfo(current)));
        }
    }
    ASSERT_TRUE(game.MarkPlayerAsSurrendered(0));

    const ComplexGameInfo record(&game);
    std::vector<std::uint8_t> ours;
    ASSERT_TRUE(SavedGameCodec::WriteGameInfo(record, ours));
    EXPECT_EQ(nlohmann::ordered_json::parse(Dump(ours)), RecordJson::GameInfo(record));
    ExpectPeerRoundTrip(peer_, dir_, ours, Dump);
    GameState::ResetInstanceForTests();
}

}  // namespace
