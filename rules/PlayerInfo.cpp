/*
 * Keeps one player's supply, goods and results. The spend and add operations test the amount first
 * and change the count only when it fits, so a refused call has no partial effect. Goods live in
 * two collections: the full one, and a second that marks the part gained from tokens.
 * AddGameResult stores a snapshot of goods and coins under the game's index, so it has to run
 * before PreparePlayerToNewGame empties them for the next game.
 */
#include "rules/PlayerInfo.h"

#include <limits>

#include "engine/Log.h"

// Armies and cities in supply stay at 0 here; until PreparePlayerToNewGame hands them out,
// SpendTroops and SpendCities refuse every amount above 0.
PlayerInfo::PlayerInfo(std::string name, ::PlayerColor color, int Id, int startMoney, ::PlayerType playerType)
    : startAmountOfmoney_(startMoney),
      id_(Id),
      money_(startMoney),
      name_(std::move(name)),
      playerColor_(color),
      playerType_(playerType) {}

void PlayerInfo::logErrorString(const std::string& message) const {
    engine::Log::Error("Gracz " + name_ + ": " + message);
}

// Resets only what belongs to a single game. Surrendered, the recorded results and the start
// amount given to the constructor keep their values, even when startMoney differs from that
// amount.
void PlayerInfo::PreparePlayerToNewGame(int startMoney) {
    availableTroops_ = StartNumberOfTroops;
    money_ = startMoney;
    availableCities_ = StartNumberOfCities;
    PlayerUsedWaterConnection = false;
    PlayerUsedAddShipToRegularMovementAction = false;
    ownedGoods_.clear();
    ownedGoodsFromTokens_.clear();
}

// A negative amount is refused because subtracting it would add coins. With 5 coins, spending 5
// leaves 0 and spending 6 is refused.
bool PlayerInfo::SpendMoney(int amount) {
    if (amount < 0 || amount > money_) {
        logErrorString("Podano niepoprawna ilość monet do wydania.");
        return false;
    }
    money_ -= amount;
    return true;
}

bool PlayerInfo::SpendTroops(int amount) {
    if (amount < 0 || amount > availableTroops_) {
        logErrorString("Podano niepoprawna ilość wojsk do zrekrutowania.");
        return false;
    }
    availableTroops_ -= amount;
    return true;
}

bool PlayerInfo::SpendCities(int amount) {
    if (amount < 0 || amount > availableCities_) {
        logErrorString("Podano niepoprawna ilość miast do wybudowania.");
        return false;
    }
    availableCities_ -= amount;
    return true;
}

// The sign is tested first, so the subtraction from the integer maximum cannot itself overflow.
bool PlayerInfo::AddAvailableMoney(int amount) {
    // No upper limit in the rules, but a sum past the integer range would turn negative.
    if (amount < 0 || money_ > std::numeric_limits<int>::max() - amount) {
        logErrorString("Podano niepoprawna ilość monet do dodania.");
        return false;
    }
    money_ += amount;
    return true;
}

// The room left is the number of armies out of supply, so the supply cannot rise above 18: with 15
// available, 3 more are accepted and 4 are refused.
bool PlayerInfo::AddAvailableTroops(int amount) {
    if (amount < 0 || amount > StartNumberOfTroops - availableTroops_) {
        logErrorString("Podano niepoprawna ilość wojsk.");
        return false;
    }
    availableTroops_ += amount;
    return true;
}

bool PlayerInfo::AddAvailableCities(int amount) {
    if (amount < 0 || amount > StartNumberOfCities - availableCities_) {
        logErrorString("Podano niepoprawna ilość miast.");
        return false;
    }
    availableCities_ += amount;
    return true;
}

// A good from a token is entered in both collections, so the full collection includes the token
// goods. The return value reflects the full collection alone.
bool PlayerInfo::AddGoodsToPlayer(const GoodInfo& goodInfo, bool goodsFromToken) {
    if (goodInfo.GoodType == ::GoodType::NoGood) {
        engine::Log::Error("Próba dodania zasobu typu NoGood do gracza!");
        return false;
    }
    if (goodsFromToken) GoodInfo::AddGoodsToGoodsCollection(ownedGoodsFromTokens_, goodInfo);
    return GoodInfo::AddGoodsToGoodsCollection(ownedGoods_, goodInfo) != 0;
}

// Undoes the double entry made by AddGoodsToPlayer, token collection first.
bool PlayerInfo::TakeGoodsFromPlayer(const GoodInfo& goodInfo, bool goodsFromToken) {
    if (goodsFromToken && !GoodInfo::TakeGoodsFromGoodsCollection(ownedGoodsFromTokens_, goodInfo)) {
        logErrorString("Błąd usunięcia zasobów z kolekcji gracza.");
        return false;
    }
    if (!GoodInfo::TakeGoodsFromGoodsCollection(ownedGoods_, goodInfo)) {
        // The token part has already been taken, so it is put back; otherwise the two collections
        // would disagree after a refused call.
        if (goodsFromToken) GoodInfo::AddGoodsToGoodsCollection(ownedGoodsFromTokens_, goodInfo);
        logErrorString("Błąd usunięcia zasobów z kolekcji gracza.");
        return false;
    }
    return true;
}

int PlayerInfo::GetAmountOfGood(::GoodType goodType, bool onlyGoodsFromTokens) const {
    return GoodInfo::GetAmountOfGoodInCollection(onlyGoodsFromTokens ? ownedGoodsFromTokens_ : ownedGoods_,
                                                 goodType);
}

// Searches from the back, so the last entry counts if a type is listed more than once. A type the
// player does not hold gives 0.
int PlayerInfo::GetVictoryPointsFromGood(::GoodType goodType) const {
    for (auto it = ownedGoods_.rbegin(); it != ownedGoods_.rend(); ++it)
        if (it->GoodType == goodType) return GoodInfo::GetVictoryPointsForGood(*it);
    return 0;
}

int PlayerInfo::GetVictoryPointFromOwnedGoods(bool calculateUniversalGoods) const {
    return GoodInfo::GetVictoryPointsForGoodsCollection(ownedGoods_, calculateUniversalGoods);
}

GoodsCollection PlayerInfo::GetOptimalTransformedUniversalGoods() const {
    return GoodInfo::GetOptimalTransformOfUniversalGoodsInGoodsCollection(ownedGoods_);
}

void PlayerInfo::AddGameResult(int gameId, int place, int globalVPs, int regionsVPs, int continentsVPs,
                               int goodsVPs, int ownedRegions, int troopsOnBoard) {
    auto result =
        std::make_shared<PlayerGameResult>(place, ownedGoods_, ownedGoodsFromTokens_, globalVPs, regionsVPs,
                                           continentsVPs, goodsVPs, ownedRegions, money_, troopsOnBoard);
    if (gameId < 0) {
        // A game index below zero has no slot; refuse rather than write outside the list.
        logErrorString("Niepoprawne ID gry: " + std::to_string(gameId));
        return;
    }
    // Game index and list position must match, so skipped games are padded with nulls: with one
    // result stored, gameId 3 puts nulls at 1 and 2 and the result at 3. An index already in the
    // list has its entry replaced.
    const auto index = static_cast<std::size_t>(gameId);
    if (index >= resultsFromFinishedGames_.size()) {
        while (resultsFromFinishedGames_.size() < index) {
            engine::Log::Warning(
                "Dodawanie pustych wyników ze względu na wysokie gameId - na pewno wszystko jest ok?");
            resultsFromFinishedGames_.push_back(nullptr);
        }
        resultsFromFinishedGames_.push_back(std::move(result));
    } else {
        resultsFromFinishedGames_[index] = std::move(result);
    }
}

// Null means either an index outside the list or a padded slot, so callers have to check the
// pointer in both cases.
std::shared_ptr<PlayerGameResult> PlayerInfo::GetGameResult(int gameId) const {
    if (gameId < 0 || gameId >= FinishedGamesResultsCount()) return nullptr;
    return resultsFromFinishedGames_[static_cast<std::size_t>(gameId)];
}

// Builds a new object on each call, so changing the sum does not touch the stored results. Place
// is left at 0, since ranks cannot be added.
std::shared_ptr<PlayerGameResult> PlayerInfo::GetSummedGamesResult() const {
    auto sum = std::make_shared<PlayerGameResult>();
    for (const auto& result : resultsFromFinishedGames_) {
        if (!result) continue;
        GoodInfo::AddGoodsCollectionToGoodsCollection(sum->OwnedGoods, result->OwnedGoods);
        GoodInfo::AddGoodsCollectionToGoodsCollection(sum->OwnedGoodsFromTokens,
                                                      result->OwnedGoodsFromTokens);
        sum->TotalVPs += result->TotalVPs;
        sum->RegionsVPs += result->RegionsVPs;
        sum->ContinentsVPs += result->ContinentsVPs;
        sum->GoodsVPs += result->GoodsVPs;
        sum->OwnedRegions += result->OwnedRegions;
        sum->Money += result->Money;
        sum->TroopsOnBoard += result->TroopsOnBoard;
    }
    return sum;
}
