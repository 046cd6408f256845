/*
 * Turns a live game into a self-contained copy that a search can read without touching the game
 * again. The board part has two sources: places and links come from a layout cached per thread,
 * while troops, cities, coins and tokens are read from the board on each copy. Everything is tied
 * together by index, so entry i of the layout's regions, of its fixed data and of the snapshot's
 * regions must mean the same region. FromGame fills the board first and then adds players, cards,
 * round and scores.
 */
#include "ai/AIStateSnapshot.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/GameState.h"
#include "rules/Map.h"
#include "rules/Region.h"

namespace {

// What a board's copy takes from the board's build alone (the regions' places and addresses, the
// connections by index), kept on each thread for the last board it copied: a game asks for a copy at every
// request, and this part was more than half of the board's copy. The counts, tokens and flags a game
// changes are read afresh every time.
struct BoardLayout {
    const Board* board = nullptr;
    std::weak_ptr<const void> life;  // the board's: expired, the addresses below may be another board's
    std::vector<const Region*> regions;
    std::vector<const Continent*> continents;
    std::vector<AIStateSnapshot::RegionData> fixed;
    std::vector<AIStateSnapshot::ConnectionData> connections;

    bool Holds(const Board& b) const {
        // While the token lives the board does, and no other board can have its address.
        return board == &b && !life.expired();
    }
    void Build(const Board& b);
};

// Works in two passes, first one entry for each region, continent by continent, then the links,
// whose targets are written as region indices. The first pass follows the continents and the
// second follows GetRegions(), so both must list the regions in the same order.
void BoardLayout::Build(const Board& b) {
    board = &b;
    life = b.LifeToken();
    const std::vector<Region*> all = b.GetRegions();
    const std::vector<Continent*> allContinents = b.GetContinents();
    regions.assign(all.begin(), all.end());
    continents.assign(allContinents.begin(), allContinents.end());
    std::vector<std::pair<const Region*, int>> sorted;
    sorted.reserve(regions.size());
    for (std::size_t i = 0; i < regions.size(); ++i) sorted.emplace_back(regions[i], static_cast<int>(i));
    // Sorted by address so that a link's target pointer can be turned into its index by binary
    // search.
    std::sort(sorted.begin(), sorted.end());
    // The -1 sorts before any real index, so the search lands on the region's own entry: for a
    // region stored as (region, 4), the probe (region, -1) finds exactly that pair. An unknown
    // region gives -1.
    auto indexOf = [&](const Region* region) {
        const auto it =
            std::lower_bound(sorted.begin(), sorted.end(), std::pair<const Region*, int>(region, -1));
        return it != sorted.end() && it->first == region ? it->second : -1;
    };
    fixed.clear();
    fixed.reserve(regions.size());
    for (std::size_t c = 0; c < continents.size(); ++c) {
        for (const Region* region : continents[c]->GetRegions()) {
            AIStateSnapshot::RegionData r;
            r.id = region->GetFullRegionID();
            r.continent = static_cast<int>(c);
            fixed.push_back(r);
        }
    }
    connections.clear();
    for (std::size_t i = 0; i < regions.size() && i < fixed.size(); ++i) {
        AIStateSnapshot::RegionData& r = fixed[i];
        // All links sit in one flat list and each region owns a consecutive run of it. If region 0
        // keeps 3 links and region 1 keeps 2, region 1 has firstConnection 3 and connectionCount
        // 2, which is entries 3 and 4.
        r.firstConnection = static_cast<int>(connections.size());
        for (const Connection& link : regions[i]->GetRegionConnections()) {
            const int target = indexOf(link.TargetRegion());
            if (target < 0) continue;  // a link out of the board leads nowhere the search can go
            connections.push_back({target, link.IsOverWaterConnection()});
            if (link.IsOverWaterConnection()) r.anyWaterConnection = true;
        }
        // Taken from the growth of the list and not from the region's own link count, so skipped
        // links leave no gap in the run.
        r.connectionCount = static_cast<int>(connections.size()) - r.firstConnection;
    }
}

// Only one layout is kept per thread, so the reference holds until this thread asks for another
// board, and switching between two boards rebuilds it each time.
const BoardLayout& LayoutOf(const Board& board) {
    thread_local BoardLayout layout;
    if (!layout.Holds(board)) layout.Build(board);
    return layout;
}

}  // namespace

void AIStateSnapshot::SetBoard(const Board& board) {
    const BoardLayout& layout = LayoutOf(board);
    // Assigning the whole list also resets the fields that change during play, and the loop below
    // fills them again.
    regions = layout.fixed;
    connections = layout.connections;
    continents.clear();
    continents.reserve(layout.continents.size());
    // Running start index of each continent: sizes 4, 3 and 5 give 0, 4 and 7. It is right only
    // while regions lie continent by continent, as Build puts them.
    int first = 0;
    for (const Continent* continent : layout.continents) {
        ContinentData data;
        data.firstRegion = first;
        data.regionCount = continent->NumberOfRegions();
        data.victoryPoints = continent->GetVictoryPointsNumberForControllingContinent();
        continents.push_back(data);
        first += data.regionCount;
    }
    for (std::size_t i = 0; i < regions.size() && i < layout.regions.size(); ++i) {
        const Region* region = layout.regions[i];
        RegionData& r = regions[i];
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
    }
}

// An out-of-range from is answered with false, while an unknown to simply matches no link. The
// scan goes on past a water link that is not allowed, because a land link to the same target may
// follow.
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
    // Player(id) uses the id as a position in this list, so the game's players have to stand in id
    // order.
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
    // Empty places are skipped, and the length of this list later decides startMoney, so it must
    // be filled before that line.
    for (const PlayerInfo* player : game.GetPlayersInOrder())
        if (player != nullptr) snapshot->playersInOrder.push_back(player->ID());
    const PlayerInfo* current = game.CurrentPlayer();
    // With nobody on turn the id becomes 0, so CurrentPlayer() then yields the first player and
    // not null.
    snapshot->currentPlayerId = current != nullptr ? current->ID() : 0;
    // Cards and costs are pushed in pairs, so one slot number serves both lists.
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
    // Two finished games with 40 and 35 points give 75; a player without finished games stays at
    // 0. The second bound keeps the index inside setTotalVPs.
    for (std::size_t id = 0; id < game.Players().size() && id < snapshot->setTotalVPs.size(); ++id)
        for (const auto& result : game.Players()[id]->ResultsFromFinishedGames())
            if (result) snapshot->setTotalVPs[id] += result->TotalVPs;
    // Uses the enum's values as array indices, so the types from Universal to Carrot must be
    // consecutive and fit the 7 slots; slots outside that range stay 0.
    for (int type = static_cast<int>(GoodType::Universal); type <= static_cast<int>(GoodType::Carrot); ++type)
        snapshot->goodsLeft[static_cast<std::size_t>(type)] =
            game.GetNumberOfGoodsLeftOfType(static_cast<GoodType>(type), true);
    snapshot->startMoney =
        GameState::GetStartMoneyForPlayersNumber(static_cast<int>(snapshot->playersInOrder.size()));
    snapshot->buildersGoods = GameState::GetBuildersGoodsCollection();
    // Replaces the defaults from the header with the rules' own values, so the search scores goods
    // as the game does.
    for (int tier = 0; tier < 5; ++tier)
        snapshot->pointsOnTiers[static_cast<std::size_t>(tier)] = GoodInfo::GetVictoryPointsForTier(tier);
    return snapshot;
}
