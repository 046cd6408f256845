/*
 * Checks that games, player turns, promotion lists and pictures survive being written to a file or
 * text and read back. The fixture gives each of its tests an empty temporary directory as the data
 * folder and resets the GameState instance before and after, because MakeAutoSave is handed no
 * game and saves whichever state is current. The usual path is to load a record from a golden
 * text, make its state current, save, then read back and compare. Bad input is judged by two
 * things together: the empty result, and the lines LogCapture collected meanwhile.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "SaveTestSupport.h"
#include "engine/Log.h"
#include "platform/Base64.h"
#include "platform/FileStore.h"
#include "platform/Gzip.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/GameDataManager.h"
#include "rules/GameState.h"
#include "rules/PromotionInfoList.h"
#include "rules/StringZipper.h"

namespace fs = std::filesystem;
using namespace save_test;

namespace {

class GameDataManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameState::ResetInstanceForTests();
        // Process id plus test name keeps test processes that run side by side out of each other's
        // directories.
        dir = fs::temp_directory_path() / ("save-data-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run may have left files under the same name, and tests that expect an empty
        // folder or count its entries would fail on them.
        fs::remove_all(dir);
        fs::create_directories(dir);
        platform::FileStore::SetDataFolder(dir.string());
    }
    void TearDown() override {
        GameState::ResetInstanceForTests();
        fs::remove_all(dir);
    }
    // ASSERT_TRUE needs a function returning void and leaves only this helper: after a failed
    // write the test is marked as failed, but its remaining lines still run.
    static void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(platform::FileStore::WriteAtomic(path, bytes));
    }
    fs::path dir;
};

TEST_F(GameDataManagerTest, AutosavePathsFollowTheFlags) {
    const std::string folder = dir.string() + "/";
    EXPECT_EQ(GameDataManager::GetPathForAutoSaveFile(false, false, false), folder + "AUTOSAVE.gam");
    // Only the third flag differs from the call above, so it alone accounts for _MULTI.
    EXPECT_EQ(GameDataManager::GetPathForAutoSaveFile(false, false, true), folder + "AUTOSAVE_MULTI.gam");
    EXPECT_EQ(GameDataManager::GetPathForAutoSaveFile(true, true, true),
              folder + "BACKLOG_AUTOSAVE_FS_MULTI.gam");
}

TEST_F(GameDataManagerTest, AutosaveWritesTheCurrentGameOnlyAndOffersOnlyUnfinishedLocalSets) {
    // No game is current after SetUp, so saving must leave the folder empty. This part stands
    // before the skip and so runs without the golden files too.
    GameDataManager::MakeAutoSave(false);
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_FALSE(GameDataManager::IsAnyGameToContinue());

    if (!HaveGoldens()) GTEST_SKIP() << "golden streams not present";
    auto bid = GameDataManager::LoadGameFromFormatedString(ReadText(GoldenDir() / "game-bid.b64"));
    ASSERT_TRUE(bid && bid->gameState);
    // Without this call MakeAutoSave would find no current game, as at the top of the test, and
    // write nothing.
    bid->gameState->SetThisInstanceAsCurrent(nullptr);
    GameDataManager::MakeAutoSave(false);
    EXPECT_TRUE(GameDataManager::IsAnyGameToContinue());
    auto back = GameDataManager::GetAutosaveGameData(false, false);
    ASSERT_TRUE(back);
    // The start time serves as the game's identity: equal values mean the file holds the game that
    // was made current.
    EXPECT_EQ(back->gameState->StartTimeInMiliseconds(), bid->gameState->StartTimeInMiliseconds());
    // The running game has no board here: the file holds its state alone.
    EXPECT_FALSE(back->mapsNumbers);

    // The online autosave goes to its own file and is never offered.
    auto action = GameDataManager::LoadGameFromFormatedString(ReadText(GoldenDir() / "game-action.b64"));
    ASSERT_TRUE(action && action->gameState->MultiplayerGame());
    EXPECT_TRUE(GameDataManager::SaveGameToFile(&*action,
                                                GameDataManager::GetPathForAutoSaveFile(false, false, true)));
    EXPECT_TRUE(GameDataManager::GetAutosaveGameData(false, true));

    // Damaged or empty local autosaves make the offer disappear without an error.
    engine::LogCapture capture;
    Write(GameDataManager::GetPathForAutoSaveFile(false, false, false), {});
    // The readable online autosave still lies in the folder here, so the false result also shows
    // that the check does not fall back to it.
    EXPECT_FALSE(GameDataManager::IsAnyGameToContinue());
    Write(GameDataManager::GetPathForAutoSaveFile(false, false, false), {0, 1, 0, 0, 0, 0xFF});
    EXPECT_FALSE(GameDataManager::IsAnyGameToContinue());
    // The capture is not cleared between the two damaged files, so this covers the reads of both.
    EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(GameDataManagerTest, AutosaveOfAFinishedSetIsNotOffered) {
    if (!HaveGoldens()) GTEST_SKIP() << "golden streams not present";
    auto bid = GameDataManager::LoadGameFromFormatedString(ReadText(GoldenDir() / "game-bid.b64"));
    ASSERT_TRUE(bid && bid->gameState);
    GameState& game = *bid->gameState;
    game.SetThisInstanceAsCurrent(nullptr);
    // The end of the set is tested before each surrender, so the loop stops with the one that ends
    // it and no player is marked after that. How many are needed is left to the rules.
    for (int id = 0; id < game.NumberOfPlayers() && !game.IsSetOfGamesEnded(); ++id) {
        ASSERT_TRUE(game.MarkPlayerAsSurrendered(id));
    }
    ASSERT_TRUE(game.IsSetOfGamesEnded());
    // A finished set is still written and can be read back; it is IsAnyGameToContinue that holds
    // it back, by looking at the loaded state and not just for a file.
    GameDataManager::MakeAutoSave(false);
    auto back = GameDataManager::GetAutosaveGameData(false, false);
    ASSERT_TRUE(back && back->gameState);
    EXPECT_TRUE(back->gameState->IsSetOfGamesEnded());
    EXPECT_FALSE(GameDataManager::IsAnyGameToContinue());
}

// The text variants of the autosave: the saved-game text as a text file, read by its flags.
TEST_F(GameDataManagerTest, TextAutosavesReadFromTheirOwnFiles) {
    if (!HaveGoldens()) GTEST_SKIP() << "golden streams not present";
    const std::string bidText = ReadText(GoldenDir() / "game-bid.b64");
    const std::string actionText = ReadText(GoldenDir() / "game-action.b64");
    // With no file in the folder yet, the text variant gives an empty result.
    EXPECT_FALSE(GameDataManager::GetAutosaveGameData(true, false));
    ASSERT_TRUE(platform::FileStore::WriteText(dir.string() + "/AUTOSAVE_FS.gam", bidText));
    ASSERT_TRUE(platform::FileStore::WriteText(dir.string() + "/AUTOSAVE_FS_MULTI.gam", actionText));
    // The text member is a reference, so bidText and actionText have to outlive the table.
    const struct {
        bool multiplayer;
        const std::string& text;
    } cases[] = {{false, bidText}, {true, actionText}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplayer);
        auto record = GameDataManager::GetAutosaveGameData(true, c.multiplayer);
        ASSERT_TRUE(record);
        // Writing the record out again and comparing whole texts covers all that the format
        // stores, without naming fields.
        EXPECT_EQ(GameDataManager::SaveGameToFormatedString(&*record), c.text);
        // The binary autosaves are other files.
        EXPECT_FALSE(GameDataManager::GetAutosaveGameData(false, c.multiplayer));
    }
    // A text autosave is never what the continue check reads.
    EXPECT_FALSE(GameDataManager::IsAnyGameToContinue());
}

TEST(StringZipperCopy, CopiesEveryByteInBlocks) {
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{4097}, std::size_t{10000}}) {
        SCOPED_TRACE(size);
        std::string input(size, '\0');
        // Multiplying by 7 runs through all 256 byte values before repeating, so larger inputs
        // contain zero bytes and values above 127. For example, i = 36 gives 255, i = 37 gives
        // 262, stored as 6, and i = 219 gives 1536, stored as 0.
        for (std::size_t i = 0; i < size; ++i) input[i] = static_cast<char>(i * 7 + 3);
        std::istringstream src(input);
        std::ostringstream dest;
        StringZipper::CopyTo(src, dest);
        EXPECT_EQ(dest.str(), input);
    }
}

TEST_F(GameDataManagerTest, SavedGameTextIsBase64OfTheStreamAndTheRoomFormIsItsGzip) {
    if (!HaveGoldens()) GTEST_SKIP() << "golden streams not present";
    for (const char* name : {"game-bid", "game-action"}) {
        SCOPED_TRACE(name);
        const std::string text = ReadText(GoldenDir() / (std::string(name) + ".b64"));
        auto record = GameDataManager::LoadGameFromFormatedString(text);
        ASSERT_TRUE(record);
        EXPECT_EQ(GameDataManager::SaveGameToFormatedString(&*record), text);
        // The room keeps the text compressed; any valid gzip member reads.
        EXPECT_EQ(StringZipper::Unzip(Golden(name, ".l.gz")), text);
        // Only the unzipped text is compared, since two gzip encoders may produce different bytes
        // for the same input.
        EXPECT_EQ(StringZipper::Unzip(StringZipper::Zip(text)), text);
    }
    EXPECT_EQ(GameDataManager::SaveGameToFormatedString(nullptr), "");
    EXPECT_FALSE(GameDataManager::LoadGameFromFormatedString(""));
}

TEST_F(GameDataManagerTest, TurnTextReadsAndRootsOfTheOtherKindAreRefused) {
    if (!HaveGoldens()) GTEST_SKIP() << "golden streams not present";
    const std::string turnText = ReadText(GoldenDir() / "turn.b64");
    auto turn = GameDataManager::GetPlayerTurnInfoFromFormatedString(turnText);
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->SelectedActionCardId, 3);
    EXPECT_EQ(turn->DoneMoves.size(), 3u);
    auto again = GameDataManager::GetPlayerTurnInfoFromFormatedString(
        GameDataManager::ConvertPlayerTurnInfoToFormatedString(turn.get()));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->DoneMoves[1]->ActionData->fullSourceRegionID, FullRegionID(0, 1, 0));
    EXPECT_EQ(GameDataManager::ConvertPlayerTurnInfoToFormatedString(nullptr), "");

    engine::LogCapture capture;
    // The text is sound Base64 of a readable stream, but its root is a turn and not a game. That
    // counts as no result rather than an error, hence the empty log below.
    EXPECT_FALSE(GameDataManager::LoadGameFromFormatedString(turnText));
    EXPECT_FALSE(
        GameDataManager::GetPlayerTurnInfoFromFormatedString(ReadText(GoldenDir() / "game-bid.b64")));
    EXPECT_TRUE(capture.Errors().empty());
}

// Texts from other players that are not what they claim: an empty result and an error line, never more.
TEST_F(GameDataManagerTest, TextsThatAreNotBase64OrGzipGiveNothing) {
    engine::LogCapture capture;
    EXPECT_FALSE(GameDataManager::LoadGameFromFormatedString("not base64!"));
    EXPECT_FALSE(GameDataManager::GetPlayerTurnInfoFromFormatedString("@@@@"));
    EXPECT_EQ(capture.Errors().size(), 2u);
    // Calling rfind with position 0 can match only at the very start, so a result of 0 means
    // "begins with"; the detail after the prefix stays free.
    EXPECT_EQ(capture.Errors()[0].rfind("LoadGameFromFormatedString: the text is not Base64: ", 0), 0u);
    EXPECT_EQ(capture.Errors()[1].rfind("GetPlayerTurnInfoFromFormatedString: the text is not Base64: ", 0),
              0u);

    // Valid Base64 of no stream reads as nothing, silently.
    capture.Clear();
    EXPECT_FALSE(GameDataManager::LoadGameFromFormatedString("AAEAAAD/////AQAAAAAAAAA="));
    EXPECT_TRUE(capture.Errors().empty());

    const std::vector<std::uint8_t> notGzip = {'h', 'e', 'l', 'l', 'o'};
    auto zipped = StringZipper::Zip(std::string(5000, 'x'));
    // One flipped bit in the middle leaves the leading gzip signature intact, so the damage has to
    // be noticed while inflating or by the checksum.
    zipped[zipped.size() / 2] ^= 0x40;
    // A gzip bomb: a small member inflating past the cap.
    const auto bomb =
        platform::Gzip::Compress(std::vector<std::uint8_t>(platform::Gzip::kMaxOutput + 1, 'a'));
    // The cast is needed because zipped is not const: a braced list of differing pointer types
    // would not deduce.
    for (const std::vector<std::uint8_t>* input :
         {&notGzip, static_cast<const std::vector<std::uint8_t>*>(&zipped), &bomb}) {
        capture.Clear();
        EXPECT_EQ(StringZipper::Unzip(*input), "");
        // This must be an ASSERT, as the next line reads element 0.
        ASSERT_EQ(capture.Errors().size(), 1u);
        EXPECT_EQ(capture.Errors()[0].rfind("Unzip: ", 0), 0u);
    }
    // An empty text comes back as the same "" that a failed Unzip returns, so only the log tells
    // the two cases apart.
    EXPECT_EQ(StringZipper::Unzip(StringZipper::Zip("")), "");
}

TEST_F(GameDataManagerTest, AutosaveReplacesTheFileWholeAndKeepsNoTemporaryFile) {
    if (!HaveGoldens()) GTEST_SKIP() << "golden streams not present";
    auto action = GameDataManager::LoadGameFromFormatedString(ReadText(GoldenDir() / "game-action.b64"));
    ASSERT_TRUE(action);
    action->gameState->SetThisInstanceAsCurrent(nullptr);
    const std::string path = GameDataManager::GetPathForAutoSaveFile(false, false, true);
    // The old content is no saved game, so the load below can succeed only if MakeAutoSave
    // replaced it. The argument false does not choose the file: the online path is used because
    // the current game is a multiplayer one.
    Write(path, std::vector<std::uint8_t>(100000, 0xAB));
    GameDataManager::MakeAutoSave(false);
    auto back = GameDataManager::LoadGameFromFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->gameState->RoundNumber(), action->gameState->RoundNumber());
    // The one entry is the autosave itself; a leftover temporary file would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(GameDataManagerTest, PromotionCacheAndPictureFiles) {
    PromotionInfoList list;
    auto entry = std::make_shared<PromotionInfo>();
    // Letters outside ASCII must pass through the JSON unchanged, and the unset IconURL must come
    // back unset, not as an empty string.
    entry->GameTitle = "Ząb";
    entry->IconURL = std::nullopt;
    entry->CrossPromoType = CrossPromoType::Sale;
    list.PromotionsList.push_back(entry);
    const std::string path = GameDataManager::GetPathForFile("promotionInfoList.json");
    ASSERT_TRUE(GameDataManager::SavePromotionInfoListToFile(&list, path));
    auto back = GameDataManager::LoadPromotionInfoListFromFile(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->PromotionsList.size(), 1u);
    // Both sides are dereferenced to compare contents; the loaded entry is a different object, so
    // comparing the pointers would fail.
    EXPECT_EQ(*back->PromotionsList[0], *entry);
    EXPECT_FALSE(GameDataManager::LoadPromotionInfoListFromFile(GameDataManager::GetPathForFile("missing")));

    // Pictures are named by the whole address, in their own folder: two addresses with the same last
    // segment, or one naming a path outside, keep apart and inside.
    const std::string a = GameDataManager::GetPathForPictureFile("https://a.example.com/x/icon.png");
    const std::string b = GameDataManager::GetPathForPictureFile("https://b.example.com/y/icon.png");
    const std::string evil =
        GameDataManager::GetPathForPictureFile("https://e.example.com/../../AUTOSAVE.gam");
    EXPECT_NE(a, b);
    // parent_path works on the text alone, so a slash or a ".." left in the name after "pictures"
    // would give another parent and fail here.
    for (const std::string& p : {a, b, evil}) EXPECT_EQ(fs::path(p).parent_path(), dir / "pictures");
    const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
    ASSERT_TRUE(GameDataManager::SavePictureFile("https://a.example.com/x/icon.png", jpeg));
    EXPECT_EQ(GameDataManager::LoadPictureFile("https://a.example.com/x/icon.png"), jpeg);
    // This address ends in the same file name as the saved one, yet nothing may be found for it.
    EXPECT_FALSE(GameDataManager::LoadPictureFile("https://b.example.com/y/icon.png"));
}

}  // namespace
