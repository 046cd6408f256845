#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "RecordJson.h"
#include "SaveTestSupport.h"
#include "platform/nrbf/JsonDumper.h"
#include "platform/nrbf/Reader.h"
#include "rules/ComplexGameInfo.h"
#include "rules/GameState.h"
#include "rules/SavedGameCodec.h"

namespace fs = std::filesystem;
using namespace save_test;

namespace {

// What we write from the game's records, read by the platform's own formatter (the Mono peer) and written
// again by it: the same values, and the very bytes we wrote.
class SavedGameMonoPeer : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        peer_ = NRBF_PEER_DIR;
        if (peer_.empty() || !fs::exists(fs::path(peer_) / "peer.exe")) GTEST_SKIP() << "mono test peer not built";
        if (!HaveGoldens()) GTEST_SKIP() << "golden streams not present";
        dir_ = fs::temp_directory_path() / ("save-peer-" + std::to_string(::getpid()) + "-" + GetParam());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    static std::string Dump(const std::vector<std::uint8_t>& bytes) {
        platform::nrbf::Graph g;
        platform::nrbf::Reader reader;
        EXPECT_TRUE(reader.Read(bytes, g)) << reader.Error();
        return platform::nrbf::JsonDumper::DumpText(g);
    }
    std::string peer_;
    fs::path dir_;
};

TEST_P(SavedGameMonoPeer, PeerReadsTheSameValues) {
    // A record of the game's own making: read, then changed, so that its lists take our own layouts.
    auto record = SavedGameCodec::ReadGameInfo(Golden(GetParam()));
    ASSERT_TRUE(record && record->gameState);
    record->listShapes = SavedGameCodec::ListShapes();
    GameState& s = *record->gameState;
    s.doneMoves.push_back(std::make_shared<MoveInfo>(1, std::make_shared<ActionInfo>(ActionType::DecideIfClaimBuilders, 1),
                                                     std::make_shared<ActionData>(FullRegionID(0, 2, 3))));
    s.usedCards.push_back(s.deck->Cards().front());
    std::vector<std::uint8_t> ours;
    ASSERT_TRUE(SavedGameCodec::WriteGameInfo(*record, ours));
    const nlohmann::ordered_json dumped = nlohmann::ordered_json::parse(Dump(ours));
    EXPECT_EQ(dumped, RecordJson::GameInfo(*record));

    const fs::path in = dir_ / "ours.bin";
    const fs::path out = dir_ / "back.bin";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(ours.data()), static_cast<std::streamsize>(ours.size()));
    const std::string cmd = std::string("'") + NRBF_MONO + "' '" + peer_ + "/peer.exe' roundtrip '" + in.string() + "' '" +
                            out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto back = ReadBytes(out);
    EXPECT_EQ(Dump(back), Dump(ours));
    EXPECT_EQ(back, ours);
}

INSTANTIATE_TEST_SUITE_P(Games, SavedGameMonoPeer, ::testing::Values("game-bid", "game-action"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
