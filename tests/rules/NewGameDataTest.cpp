/*
 * Checks the settings of a new game: default seats and colours, shuffling, saving as preferred
 * values, and conversion to and from a dictionary. The shared settings instance and the current
 * preference store are global, so the fixture replaces them around each test. Default seats take
 * the human colour from that store and fill the rest with free colours, and saving writes the
 * settings back to it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Random.h"
#include "rules/GamePreferences.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "rules/NewGameData.h"

namespace {

using Seat = NewGameData::PlayerData;
using P = PlayerColor;

class NewGameSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        // Dropping the shared instance makes the next Instance call start afresh, so no settings
        // leak in from an earlier test.
        NewGameData::SetInstance(nullptr);
        GamePreferences::SetCurrent(preferences);
    }
    void TearDown() override {
        NewGameData::SetInstance(nullptr);
        GamePreferences::SetCurrent(nullptr);
    }
    // The fixture keeps its own pointer to the store, so a test can read what the settings wrote
    // into it.
    std::shared_ptr<MemoryGamePreferences> preferences = std::make_shared<MemoryGamePreferences>();
};

TEST_F(NewGameSettings, SharedInstanceStartsOnMapOneWithoutSeats) {
    NewGameData& data = NewGameData::Instance();
    EXPECT_EQ(data.MapNumber, 1);
    EXPECT_FALSE(data.GoodTokens || data.ThreeGamesSet || data.MountainsExpansionRules ||
                 data.MultiplayerGame);
    EXPECT_FALSE(data.PlayersData.has_value());
    EXPECT_EQ(data.GetHumanPlayersCount(), 0);
    EXPECT_EQ(data.MapNumbers(), std::vector<int>{1});
    // Without seats nothing is stored: the preferred map stays 0 although the current map is 1.
    data.SaveCurrentDataAsPreferred();
    EXPECT_FALSE(preferences->players.has_value());
    EXPECT_EQ(preferences->mapPreferred, 0);
    EXPECT_EQ(&NewGameData::Instance(), &data);
    // A plain object starts on map 0; only the shared instance begins with map 1.
    EXPECT_EQ(NewGameData().MapNumber, 0);
}

// The human comes first with the preferred colour, then two easy computer players take free
// colours in the order red, green, blue. A green human therefore leaves red and blue, and without
// a preference the human is blue.
TEST_F(NewGameSettings, DefaultSeatsTakeTheFirstFreeColours) {
    struct Case {
        std::optional<PlayerColor> human;  // none: the store's default
        std::vector<PlayerColor> seats;
    };
    const Case cases[] = {
        {P::Red, {P::Red, P::Green, P::Blue}},
        {P::Green, {P::Green, P::Red, P::Blue}},
        {std::nullopt, {P::Blue, P::Red, P::Green}},
    };
    for (const auto& c : cases) {
        auto prefs = std::make_shared<MemoryGamePreferences>();
        prefs->humanColor = c.human;
        GamePreferences::SetCurrent(prefs);
        NewGameData data;
        // These values differ from the defaults to show what the setup resets: the map returns to
        // 1 and good tokens are switched off, but the multiplayer flag is kept.
        data.MultiplayerGame = true;
        data.GoodTokens = true;
        data.MapNumber = 5;
        data.SetupDefaultGameData();
        EXPECT_TRUE(data.MultiplayerGame);
        EXPECT_FALSE(data.GoodTokens);
        EXPECT_EQ(data.MapNumber, 1);
        ASSERT_TRUE(data.PlayersData.has_value());
        ASSERT_EQ(data.PlayersData->size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ((*data.PlayersData)[i].PlayerColor, c.seats[i]);
        EXPECT_EQ((*data.PlayersData)[0].PlayerType, PlayerType::Human);
        EXPECT_EQ((*data.PlayersData)[1].PlayerType, PlayerType::AIEasy);
        EXPECT_EQ((*data.PlayersData)[2].PlayerType, PlayerType::AIEasy);
        EXPECT_EQ(data.GetHumanPlayersCount(), 1);
    }
}

TEST_F(NewGameSettings, DefaultSeatsAreNamedByGenderOfTheirColour) {
    // The table is global and the fixture does not restore it, so the test clears it at its end.
    // Red and green both take male names, and the number in the key rises from 1 to 2 so that they
    // differ.
    LocalizationTable::SetCurrent(
        std::make_shared<DictionaryLocalizationTable>(std::map<std::string, std::string>{
            {"HumanName", "You"}, {"AIMale1Name", "Adam"}, {"AIMale2Name", "Bolek"}}));
    NewGameData data;
    data.SetupDefaultGameData();
    EXPECT_EQ((*data.PlayersData)[0], Seat("You", P::Blue, PlayerType::Human));
    EXPECT_EQ((*data.PlayersData)[1].PlayerName, "Adam");
    EXPECT_EQ((*data.PlayersData)[2].PlayerName, "Bolek");

    data.PlayersData = {Seat("H", P::Red, PlayerType::Human), Seat("A", P::Green, PlayerType::AIHard),
                        Seat("B", P::Blue, PlayerType::AIHard), Seat("C", P::Yellow, PlayerType::AIHard)};
    // Red, green, blue and yellow are taken, which leaves purple. The order of the seats does not
    // matter.
    EXPECT_EQ(NewGameData::getUntakenColorByAnyPlayerFromList(&*data.PlayersData), P::Purple);
    LocalizationTable::SetCurrent(nullptr);
}

TEST_F(NewGameSettings, NoFreeColour) {
    const NewGameData::PlayersList all{
        Seat("a", P::Red, PlayerType::Human), Seat("b", P::Green, PlayerType::Human),
        Seat("c", P::Blue, PlayerType::Human), Seat("d", P::Purple, PlayerType::Human),
        Seat("e", P::Yellow, PlayerType::Human)};
    // With all five colours in use the answer is NoColor, and a null list gives the same answer,
    // so callers must expect it.
    EXPECT_EQ(NewGameData::getUntakenColorByAnyPlayerFromList(&all), P::NoColor);
    EXPECT_EQ(NewGameData::getUntakenColorByAnyPlayerFromList(nullptr), P::NoColor);
}

TEST_F(NewGameSettings, ShuffleIsAPermutationOfTheSeats) {
    const NewGameData::PlayersList seats{
        Seat("a", P::Red, PlayerType::Human), Seat("b", P::Green, PlayerType::AIEasy),
        Seat("c", P::Blue, PlayerType::AIHard), Seat("d", P::Purple, PlayerType::AIMedium),
        Seat("e", P::Yellow, PlayerType::AIEasy)};
    // The seats are listed in name order, so sorting by name turns any permutation back into the
    // original list. A lost, doubled or altered seat would still show as a difference.
    const auto byName = [](const Seat& x, const Seat& y) { return x.PlayerName < y.PlayerName; };
    // One shuffle may by chance return the original order, so a change is required just once in
    // the twenty rounds. The fixed seed keeps the outcome repeatable.
    bool orderChanged = false;
    engine::Random::Seed(11);
    for (int round = 0; round < 20; ++round) {
        NewGameData data;
        data.PlayersData = seats;
        data.ShufflePlayersData();
        auto shuffled = *data.PlayersData;
        orderChanged = orderChanged || shuffled != seats;
        std::sort(shuffled.begin(), shuffled.end(), byName);
        EXPECT_EQ(shuffled, seats);
    }
    EXPECT_TRUE(orderChanged);

    NewGameData none;
    // Shuffling without seats is allowed and does not create an empty list.
    none.ShufflePlayersData();
    EXPECT_FALSE(none.PlayersData.has_value());
}

TEST_F(NewGameSettings, SavedAsPreferred) {
    NewGameData data;
    data.MapNumber = 6;
    data.ThreeGamesSet = true;
    data.MountainsExpansionRules = true;
    data.PlayersData = {Seat("A", P::Green, PlayerType::AIHard), Seat("Me", P::Yellow, PlayerType::Human),
                        Seat("Her", P::Red, PlayerType::Human)};
    data.SaveCurrentDataAsPreferred();
    EXPECT_EQ(preferences->players, data.PlayersData);
    // The preferred human is the first human seat: the computer player before it is skipped, and
    // the second human is not used.
    EXPECT_EQ(preferences->GetHumanPlayerPreferredData(), Seat("Me", P::Yellow, PlayerType::Human));
    EXPECT_EQ(preferences->mapPreferred, 6);
    EXPECT_TRUE(preferences->threeGamesSetPreferred);
    EXPECT_TRUE(preferences->mountainsPreferred);
    EXPECT_FALSE(preferences->goodTokensPreferred);
    EXPECT_EQ(data.GetHumanPlayersCount(), 2);
}

TEST_F(NewGameSettings, DictionaryForm) {
    EXPECT_TRUE(NewGameData::GetDictionaryFromNewGameData(nullptr).empty());
    // A missing key leaves its field at the default of a plain object, so the map is 0 and no
    // seats exist. A null dictionary behaves like an empty one.
    const NewGameData::Dictionary onlyTokens{{"GoodTokens", true}};
    const NewGameData fromTokens = NewGameData::GetNewGameDataFromDictionary(&onlyTokens);
    EXPECT_EQ(fromTokens.MapNumber, 0);
    EXPECT_TRUE(fromTokens.GoodTokens);
    EXPECT_FALSE(fromTokens.PlayersData.has_value());
    EXPECT_EQ(NewGameData::GetNewGameDataFromDictionary(nullptr).MapNumber, 0);

    NewGameData data;
    data.MapNumber = 3;
    data.MultiplayerGame = true;
    data.PlayersData = {Seat("a", P::Red, PlayerType::Human)};
    const auto dictionary = NewGameData::GetDictionaryFromNewGameData(&data);
    const NewGameData back = NewGameData::GetNewGameDataFromDictionary(&dictionary);
    EXPECT_EQ(back.MapNumber, 3);
    EXPECT_TRUE(back.MultiplayerGame);
    EXPECT_EQ(back.PlayersData, data.PlayersData);

    // Values of the wrong kind are ignored, not converted: true does not become map 1, and the
    // number 1 does not switch good tokens on.
    const NewGameData::Dictionary wrongKinds{{"MapNumber", true}, {"GoodTokens", 1}};
    const NewGameData ignored = NewGameData::GetNewGameDataFromDictionary(&wrongKinds);
    EXPECT_EQ(ignored.MapNumber, 0);
    EXPECT_FALSE(ignored.GoodTokens);
}

}  // namespace
