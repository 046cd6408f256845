#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules/Enums.h"
#include "rules/GoodInfo.h"
#include "rules/PlayerGameResult.h"

// One player of a set of games: who he is, what he holds (coins, armies and cities in supply, goods), his
// results of the finished games and whether he has surrendered. Only the game state changes it, through
// these bounded operations; every refusal is logged and leaves the player as he was.
class PlayerInfo {
  public:
    static constexpr int StartNumberOfTroops = 18;
    static constexpr int StartNumberOfCities = 3;

    PlayerInfo(std::string name, ::PlayerColor color, int Id, int startMoney, ::PlayerType playerType);

    int ID() const { return id_; }
    int Money() const { return money_; }
    int AvailableTroops() const { return availableTroops_; }
    int AvailableCities() const { return availableCities_; }
    const std::string& Name() const { return name_; }
    ::PlayerColor PlayerColor() const { return playerColor_; }
    ::PlayerType PlayerType() const { return playerType_; }
    int StartAmountOfMoney() const { return startAmountOfmoney_; }
    int TroopsOnBoardNumber() const { return StartNumberOfTroops - availableTroops_; }
    int CitiesOnBoardNumber() const { return StartNumberOfCities - availableCities_; }

    bool Surrendered = false;
    bool PlayerUsedWaterConnection = false;
    bool PlayerUsedAddShipToRegularMovementAction = false;

    void PreparePlayerToNewGame(int startMoney);
    void CleanFinishedGamesResults() { resultsFromFinishedGames_.clear(); }

    bool SpendMoney(int amount);
    bool SpendTroops(int amount);
    bool SpendCities(int amount);
    bool AddAvailableMoney(int amount);
    bool AddAvailableTroops(int amount);
    bool AddAvailableCities(int amount);

    bool AddGoodsToPlayer(const GoodInfo& goodInfo, bool goodsFromToken);
    bool TakeGoodsFromPlayer(const GoodInfo& goodInfo, bool goodsFromToken);
    int GetAmountOfGood(::GoodType goodType, bool onlyGoodsFromTokens) const;
    int GetVictoryPointsFromGood(::GoodType goodType) const;
    int GetVictoryPointFromOwnedGoods(bool calculateUniversalGoods) const;
    GoodsCollection GetOptimalTransformedUniversalGoods() const;
    // Copies: the player's goods cannot be changed through them.
    GoodsCollection OwnedGoods() const { return ownedGoods_; }
    GoodsCollection OwnedGoodsFromTokens() const { return ownedGoodsFromTokens_; }
    GoodsCollection GetOwnedGoodsHardCopy() const { return ownedGoods_; }

    // Index = game index; an entry is empty (null) only when results were recorded out of order.
    std::vector<std::shared_ptr<PlayerGameResult>> ResultsFromFinishedGames() const {
        return resultsFromFinishedGames_;
    }
    int FinishedGamesResultsCount() const { return static_cast<int>(resultsFromFinishedGames_.size()); }
    void AddGameResult(int gameId, int place, int globalVPs, int regionsVPs, int continentsVPs, int goodsVPs,
                       int ownedRegions, int troopsOnBoard);
    std::shared_ptr<PlayerGameResult> GetGameResult(int gameId) const;
    std::shared_ptr<PlayerGameResult> GetSummedGamesResult() const;

    static ::PlayerColor GetPlayerColorFromIndex(int index) { return static_cast<::PlayerColor>(index + 1); }
    static int GetIndexFromPlayerColor(::PlayerColor playerColor) {
        return static_cast<int>(playerColor) - 1;
    }

  private:
    // The saved form restores the fields no operation sets.
    friend class SavedGameCodec;

    void logErrorString(const std::string& message) const;

    int startAmountOfmoney_ = 0;
    GoodsCollection ownedGoods_;
    GoodsCollection ownedGoodsFromTokens_;
    std::vector<std::shared_ptr<PlayerGameResult>> resultsFromFinishedGames_;
    int id_ = -1;
    int money_ = 0;
    int availableTroops_ = 0;
    int availableCities_ = 0;
    std::string name_;
    ::PlayerColor playerColor_ = ::PlayerColor::NoColor;
    ::PlayerType playerType_ = ::PlayerType::Human;
};
