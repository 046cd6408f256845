#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rules/Card.h"
#include "rules/Enums.h"
#include "rules/FullRegionID.h"
#include "rules/GoodInfo.h"

class Board;
class GameState;

// What a computer player reads of a game, copied at the moment of a request: the players, the card row,
// the round, the rule options, the results so far and the board in compact form (regions by board index,
// connections as index lists). The search runs on this copy only, so a worker thread never touches state
// the main thread may change or free, and the same copy gives the same choice on every device.
class AIStateSnapshot {
  public:
    static constexpr int PlayerSlots = 5;
    static constexpr int AddShipCost = 1;
    static constexpr int SettlersCost = 2;

    struct RegionData {
        FullRegionID id;
        int continent = 0;
        bool isStart = false;
        bool mountain = false;
        int mountainCityPlayer = -1;  // MountainCityPlayerIndex
        bool hasGoodToken = false;    // the region has a token slot
        GoodType goodToken = GoodType::NoGood;
        int coins = 0;
        std::array<int, PlayerSlots> troops{};
        std::array<int, PlayerSlots> cities{};
        int firstConnection = 0;
        int connectionCount = 0;
        bool anyWaterConnection = false;
    };
    struct ConnectionData {
        int target = 0;
        bool overWater = false;
    };
    struct ContinentData {
        int firstRegion = 0;
        int regionCount = 0;
        int victoryPoints = 0;
    };
    struct PlayerData {
        int ID = 0;
        PlayerType type = PlayerType::Human;
        int Money = 0;
        bool Surrendered = false;
        int AvailableTroops = 0;
        int AvailableCities = 0;
        GoodsCollection OwnedGoods;
        GoodsCollection OwnedGoodsFromTokens;
    };

    // The current game and its board; none (with an error line) when the game has no board or players.
    static std::shared_ptr<const AIStateSnapshot> FromGame(const GameState& game);
    // The board part only (tests build the rest by hand).
    void SetBoard(const Board& board);

    // Board.
    std::vector<RegionData> regions;
    std::vector<ConnectionData> connections;
    std::vector<ContinentData> continents;
    bool IsRegionConnectedTo(int from, int to, bool waterAllowed) const;

    // Game.
    std::vector<PlayerData> players;  // by id
    std::vector<int> playersInOrder;  // ids in turn order
    int currentPlayerId = 0;
    std::vector<std::shared_ptr<const Card>> exposedCards;
    std::vector<int> exposedCardCosts;
    int roundNumber = 1;
    int roundsAmount = 1;
    int gameNumber = 1;
    int cityPower = 1;
    bool goodsTokenGame = false;
    bool seaMapRulesApplied = false;
    bool settlersCardUsed = true;
    bool builderCardUsed = true;
    std::vector<int> victoryPoints;  // GetPlayersVictoryPoints by id
    std::vector<int> setTotalVPs;    // summed TotalVPs of the set's finished games, by id
    std::array<int, 7> goodsLeft{};  // GetNumberOfGoodsLeftOfType(type, true) by GoodType value
    int startMoney = 0;              // GetStartMoneyForPlayersNumber(players in order)
    GoodsCollection buildersGoods;
    std::array<int, 5> pointsOnTiers{0, 1, 2, 3, 6};

    int NumberOfPlayers() const { return static_cast<int>(players.size()); }
    int RemainingRoundsAmount() const { return roundsAmount - roundNumber; }
    int GetExposedCardCost(int slot) const {
        return slot >= 0 && slot < static_cast<int>(exposedCardCosts.size()) ? exposedCardCosts[slot] : 0;
    }
    const PlayerData* Player(int id) const {
        return id >= 0 && id < NumberOfPlayers() ? &players[static_cast<std::size_t>(id)] : nullptr;
    }
    const PlayerData* CurrentPlayer() const { return Player(currentPlayerId); }
};
