#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/MapTemplateRegistry.h"
#include "tests/services/ServicesFixture.h"

// Games in which player 0 is the human whose achievements are judged, on the synthetic maps (first map:
// West 0 start, West 1, West 2 | East 0, East 1, East 2; second map: North 0 start, North 1 | South 0).
class AchievementsTest : public ServicesTest {
  protected:
    static constexpr FullRegionID W0 = SyntheticMaps::West0, W1 = SyntheticMaps::West1,
                                  W2 = SyntheticMaps::West2, E0 = SyntheticMaps::East0,
                                  E1 = SyntheticMaps::East1, E2 = SyntheticMaps::East2;

    static std::string Id(int number) { return AchievementsManager::GetAchievementIDForNumber(number); }

    void ExpectUnlocks(const std::vector<int>& unlocked, const std::vector<int>& locked) {
        for (int number : unlocked) EXPECT_TRUE(GlobalPrefs::IsAchievementUnlocked(Id(number))) << Id(number);
        for (int number : locked) EXPECT_FALSE(GlobalPrefs::IsAchievementUnlocked(Id(number))) << Id(number);
    }

    std::unique_ptr<GameState> MakeGame(int players, std::vector<PlayerType> types, std::vector<int> maps,
                                        bool goods, bool mountains, bool online, int games = 1) {
        board = SyntheticMaps::CreateBoard(maps);
        auto made = std::make_unique<GameState>(MakePlayers(players, std::move(types)), board, goods, games,
                                                mountains, online);
        if (mountains) MountainsAt(*made, {});
        return made;
    }

    void Give(int player, GoodType type, int amount) {
        ASSERT_TRUE(
            game->players[static_cast<std::size_t>(player)]->AddGoodsToPlayer(GoodInfo(type, amount), false));
    }
    void AddCoins(int player, int coins) {
        game->players[static_cast<std::size_t>(player)]->AddAvailableMoney(coins);
    }
    void Put(const FullRegionID& region, int player = 0, int armies = 1) {
        ServicesTest::Put(*game, player, region, armies);
    }
    // Player 0 wins by one region of the first map (and with it the continent West).
    void Win() { Put(W1); }
    // Player 0 holds every region of the first map: 11 points.
    void HoldAll() {
        for (const auto& region : {W0, W1, W2, E0, E1, E2}) Put(region);
    }

    std::unique_ptr<GameState> game;
};
