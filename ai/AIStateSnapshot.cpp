#include "ai/AIStateSnapshot.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/GameState.h"
#include "rules/Map.h"
#include "rules/Region.h"

void AIStateSnapshot::SetBoard(const Board& board) {
    regions.clear();
    connections.clear();
    continents.clear();
    const std::vector<Region*> all = board.GetRegions();
    const std::vector<Continent*> allContinents = board.GetContinents();
    std::vector<const Region*> byIndex(all.begin(), all.end());
    // The regions by address, for the connections' targets: a copy is taken for every request.
    std::vector<std::pair<const Region*, int>> sorted;
    sorted.reserve(byIndex.size());
    for (std::size_t i = 0; i < byIndex.size(); ++i) sorted.emplace_back(byIndex[i], static_cast<int>(i));
    std::sort(sorted.begin(), sorted.end());
    auto indexOf = [&](const Region* region) {
        const auto it =
            std::lower_bound(sorted.begin(), sorted.end(), std::pair<const Region*, int>(region, -1));
        return it != sorted.end() && it->first == region ? it->second : -1;
    };
    regions.reserve(byIndex.size());
    continents.reserve(allContinents.size());
    std::size_t links = 0;
    for (const Region* region : byIndex) links += region->GetRegionConnections().size();
    connections.reserve(links);
    int first = 0;
    for (std::size_t c = 0; c < allContinents.size(); ++c) {
        const Continent* continent = allContinents[c];
        ContinentData data;
        data.firstRegion = first;
        data.regionCount = continent->NumberOfRegions();
        data.victoryPoints = continent->GetVictoryPointsNumberForControllingContinent();
        continents.push_back(data);
        for (const Region* region : continent->GetRegions()) {
            RegionData r;
            r.id = region->GetFullRegionID();
            r.continent = static_cast<int>(c);
            r.isStart = region->IsStartCity();
            r.mountain = region->MountainToken();
            r.mountainCityPlayer = region->MountainCityPlayerIndex();
            r.hasGoodToken = region->HasGoodToken();
            r.goodToken = region->GoodToken();
            r.coins = region->NumberOfCoinsInRegion();
            for (int p = 0; p < PlayerSlots; ++p) {
                r.troops[static_cast<std::size_t>(p)] = region->GetNumberOfTroopsOfPlayerInRegion(p);
                r.cities[static_cast<std::size_t>(p)] = region->GetNumberOfCitiesOfPlayerInRegion(p);
            }
            regions.push_back(r);
        }
        first += data.regionCount;
    }
    for (std::size_t i = 0; i < byIndex.size(); ++i) {
        RegionData& r = regions[i];
        r.firstConnection = static_cast<int>(connections.size());
        for (const Connection& link : byIndex[i]->GetRegionConnections()) {
            const int target = indexOf(link.TargetRegion());
            if (target < 0) continue;  // a link out of the board leads nowhere the search can go
            connections.push_back({target, link.IsOverWaterConnection()});
            if (link.IsOverWaterConnection()) r.anyWaterConnection = true;
        }
        r.connectionCount = static_cast<int>(connections.size()) - r.firstConnection;
    }
}

bool AIStateSnapshot::IsRegionConnectedTo(int from, int to, bool waterAllowed) const {
    if (from < 0 || from >= static_cast<int>(regions.size())) return false;
    const RegionData& r = regions[static_cast<std::size_t>(from)];
    for (int c = r.firstConnection; c < r.firstConnection + r.connectionCount; ++c) {
        const ConnectionData& link = connections[static_cast<std::size_t>(c)];
        if (link.target == to && (waterAllowed || !link.overWater)) return true;
    }
    return false;
}

std::shared_ptr<const AIStateSnapshot> AIStateSnapshot::FromGame(const GameState& game) {
    if (!game.Board() || game.Players().empty()) {
        engine::Log::Error("AI: the game has no board or no players.");
        return nullptr;
    }
    auto snapshot = std::make_shared<AIStateSnapshot>();
    snapshot->SetBoard(*game.Board());
    for (const auto& player : game.Players()) {
        PlayerData p;
        p.ID = player->ID();
        p.type = player->PlayerType();
        p.Money = player->Money();
        p.Surrendered = player->Surrendered;
        p.AvailableTroops = player->AvailableTroops();
        p.AvailableCities = player->AvailableCities();
        p.OwnedGoods = player->OwnedGoods();
        p.OwnedGoodsFromTokens = player->OwnedGoodsFromTokens();
        snapshot->players.push_back(std::move(p));
    }
    for (const PlayerInfo* player : game.GetPlayersInOrder())
        if (player != nullptr) snapshot->playersInOrder.push_back(player->ID());
    const PlayerInfo* current = game.CurrentPlayer();
    snapshot->currentPlayerId = current != nullptr ? current->ID() : 0;
    for (int slot = 0; slot < game.NumberOfExposedCards(); ++slot) {
        snapshot->exposedCards.push_back(game.GetExposedCard(slot));
        snapshot->exposedCardCosts.push_back(game.GetExposedCardCost(slot));
    }
    snapshot->roundNumber = game.RoundNumber();
    snapshot->roundsAmount = game.RoundsAmount();
    snapshot->gameNumber = game.GameNumber();
    snapshot->cityPower = game.CityPower();
    snapshot->goodsTokenGame = game.GoodsTokenGame();
    snapshot->seaMapRulesApplied = game.SeaMapRulesApplied();
    snapshot->settlersCardUsed = game.SettlersCardUsed();
    snapshot->builderCardUsed = game.BuilderCardUsed();
    for (int id = 0; id < game.NumberOfPlayers(); ++id)
        snapshot->victoryPoints.push_back(game.GetPlayersVictoryPoints(id));
    // The set's summed results by id, as GetPlayerInWinOrderInSet sums them (without ranking them).
    snapshot->setTotalVPs.assign(static_cast<std::size_t>(game.NumberOfPlayers()), 0);
    for (std::size_t id = 0; id < game.Players().size() && id < snapshot->setTotalVPs.size(); ++id)
        for (const auto& result : game.Players()[id]->ResultsFromFinishedGames())
            if (result) snapshot->setTotalVPs[id] += result->TotalVPs;
    for (int type = static_cast<int>(GoodType::Universal); type <= static_cast<int>(GoodType::Carrot); ++type)
        snapshot->goodsLeft[static_cast<std::size_t>(type)] =
            game.GetNumberOfGoodsLeftOfType(static_cast<GoodType>(type), true);
    snapshot->startMoney =
        GameState::GetStartMoneyForPlayersNumber(static_cast<int>(snapshot->playersInOrder.size()));
    snapshot->buildersGoods = GameState::GetBuildersGoodsCollection();
    for (int tier = 0; tier < 5; ++tier)
        snapshot->pointsOnTiers[static_cast<std::size_t>(tier)] = GoodInfo::GetVictoryPointsForTier(tier);
    return snapshot;
}
