/*
 * Values board positions for a computer player from a snapshot of the game. initVariables derives
 * the request's weights, candidate moves and distance field once; performMovesOnBoard then changes
 * working copies of the counts, and the enemy-point methods follow those copies.
 * getBoardAndGoodsHeuristic scores such a position: the board part yields values for the players
 * and a pattern of who controls which goods token, the goods part values that pattern, and
 * combineHeuristics sets the AI's result against its strongest opponent. Speed rests on reuse:
 * continent records, pattern entries and goods values are kept until an epoch, stamp or request
 * number makes them stale, in cache sets lent from a pool on the thread.
 */
#include "ai/AIAlgorithmer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <numeric>

#include "ai/AIAlgorithmerRegular.h"
#include "engine/Log.h"
#include "rules/PlayerInfo.h"

namespace {

// Entry 0 weighs the first further unit of a good, entry 4 the fifth; completedGoodsValue
// multiplies each by the points that unit would add.
constexpr std::array<double, 5> kGoodsExpectationHard{0.4, 0.2, 0.1, 0.02, 0.005};

// The expectation of further goods of a type by how many are left: fewer than five left lowers the
// chances, none left leaves none. Below 1 and above 5 the terms are those of 0 and 5.
const std::array<double, 5>& GoodsExpectation(int left) {
    // The table is built on the first call and not changed afterwards, so the references handed
    // out stay valid for the rest of the program.
    static const std::array<std::array<double, 5>, 6> table = [] {
        std::array<std::array<double, 5>, 6> t{};
        for (int l = 0; l <= 5; ++l) {
            std::array<double, 5> e = kGoodsExpectationHard;
            // Going down from 5 makes each unreachable unit's term exactly zero and lowers the
            // nearer ones by as much. For l = 3, c = 5 subtracts 0.005 from all five, giving
            // 0.395, 0.195, 0.095, 0.015, 0; c = 4 subtracts 0.015 from the first four, giving
            // 0.38, 0.18, 0.08, 0, 0; lower c change nothing.
            for (int c = 5; c >= 1; --c) {
                if (l < c) {
                    const double v = e[static_cast<std::size_t>(c - 1)];
                    for (int j = 0; j < c; ++j) e[static_cast<std::size_t>(j)] -= v;
                }
            }
            t[static_cast<std::size_t>(l)] = e;
        }
        return t;
    }();
    return table[static_cast<std::size_t>(std::clamp(left, 0, 5))];
}

// Comparing bits is stricter than ==: +0.0 and -0.0 differ. A kept sum is reused only when its
// inputs are the identical doubles, so a reused result equals a fresh one to the last bit.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Decides who gets the position weights of initWeight, the two-player money formula and the
// expectation of further goods.
bool IsHardLevel(PlayerType type) {
    return type == PlayerType::AIHard || type == PlayerType::AITest;
}

}  // namespace

// playerInfo points here when the id names no player, so code that reads it needs no null test.
const AIStateSnapshot::PlayerData AIAlgorithmer::kNoPlayer{};

// Sets up what depends on the snapshot alone; the weights and the per-request arrays wait for
// initVariables. The cache set is borrowed here and goes back to the pool when the object dies.
AIAlgorithmer::AIAlgorithmer(std::shared_ptr<const AIStateSnapshot> game, int playerID, PlayerType playerType,
                             std::optional<std::vector<double>> aiparameters)
    : playerType(playerType),
      gameState(std::move(game)),
      playerID(playerID),
      aiparameters(std::move(aiparameters)),
      caches(TakeCaches()) {
    // Everything below dereferences gameState, so a null snapshot becomes an empty one with
    // default values.
    if (!gameState) gameState = std::make_shared<AIStateSnapshot>();
    // Has to come before the vectors are sized, so that the sizing reuses the borrowed memory.
    // Their contents are left over from an earlier object, which is why each is assigned or
    // overwritten before it is read.
    swapScratch();
    goodsPoints = AIGoods::PointsTable(gameState->pointsOnTiers);
    numberOfRegions = static_cast<int>(gameState->regions.size());
    connectionOrder.resize(static_cast<std::size_t>(numberOfRegions));
    for (int r = 0; r < numberOfRegions; ++r) {
        const auto& region = gameState->regions[static_cast<std::size_t>(r)];
        std::vector<int>& order = connectionOrder[static_cast<std::size_t>(r)];
        order.resize(static_cast<std::size_t>(std::max(region.connectionCount, 0)));
        // The region's links lie side by side in the connection table: a first connection of 7 and
        // a count of 3 give 7, 8, 9.
        std::iota(order.begin(), order.end(), region.firstConnection);
    }
    playerInfo = gameState->Player(playerID);
    if (playerInfo == nullptr) playerInfo = &kNoPlayer;
    // Regions outside every continent's range count in a slot past the last continent.
    const std::size_t continents = gameState->continents.size();
    scoreContinentOf.assign(static_cast<std::size_t>(numberOfRegions), static_cast<int>(continents));
    for (std::size_t c = 0; c < continents; ++c) {
        const auto& continent = gameState->continents[c];
        // Where ranges overlap, the later continent keeps the region; the exactness test below
        // then fails for the earlier one. Indices outside the board are passed over.
        for (int r = continent.firstRegion; r < continent.firstRegion + continent.regionCount; ++r)
            if (r >= 0 && r < numberOfRegions)
                scoreContinentOf[static_cast<std::size_t>(r)] = static_cast<int>(c);
    }
    // Marked as touched, each continent has its record looked up by hash at the first evaluation
    // instead of relying on a recent one.
    continentTouched.assign(continents + 1, 1);
    ownPacked.assign(static_cast<std::size_t>(numberOfRegions), 0);
    continentHash.assign(continents + 1, 0);
    // A fixed odd number a region (the troops' weight 2^32 times it, as in the packed counts), but in a
    // small continent whose whole range counts in it, places of ExactBits bits.
    const std::size_t n = static_cast<std::size_t>(numberOfRegions);
    troopKey.resize(n);
    cityKey.resize(n);
    for (std::size_t r = 0; r < n; ++r) {
        // An odd factor is invertible modulo 2^64, so two different city counts of one region
        // cannot add the same amount to the continent's sum.
        cityKey[r] = Mix(r) | 1u;
        troopKey[r] = cityKey[r] << 32;
    }
    continentExact.assign(continents + 1, 0);
    for (std::size_t c = 0; c < continents; ++c) {
        const auto& continent = gameState->continents[c];
        // Exact keys need a small continent whose range lies on the board and whose regions all
        // count in it; otherwise the sum could not stand for the counts of the whole range.
        bool exact = continent.regionCount <= ExactRegions && continent.firstRegion >= 0 &&
                     continent.firstRegion + continent.regionCount <= numberOfRegions;
        for (int r = continent.firstRegion; exact && r < continent.firstRegion + continent.regionCount; ++r)
            exact = scoreContinentOf[static_cast<std::size_t>(r)] == static_cast<int>(c);
        if (!exact) continue;
        continentExact[c] = 1;
        for (int j = 0; j < continent.regionCount; ++j) {
            const std::size_t r = static_cast<std::size_t>(continent.firstRegion + j);
            // Region j owns the bits from ExactBits * j on: cities count from its lowest bit,
            // troops from two bits higher. In region 0, 3 troops and 1 city give 3 * 4 + 1 = 13.
            // Counts too large for their places would run into each other, which is what
            // ownOutside guards against.
            cityKey[r] = std::uint64_t{1} << (ExactBits * j);
            troopKey[r] = std::uint64_t{4} << (ExactBits * j);
        }
    }
}

// The vectors go back into the cache set before the members are destroyed, since the deleter of
// caches then hands the set to the pool.
AIAlgorithmer::~AIAlgorithmer() {
    if (caches) swapScratch();
}

// The same call lends the vectors and gives them back, so it must run once in the constructor and
// once in the destructor. Only the buffers change hands, no elements are copied. A vector added to
// Scratch needs its swap here, or its memory is not carried from one object to the next.
void AIAlgorithmer::swapScratch() {
    Caches::Scratch& kept = caches->scratch;
    connectionOrder.swap(kept.connectionOrder);
    scoreContinentOf.swap(kept.scoreContinentOf);
    continentTouched.swap(kept.continentTouched);
    ownPacked.swap(kept.ownPacked);
    continentHash.swap(kept.continentHash);
    troopKey.swap(kept.troopKey);
    cityKey.swap(kept.cityKey);
    continentExact.swap(kept.continentExact);
    OwnedTroopsCopy.swap(kept.OwnedTroopsCopy);
    OwnedCitiesCopy.swap(kept.OwnedCitiesCopy);
    NumberOfCoinsInRegionCopy.swap(kept.NumberOfCoinsInRegionCopy);
    heuristicNumberOfControlPoints.swap(kept.heuristicNumberOfControlPoints);
    heuristicMaxNumberOfControlPoints.swap(kept.heuristicMaxNumberOfControlPoints);
    heuristicWinningPlayerID.swap(kept.heuristicWinningPlayerID);
    enemyCityHolders.swap(kept.enemyCityHolders);
    HeuristicValue.swap(kept.HeuristicValue);
    IndRegWithGoods.swap(kept.IndRegWithGoods);
    Importance.swap(kept.Importance);
    allHeuristics.swap(kept.allHeuristics);
    regsWithGoods.swap(kept.regsWithGoods);
}

// Gives a null pointer for any player type without an algorithm, so the caller has to test the
// result.
std::unique_ptr<AIAlgorithmer> AIAlgorithmer::GetAIOfType(PlayerType playerType, int playerId,
                                                          std::shared_ptr<const AIStateSnapshot> game,
                                                          std::optional<std::vector<double>> aiparameters) {
    switch (playerType) {
        case PlayerType::AIEasy:
        case PlayerType::AIMedium:
        case PlayerType::AIHard:
        case PlayerType::AITest:
            return std::make_unique<AIAlgorithmerRegular>(std::move(game), playerId, playerType,
                                                          std::move(aiparameters));
        default:
            return nullptr;
    }
}

namespace {

// Cache sets kept on a thread: a few, for the objects a thread keeps alive at once.
constexpr std::size_t kKeptCaches = 4;

}  // namespace

// One pool a thread, so no lock is needed. A set returns to the pool of the thread on which its
// object is destroyed.
std::vector<std::unique_ptr<AIAlgorithmer::Caches>>& AIAlgorithmer::FreeCaches() {
    thread_local std::vector<std::unique_ptr<Caches>> pool;
    return pool;
}

std::unique_ptr<AIAlgorithmer::Caches, AIAlgorithmer::CachesBack> AIAlgorithmer::TakeCaches() {
    auto& pool = FreeCaches();
    // release leaves an empty pointer at the back without changing the pool's size, so the next
    // test still sees that place and removes it. A reused set keeps its old values; the epoch,
    // request and generation numbers tell them from current ones.
    std::unique_ptr<Caches, CachesBack> taken(pool.empty() ? new Caches() : pool.back().release());
    if (!pool.empty()) pool.pop_back();
    return taken;
}

// Runs as the deleter of the caches pointer: up to kKeptCaches sets are kept for the next object
// on the thread, further ones are freed.
void AIAlgorithmer::CachesBack::operator()(Caches* caches) const {
    auto& pool = FreeCaches();
    if (pool.size() < kKeptCaches)
        pool.emplace_back(caches);
    else
        delete caches;
}

// ---- Level parameters -----------------------------------------------------------------------------------

void AIAlgorithmer::initVariables(const AICandidate* move) {
    // Called with the candidate about to be examined, or null for none. The first call prepares
    // the whole request; later calls only clear the patterns and work out the worth of money for
    // this candidate's price.
    const AIStateSnapshot& game = *gameState;
    // A pattern entry holds values for one card's good but is found by the pattern alone, so
    // entries of the previous candidate must not survive.
    resetPatterns();
    if (!requestPrepared) {
        const int startMoney = game.startMoney;
        const PlayerData* me = nullptr;
        for (int id : game.playersInOrder)
            if (id == playerID) me = game.Player(id);
        playerInfo =
            me != nullptr ? me : (game.Player(playerID) != nullptr ? game.Player(playerID) : &kNoPlayer);
        const int rem = game.RemainingRoundsAmount();
        // At least 1, as it divides the shares below.
        const double rounds = game.roundsAmount > 0 ? game.roundsAmount : 1;
        universalWeight = 1.0;
        // Goods in start cities begin to count when at most two fifths of the game are left: in a
        // game of 10 rounds, from 4 remaining on.
        takeStartCityGoodIntoAccount = static_cast<double>(rem) / rounds <= 0.4;
        // Position counts for more as the game runs out: with 5 of 10 rounds left the weight is 1
        // - 0.45 = 0.55, with none left it is 1. The weight of goods on the board follows it but
        // does not fall below 0.7.
        positionWeight = playerType == PlayerType::AIEasy ? 1.0 : 1.0 - 0.9 * rem / rounds;
        goodsOnBoardWeight = std::max(positionWeight, 0.7);
        if (game.roundNumber == 1)
            enemyWeight = 0.1;
        else if (game.roundNumber == 2)
            enemyWeight = 0.5;
        else
            enemyWeight = game.NumberOfPlayers() == 2 ? 1.0 : 0.9;
        // These levels overwrite the enemy weight chosen just above: opponents' values drop out of
        // their score. The shorter move pieces must be set before getAvalibleMoves, which cuts the
        // moves by them.
        if (playerType == PlayerType::AIEasy || playerType == PlayerType::AIMedium) {
            enemyWeight = 0;
            randomFactor = 1;
            moneyToLeftAtTheEnd = playerType == PlayerType::AIEasy ? -5 : -1;
            if (playerType == PlayerType::AIEasy) maxDeepOfMoveTree = 1;
        }
        // The spending that would use up the starting money evenly. With 9 coins, 10 rounds and -1
        // to be left, it is (9 + 1) / 10 = 1 coin a round.
        avarageMoneyPerTurn = (startMoney - moneyToLeftAtTheEnd) / rounds;

        const std::size_t n = static_cast<std::size_t>(numberOfRegions);
        OwnedTroopsCopy.assign(n, {});
        OwnedCitiesCopy.assign(n, {});
        NumberOfCoinsInRegionCopy.assign(n, 0);
        heuristicNumberOfControlPoints.assign(n, {});
        heuristicMaxNumberOfControlPoints.assign(n, 0);
        heuristicWinningPlayerID.assign(n, -1);
        enemyCityHolders.assign(n, 0);
        enemyInputs.assign(n, EnemyInputs{});
        HeuristicValue.assign(n, 0);
        IndRegWithGoods.assign(n, -1);
        Importance.assign(game.continents.size(), 0);
        allHeuristics.assign(static_cast<std::size_t>(game.NumberOfPlayers()), 0);
        regsWithGoods.clear();
        bool warned = false;
        for (int r = 0; r < numberOfRegions; ++r) {
            if (!game.regions[static_cast<std::size_t>(r)].hasGoodToken || !game.goodsTokenGame) continue;
            // The number must stay bounded because a pattern is one base-6 digit a token in a
            // 64-bit key and the held tokens are one bit each. Regions past the limit keep the
            // index -1, so scoring marks no token for them.
            if (static_cast<int>(regsWithGoods.size()) >= MaxTrackedGoodTokens) {
                if (!warned)
                    engine::Log::Warning("AI: more good-token regions than tracked; the rest is ignored.");
                warned = true;
                continue;
            }
            IndRegWithGoods[static_cast<std::size_t>(r)] = static_cast<int>(regsWithGoods.size());
            regsWithGoods.push_back(r);
        }
        // Needs playerInfo from above, whose goods are the starting point for what a continent's
        // tokens would add.
        calculateContinentsImportance();
        generateObserverEnemies();
        avalibleMoves = getAvalibleMoves();
        playerGameResults = game.setTotalVPs;
        // combineHeuristics reads a result for every seat it goes through, so players without one
        // get 0.
        playerGameResults.resize(static_cast<std::size_t>(game.NumberOfPlayers()), 0);
        // The weights and the distance field depend only on the request.
        initWeight();
        // Has to follow initWeight, whose land and sea weights are the step lengths of the field,
        // and to come before prepareScoring, which copies the finished region values.
        calculateRegionsValuesHeuristics();
        // From here on patternGoods may keep goods values, since the weights are settled. The
        // board scoring is left to be prepared at the first evaluation.
        requestPrepared = true;
        scoringReady = false;
    }
    // Outside the prepared block because each candidate has its own price; without a candidate the
    // price is 0.
    const int cost = move != nullptr ? move->CalculateCost(game) : 0;
    moneyWeight = 1.2 * money2positionMultiplicator(cost, playerID);
}

// Scales the position weights by a, the remaining rounds capped at 4; the lower levels get a = 0
// and so no such weights. With a = 4: 0.2 near the sea, 0.04 a land step, 0.08 a sea step, 1.2 for
// control by troops.
void AIAlgorithmer::initWeight() {
    double a = 0;
    if (IsHardLevel(playerType)) a = std::min(gameState->RemainingRoundsAmount(), 4);
    if (a < 0) a = 0;
    weightRegionNearSea = 0.05 * a;
    weightDistanceLand = 0.01 * a;
    weightDistanceSea = 0.02 * a;
    // Nothing in the last round and after it: a = 1 gives 0, a = 2 gives 0.9, a = 4 gives 2.7.
    weight_ExtraTroppsForCastle = std::max(0.0, 0.9 * (a - 1));
    weightControl_troops = 0.3 * a;
    // Castles stop counting at a = 1. The step down is steeper than linear: 2 at a = 4, 1.5 at a =
    // 3, and at a = 2 the 1 is halved to 0.5.
    weightControl_castles = a > 1 ? 0.5 * a : 0;
    if (a == 2) weightControl_castles /= 2;
    // Continent records hold additions worked out with the old weights, so the scoring must be
    // prepared anew, which makes them stale.
    scoringReady = false;
}

// Gives the worth of one coin in units of the position score. In the two-player game of the hard
// levels it falls with the coins left for each remaining round; elsewhere it is a base value
// corrected by how far the player's pace of spending lies from the average.
double AIAlgorithmer::money2positionMultiplicator(int moneyToTake, int id) const {
    const AIStateSnapshot& game = *gameState;
    const PlayerData* player = game.Player(id);
    const int money = player != nullptr ? player->Money : 0;
    const int rem = game.RemainingRoundsAmount();
    if (game.NumberOfPlayers() == 2 && IsHardLevel(playerType)) {
        // Tested first, because the division by the remaining rounds comes next.
        if (rem == 0) return 0.01;
        const double k = aiparameters && !aiparameters->empty() ? (*aiparameters)[0] : 0.8;
        const double base = (positionWeight + goodsWeight) * k;
        // Coins for each remaining round after paying. Below 2 a coin has its full worth, above f
        // none, with a straight line between: 12 coins, no price and 4 rounds give e = 3, so with
        // f = 3.5 a third of the base.
        const float e = static_cast<float>(money - moneyToTake) / static_cast<float>(rem);
        const double f = game.seaMapRulesApplied ? 3.01 : 3.5;
        if (e > f) return 0;
        if (e < 2) return base;
        return base * (f - e) / (f - 2);
    }
    // The starting worth for the other games; the corrections below are added to it or multiply
    // it, so their order matters.
    double m = game.roundNumber == 1 ? 0.35 : (game.seaMapRulesApplied ? 0.65 : 0.45);
    if (rem > 0) {
        const double f =
            static_cast<float>(static_cast<float>(money - moneyToLeftAtTheEnd) / static_cast<float>(rem));
        // Having more for each round than the average makes a coin worth less. With 9 coins, -1 to
        // be left and 8 rounds, f = 1.25; against an average of 1, the base 0.45 drops to 0.2.
        m = m - (f - avarageMoneyPerTurn);
        // Shortage raises the worth in two steps: half as much again below 0.8 a round, and 2.25
        // times in all below 0.5.
        if (f < 0.8) {
            m = 1.5 * m;
            if (f < 0.5) m = 1.5 * m;
        }
        // Plenty of money leaves a token worth rather than zero or a negative one, so that between
        // otherwise equal moves the cheaper still scores a little better.
        if (m < 0 || static_cast<float>(money) / static_cast<float>(rem) > 3) m = 0.01;
    }
    // Money loses its use as the game closes: half its worth with one round left, a tenth with
    // none, where the block above was skipped and the plain base applies.
    if (rem == 1) m = 0.5 * m;
    if (rem == 0) m = m / 10;
    return m;
}

// ---- Candidates ---------------------------------------------------------------------------------------

std::vector<AICandidate> AIAlgorithmer::getAvalibleMoves() {
    // Lists what the money allows: each exposed card with its first or its alternative actions,
    // each of these with a ship where that changes something, and then the same candidates once
    // more with settlers.
    const AIStateSnapshot& game = *gameState;
    std::vector<AICandidate> list;
    const PlayerData* current = game.CurrentPlayer();
    const int money = current != nullptr ? current->Money : 0;
    exposedCards = game.exposedCards;
    // A ship turns land moves into moves over water, so a candidate with a ship is worth making
    // only if the set has a land move.
    auto hasLandMove = [](const ActionsList& set) {
        return std::any_of(set.begin(), set.end(),
                           [](const auto& a) { return a && a->ActionType == ActionType::MoveArmies; });
    };
    auto make = [&](int slot, int set, bool ship, const ActionsList& actions) {
        AICandidate c;
        c.SelectedActionCardId = slot;
        c.SelectedActionSetId = set;
        c.ShipUsed = ship;
        for (const auto& action : actions)
            if (action) addActionInfoToList(*action, c.ActionInfo, ship);
        list.push_back(std::move(c));
    };
    for (int slot = 0; slot < static_cast<int>(exposedCards.size()); ++slot) {
        const Card* card = exposedCards[static_cast<std::size_t>(slot)].get();
        const int cost = game.GetExposedCardCost(slot);
        if (card == nullptr || cost > money) continue;
        // The ship's price comes on top of the card's, and ships exist only under the sea map
        // rules.
        const bool shipAffordable = game.seaMapRulesApplied && money >= cost + AIStateSnapshot::AddShipCost;
        make(slot, 0, false, card->ActionsInfo);
        if (shipAffordable && hasLandMove(card->ActionsInfo)) make(slot, 0, true, card->ActionsInfo);
        if (card->HasAlternative()) {
            make(slot, 1, false, card->AlternativeActionsInfo);
            if (shipAffordable && hasLandMove(card->AlternativeActionsInfo))
                make(slot, 1, true, card->AlternativeActionsInfo);
        }
    }
    if (!game.settlersCardUsed) {
        // The length is taken before the loop appends, so that copies with settlers are not
        // themselves copied again.
        const std::size_t regular = list.size();
        for (std::size_t i = 0; i < regular; ++i) {
            const AICandidate& c = list[i];
            const bool places =
                std::any_of(c.ActionInfo.begin(), c.ActionInfo.end(),
                            [](const AIPlannedAction& a) { return a.type == ActionType::PlaceNewArmies; });
            if (c.CalculateCost(game) + AIStateSnapshot::SettlersCost <= money && places) {
                // The copy keeps the marks of the move pieces, so a short piece leaves a provisional skip
                // there too (a final skip would give up the rest of the move and the next piece's moves).
                AICandidate copy = c;
                // c refers into list, which push_back may move to other memory; the copy is
                // complete before that and c is not used afterwards.
                copy.SettlersUsed = true;
                list.push_back(std::move(copy));
            }
        }
    }
    for (AICandidate& c : list) c.PlayerId = playerID;
    return list;
}

// Appends one card action to a plan. Moves are cut into pieces no longer than the search depth,
// other actions stay whole, and amounts are bounded because the search grows with them.
void AIAlgorithmer::addActionInfoToList(const ActionInfo& actonInfo, std::vector<AIPlannedAction>& list,
                                        bool shipUsed) const {
    int amount = actonInfo.Amount;
    const ActionType type = actonInfo.ActionType;
    // Amounts beyond what a player can ever do come only from crafted cards: bound the search.
    auto bounded = [&](int limit) {
        if (amount > limit) {
            engine::Log::Warning("AI: action amount " + std::to_string(amount) + " bounded to " +
                                 std::to_string(limit) + ".");
            amount = limit;
        }
    };
    if (type == ActionType::MoveArmies || type == ActionType::MoveArmiesOverWater) {
        bounded(PlayerInfo::StartNumberOfTroops);
        // With a ship every land move of the plan becomes a move over water, as its type and as
        // its origin.
        const ActionType t = shipUsed ? ActionType::MoveArmiesOverWater : type;
        // At least 1: a piece of 0 would keep the loop below from ending.
        const int piece = std::max(1, maxDeepOfMoveTree);
        int r = amount;
        // Strictly greater, so that the rest becomes the last piece and is not empty: amount 5 in
        // pieces of 2 gives 2, 2, 1, and amount 4 gives 2, 2. Only the piece after the loop is
        // marked as last.
        while (r > piece) {
            list.push_back({t, piece, t, true, false});
            r -= piece;
        }
        list.push_back({t, r, t, false, true});
        return;
    }
    if (type == ActionType::PlaceNewArmies) bounded(MaxRecruitDepth);
    if (type == ActionType::DestroyArmies) bounded(MaxDestroyDepth);
    if (type == ActionType::BuildCity) bounded(PlayerSlots - 2);
    list.push_back({type, amount, actonInfo.OriginActionType, false, true});
}

// Repeatable choice without stored state: the same cards, player and round give the same number,
// so a request can be played through again. The result lies in 0 to range - 1, and a range without
// values gives 0.
int AIAlgorithmer::getPseudorandomValue(int range) const {
    if (range <= 0) return 0;
    long long sum = 0;
    for (const auto& card : gameState->exposedCards) {
        if (card && !card->ActionsInfo.empty() && card->ActionsInfo.front())
            sum += card->ActionsInfo.front()->Amount;
    }
    sum += playerID + gameState->roundNumber;
    // The remainder takes the sign of the sum, so a negative one is lifted into range: -3 with a
    // range of 5 becomes 2.
    long long v = sum % range;
    if (v < 0) v += range;
    return static_cast<int>(v);
}

// Lets about one call in randomFactor through, in a fixed sequence. Each call advances the state,
// even when a factor of 1 or less opens the gate anyway. From 0 the state goes to 991 and then
// 7338; with a factor of 3 the first is refused and the second passes.
bool AIAlgorithmer::randomGate() const {
    pseudoRandomInd = (pseudoRandomInd * 4517 + 991) % 10000;
    return randomFactor <= 1 || pseudoRandomInd % randomFactor == 0;
}

// ---- Patterns and the goods cache ---------------------------------------------------------------------

void AIAlgorithmer::resetPatterns() {
    // Forgets the patterns of the previous step. The index and the generation are cleared by
    // counting up, so the cost does not grow with the size of the tables.
    caches->patternIndex.Clear();
    if (++caches->patternGeneration == 0) {  // the generations came round: no place may look current
        caches->recentPatterns.fill(Caches::RecentPattern{});
        caches->patternGeneration = 1;
    }
    caches->patternKeys.clear();
    caches->patterns.clear();
    // Both are positions in the pattern list just emptied, so they must not be followed any
    // longer.
    lastPatternIndex = -1;
    priorPatternIndex = -1;
}

std::uint64_t AIAlgorithmer::patternKey(const std::vector<int>& pattern) {
    // Base 6 (a digit is 0 or a player id + 1), first element most significant; the last element is
    // always 0 and adds nothing.
    std::uint64_t key = 0;
    // Written as k + 1 < size so that an empty pattern gives 0 instead of wrapping round. The
    // pattern 2, 0, 1, 0 gives 2 * 36 + 0 * 6 + 1 = 73. scoreContinent builds the same number from
    // token weights, so both must keep this order of digits.
    for (std::size_t k = 0; k + 1 < pattern.size(); ++k)
        key = key * 6 + static_cast<std::uint64_t>(pattern[k]);
    return key;
}

// Finds key or stores it with the value next, in a hash table with linear probing. The result is
// the value held for the key and whether it was new. A slot counts as used only if its stamp is
// the current one.
std::pair<int, bool> AIAlgorithmer::KeyIndex::Insert(std::uint64_t key, int next) {
    // The table stays at most half full, so each probe meets a free slot and ends. With 64 slots
    // 32 keys fit, and the next makes it grow; an empty table gets its first slots here.
    if (2 * (size_ + 1) > stamps_.size()) Grow();
    const std::size_t mask = stamps_.size() - 1;
    // The product's top bits choose the first slot; shift_ leaves as many as the capacity needs, 6
    // bits for 64 slots. The mask for stepping on works because the capacity is a power of two.
    for (std::size_t h = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);;
         h = (h + 1) & mask) {
        if (stamps_[h] != stamp_) {
            stamps_[h] = stamp_;
            keys_[h] = key;
            values_[h] = next;
            ++size_;
            return {next, true};
        }
        if (keys_[h] == key) return {values_[h], false};
    }
}

// Empties the table by moving to the next stamp; the slots are wiped only when the stamp wraps to
// 0, the value that unused slots carry.
void AIAlgorithmer::KeyIndex::Clear() {
    size_ = 0;
    if (++stamp_ == 0) {  // the stamps came round: no slot may look used
        std::fill(stamps_.begin(), stamps_.end(), 0u);
        stamp_ = 1;
    }
}

// Doubles the table and enters the live keys again with their old values. The new table is at most
// a quarter full after that, so these insertions do not grow it again.
void AIAlgorithmer::KeyIndex::Grow() {
    std::vector<std::uint64_t> keys = std::move(keys_);
    std::vector<int> values = std::move(values_);
    std::vector<std::uint32_t> stamps = std::move(stamps_);
    const std::size_t capacity = std::max<std::size_t>(64, 2 * stamps.size());
    keys_.assign(capacity, 0);
    values_.assign(capacity, 0);
    stamps_.assign(capacity, 0);
    shift_ = 64 - std::countr_zero(capacity);
    // Read before the stamp restarts at 1, since it is what tells the live slots of the old table
    // from those cleared earlier.
    const std::uint32_t live = stamp_;
    stamp_ = 1;
    size_ = 0;
    for (std::size_t k = 0; k < stamps.size(); ++k)
        if (stamps[k] == live) Insert(keys[k], values[k]);
}

// Gives a pattern its place in the list. Keys and entries grow together, so one index serves both.
// A new entry may move the list, so references to entries must not be held across this call.
int AIAlgorithmer::internPattern(std::uint64_t key) {
    std::vector<PatternEntry>& patterns = caches->patterns;
    const auto [index, inserted] = caches->patternIndex.Insert(key, static_cast<int>(patterns.size()));
    if (inserted) {
        caches->patternKeys.push_back(key);
        patterns.emplace_back();
    }
    return index;
}

// ---- Evaluation ---------------------------------------------------------------------------------------

double AIAlgorithmer::heuristicNumberOfTropps(int region, int troops, int cities, int p) const {
    // A player's strength in a region before the power of cities. With a bonus of 2.7, 2 troops
    // and a city on a mountain that is nobody's yet give 2 + 2.7 + 1 = 5.7. workOutEnemies,
    // enemyArmiesAfterChange and scoreContinent repeat these steps, so a change belongs in all
    // four.
    const auto& r = gameState->regions[static_cast<std::size_t>(region)];
    double value = troops;
    if (cities >= 1 || r.isStart) value += weight_ExtraTroppsForCastle;
    if (p == r.mountainCityPlayer || (cities >= 1 && r.mountainCityPlayer == -1 && r.mountain)) value += 1;
    return value;
}

// Works out one region from the present counts. As those are not noted in enemyInputs, the entry
// is made invalid, and the next calculateEnemyArmies computes the region again.
void AIAlgorithmer::calculateEnemyArmiesInRegion(int r) {
    enemyInputs[static_cast<std::size_t>(r)].valid = false;  // a search changes it: worked out each time
    workOutEnemies(static_cast<std::size_t>(r));
}

// Fills the opponents' points of region i, the best of them, its holder and the bits of those with
// a city. The AI's own slot is set to 0 here; scoreContinent writes it later.
void AIAlgorithmer::workOutEnemies(std::size_t i) {
    const auto& region = gameState->regions[i];
    const bool start = region.isStart;
    const int mountainCity = region.mountainCityPlayer;
    const bool freeMountain = mountainCity == -1 && region.mountain;
    const double extra = weight_ExtraTroppsForCastle;
    const int cityPower = gameState->cityPower;
    const std::array<int, 5>& troops = OwnedTroopsCopy[i];
    const std::array<int, 5>& cities = OwnedCitiesCopy[i];
    std::array<double, 5>& points = heuristicNumberOfControlPoints[i];
    int winner = -1;
    double best = 0;
    std::uint8_t cityHolders = 0;
    // The continent's scoring read the opponents' points here before: it is kept while they stay (the
    // winner and the best follow from them).
    bool same = true;
    for (int p = 0; p < PlayerSlots; ++p) {
        const std::size_t s = static_cast<std::size_t>(p);
        if (p == playerID) {
            points[s] = 0;
            continue;
        }
        // heuristicNumberOfTropps and the cities' power, step by step as there.
        const int c = cities[s];
        double value = troops[s];
        if (c >= 1 || start) value += extra;
        if (p == mountainCity || (c >= 1 && freeMountain)) value += 1;
        const double b = value + c * cityPower;
        // A tie leaves no winner but keeps the best value: 2, 3, 3 end with winner -1 and best 3,
        // and a later 4 would win alone. The AI must still beat the best, while no tied opponent
        // is given the region.
        if (b > best) {
            winner = p;
            best = b;
        } else if (b == best) {
            winner = -1;
        }
        // Has to compare before the next line overwrites the old points.
        same = same && SameBits(b, points[s]);
        points[s] = b;
        if (c > 0) cityHolders |= static_cast<std::uint8_t>(1u << p);
    }
    heuristicWinningPlayerID[i] = winner;
    heuristicMaxNumberOfControlPoints[i] = best;
    same = same && cityHolders == enemyCityHolders[i];
    enemyCityHolders[i] = cityHolders;
    const std::size_t c = static_cast<std::size_t>(scoreContinentOf[i]);
    // The bound leaves out regions in the slot past the last continent, and any region while the
    // continent sums are not set up yet. Lowering firstDirty makes the next evaluation start early
    // enough to see the change.
    if (!same && c < continentEnemies.size()) {
        continentEnemies[c].ready = false;
        firstDirty = std::min(firstDirty, c);
    }
}

// The cheap form for a change in one opponent's troops. It leaves the city holders as they are, so
// it does not suit a change that gives or takes a first city. It does not touch enemyInputs
// either: calculateEnemyArmies keeps regions whose counts match those, so counts put back later
// need their points put back or worked out too.
void AIAlgorithmer::enemyArmiesAfterChange(int r, int changed) {
    // The other opponents' counts are those their points were worked out from: only the changed one's is
    // computed again, and the winner and the best follow from the points in the same order.
    const std::size_t i = static_cast<std::size_t>(r);
    const auto& region = gameState->regions[i];
    const std::size_t s = static_cast<std::size_t>(changed);
    std::array<double, 5>& points = heuristicNumberOfControlPoints[i];
    const int c = OwnedCitiesCopy[i][s];
    double value = OwnedTroopsCopy[i][s];
    if (c >= 1 || region.isStart) value += weight_ExtraTroppsForCastle;
    if (changed == region.mountainCityPlayer ||
        (c >= 1 && region.mountainCityPlayer == -1 && region.mountain))
        value += 1;
    const double b = value + c * gameState->cityPower;
    const bool same = SameBits(b, points[s]);
    points[s] = b;
    int winner = -1;
    double best = 0;
    for (int p = 0; p < PlayerSlots; ++p) {
        if (p == playerID) continue;
        const double v = points[static_cast<std::size_t>(p)];
        if (v > best) {
            winner = p;
            best = v;
        } else if (v == best) {
            winner = -1;
        }
    }
    heuristicWinningPlayerID[i] = winner;
    heuristicMaxNumberOfControlPoints[i] = best;
    const std::size_t k = static_cast<std::size_t>(scoreContinentOf[i]);
    if (!same && k < continentEnemies.size()) {
        continentEnemies[k].ready = false;
        firstDirty = std::min(firstDirty, k);
    }
}

// Takes the region's derived values before a trial change, for restoreEnemyPoints to write back
// without working them out.
AIAlgorithmer::RegionEnemyPoints AIAlgorithmer::enemyPointsOf(int r) const {
    const std::size_t i = static_cast<std::size_t>(r);
    return {heuristicNumberOfControlPoints[i], heuristicMaxNumberOfControlPoints[i],
            heuristicWinningPlayerID[i], enemyCityHolders[i]};
}

// Undoes a trial change in the derived values alone; the troop and city counts have to be put back
// separately.
void AIAlgorithmer::restoreEnemyPoints(int r, const RegionEnemyPoints& kept) {
    const std::size_t i = static_cast<std::size_t>(r);
    std::array<double, 5>& points = heuristicNumberOfControlPoints[i];
    // The continent's opponents' sums go stale exactly when calculateEnemyArmiesInRegion would say so.
    bool same = kept.cityHolders == enemyCityHolders[i];
    // The AI's slot is left out of the comparison because the continent's opponent sums do not
    // contain it and the scoring rewrites it.
    for (int p = 0; p < PlayerSlots; ++p)
        if (p != playerID)
            same = same &&
                   SameBits(kept.points[static_cast<std::size_t>(p)], points[static_cast<std::size_t>(p)]);
    points = kept.points;
    heuristicMaxNumberOfControlPoints[i] = kept.best;
    heuristicWinningPlayerID[i] = kept.winner;
    enemyCityHolders[i] = kept.cityHolders;
    const std::size_t c = static_cast<std::size_t>(scoreContinentOf[i]);
    if (!same && c < continentEnemies.size()) {
        continentEnemies[c].ready = false;
        firstDirty = std::min(firstDirty, c);
    }
}

// Brings the derived values in line after the working counts were set as a whole. It must run
// before the position is scored, since scoring reads the winners and best points made here.
void AIAlgorithmer::calculateEnemyArmies() {
    // A step starts and ends on the counts of the step before, but for the regions its moves changed: a
    // region whose opponents' counts and weights are those it was last worked out from keeps its points,
    // winner and best.
    EnemyInputs inputs;
    // The weight is kept as bits so that comparing two EnemyInputs compares the exact value.
    inputs.extra = std::bit_cast<std::uint64_t>(weight_ExtraTroppsForCastle);
    inputs.cityPower = gameState->cityPower;
    inputs.valid = true;
    const bool seated = playerID >= 0 && playerID < PlayerSlots;
    for (int r = 0; r < numberOfRegions; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        const auto& region = gameState->regions[i];
        inputs.troops = OwnedTroopsCopy[i];
        inputs.cities = OwnedCitiesCopy[i];
        // The AI's own counts are blanked in the compared copy, so that a region where only they
        // changed still matches and is not worked out again.
        if (seated) {
            inputs.troops[static_cast<std::size_t>(playerID)] = 0;
            inputs.cities[static_cast<std::size_t>(playerID)] = 0;
        }
        inputs.mountainCity = region.mountainCityPlayer;
        inputs.start = region.isStart;
        inputs.freeMountain = region.mountainCityPlayer == -1 && region.mountain;
        if (inputs == enemyInputs[i]) {
            // The same zero workOutEnemies would have written, so a kept region looks like a fresh
            // one.
            if (seated) heuristicNumberOfControlPoints[i][static_cast<std::size_t>(playerID)] = 0;
            continue;
        }
        enemyInputs[i] = inputs;
        workOutEnemies(i);
    }
    // The AI's own counts were set anew too: each continent's record is looked up again.
    std::fill(continentTouched.begin(), continentTouched.end(), 1);
    // Every continent has just been marked touched, so none before a later one may be skipped in
    // the next evaluation.
    firstDirty = 0;
    resetOwnCounts();
}

// Rebuilds the packed counts, the sum of each continent and the out-of-bounds flag from the AI's
// working counts. Needed whenever those were written without changeOwnTroops or changeOwnCities,
// or the records would be looked up for another position.
void AIAlgorithmer::resetOwnCounts() {
    // A negative id turns into a huge index, so the tests for me < 5 cover it too and the counts
    // are taken as 0.
    const std::size_t me = static_cast<std::size_t>(playerID);
    std::fill(continentHash.begin(), continentHash.end(), 0);
    ownOutside = false;
    for (std::size_t r = 0; r < ownPacked.size(); ++r) {
        const int troops = me < 5 ? OwnedTroopsCopy[r][me] : 0;
        const int cities = me < 5 ? OwnedCitiesCopy[r][me] : 0;
        ownPacked[r] = PackCounts(troops, cities);
        // A plain sum in wrapping unsigned arithmetic: each region's part stands alone, so one
        // region's change could be added without going over the others, and negative counts wrap
        // consistently.
        continentHash[static_cast<std::size_t>(scoreContinentOf[r])] +=
            static_cast<std::uint64_t>(static_cast<std::int64_t>(troops)) * troopKey[r] +
            static_cast<std::uint64_t>(static_cast<std::int64_t>(cities)) * cityKey[r];
        ownOutside |= TroopsOutside(troops) || CitiesOutside(cities);
    }
}

// Runs before the first evaluation after weights or region values changed. It lays out the record
// tables, makes every old record stale and copies the fixed facts of each region.
void AIAlgorithmer::prepareScoring() {
    // What the board value reads of a region that no search changes, in flat arrays; the values are the
    // very doubles the scoring computed from the region each time.
    const AIStateSnapshot& game = *gameState;
    const std::size_t n = static_cast<std::size_t>(numberOfRegions);
    scoreFlags.assign(n, 0);
    scoreRegionValue.assign(n, 0);
    scoreOwnToken.assign(n, -1);
    // A record's counts and additions are written before it is marked valid: sized, not cleared.
    caches->recordPacked.resize(RecordsPerContinent * n);
    // Records left by an earlier request hold smaller epochs than any continent now (below): stale
    // without a pass over them.
    caches->continentRecords.resize(RecordsPerContinent * game.continents.size());
    // Records of an earlier request or scoring hold smaller epochs than any continent now.
    continentEpoch.assign(game.continents.size(), 0);
    // The counter lives in the cache set and only rises, so records left by other objects cannot
    // carry an epoch given out here.
    for (std::uint64_t& epoch : continentEpoch) epoch = ++caches->epoch;
    recentRecord.assign(game.continents.size(), 0);
    std::fill(continentTouched.begin(), continentTouched.end(), 1);
    resetOwnCounts();
    scorePrefix.assign(game.continents.size() * PlayerSlots, 0.0);
    keyPrefix.assign(game.continents.size() + 1, 0);
    firstDirty = 0;
    // patternKey's digits: the first token is the most significant.
    tokenWeight.assign(regsWithGoods.size(), 0);
    // Built from the back: three tokens get the weights 36, 6, 1. The sum of digit times weight
    // over the tokens then equals patternKey.
    std::uint64_t weight = 1;
    for (std::size_t k = tokenWeight.size(); k-- > 0;) {
        tokenWeight[k] = weight;
        weight *= 6;
    }
    prefixValid = false;
    // A record's place among the additions and pattern entries is set as it is scored.
    int rounds = 0, tokens = 0;
    // Each continent gets its own stretch of the shared arrays, with room for all its records. The
    // bases count rounds and tokens; scoreContinent multiplies the rounds by their width.
    recordRoundBase.resize(game.continents.size());
    recordTokenBase.resize(game.continents.size());
    for (std::size_t c = 0; c < game.continents.size(); ++c) {
        recordRoundBase[c] = rounds;
        recordTokenBase[c] = tokens;
        rounds += static_cast<int>(RecordsPerContinent) * RecordRounds(game.continents[c].regionCount);
        tokens += static_cast<int>(RecordsPerContinent) * game.continents[c].regionCount;
    }
    // A round holds a value for each player only: the slots past them would add +0.0 to +0.0.
    roundWidth = std::clamp<std::size_t>(allHeuristics.size(), 1, PlayerSlots);
    caches->recordRounds.resize(static_cast<std::size_t>(rounds) * roundWidth);
    caches->recordTokenIndex.resize(static_cast<std::size_t>(tokens));
    caches->recordTokenValue.resize(static_cast<std::size_t>(tokens));
    for (std::size_t i = 0; i < n; ++i) {
        const auto& region = game.regions[i];
        std::uint8_t f = 0;
        if (region.isStart) f |= ScoreStart;
        if (region.mountain && region.mountainCityPlayer == -1) f |= ScoreFreeMountain;
        if (region.mountainCityPlayer == playerID) f |= ScoreOwnMountainCity;
        scoreFlags[i] = f;
        // The distance value with one point more for a mountain: what holding the region adds to
        // the holder's board value.
        scoreRegionValue[i] = HeuristicValue[i] + (region.mountain ? 1 : 0);
        const int token = IndRegWithGoods[i];
        // For the AI a token in a start region is left at -1 until late in the game. Opponents are
        // scored through IndRegWithGoods, which has no such condition.
        if (token >= 0 && (!region.isStart || takeStartCityGoodIntoAccount)) scoreOwnToken[i] = token;
    }
    // Fresh entries are not ready, so each continent's opponents are summed when it is first
    // scored.
    continentEnemies.assign(game.continents.size(), ContinentEnemies{});
    scoringReady = true;
}

// Reads the points of the opponents, so those must be up to date. boardValuesOf calls it when a
// continent is not ready and then gives the continent a new epoch, as its records contain the old
// sums.
void AIAlgorithmer::prepareContinentEnemies(std::size_t c) {
    // The opponents' shares of a continent are summed in region order as the scoring did, so the doubles
    // are the same; they change only with the opponents' counts.
    const AIStateSnapshot& game = *gameState;
    const auto& continent = game.continents[c];
    ContinentEnemies& e = continentEnemies[c];
    e.control.fill(0);
    e.castles.fill(0);
    const std::size_t me = static_cast<std::size_t>(playerID);
    for (int r = continent.firstRegion; r < continent.firstRegion + continent.regionCount; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        const bool start = game.regions[i].isStart;
        for (std::size_t p = 0; p < 5; ++p) {
            if (p == me) continue;
            // A start region gives every opponent one point of control and counts as a castle for
            // each of them, whether or not he has anything there. scoreContinent treats the AI
            // alike.
            e.control[p] += heuristicNumberOfControlPoints[i][p] + (start ? 1 : 0);
            if (OwnedCitiesCopy[i][p] > 0 || start) e.castles[p] = 1;
        }
    }
    e.ready = true;
}

// Spreads outward from the start regions, which are worth 1, adding a weight for each link; of
// several ways the cheapest counts. With weights of 0.04 by land and 0.08 by sea, two land steps
// or one sea step both give 1.08, so distant regions are worth slightly more.
void AIAlgorithmer::calculateRegionsValuesHeuristics() {
    const AIStateSnapshot& game = *gameState;
    // Once a request: the lists keep their memory on the thread.
    thread_local std::vector<int> reached, noted;
    thread_local std::vector<char> inReached;
    reached.clear();
    inReached.assign(static_cast<std::size_t>(numberOfRegions), 0);
    for (int r = 0; r < numberOfRegions; ++r) {
        // Any real path is smaller than this start value. A region without a path from a start
        // region keeps it.
        HeuristicValue[static_cast<std::size_t>(r)] = DBL_MAX;
        if (game.regions[static_cast<std::size_t>(r)].isStart) {
            HeuristicValue[static_cast<std::size_t>(r)] = 1.0;
            reached.push_back(r);
            inReached[static_cast<std::size_t>(r)] = 1;
        }
    }
    bool changed = true;
    while (changed) {
        changed = false;
        noted.clear();
        // Regions found in a pass wait in noted and are worked from in the next, so the list does
        // not grow while it is walked. Passes repeat until no value falls, since a longer chain of
        // links can be the cheaper one.
        for (std::size_t k = 0; k < reached.size(); ++k) {
            const int r = reached[k];
            for (int c : connectionOrder[static_cast<std::size_t>(r)]) {
                const auto& link = game.connections[static_cast<std::size_t>(c)];
                const double v = HeuristicValue[static_cast<std::size_t>(r)] +
                                 (link.overWater ? weightDistanceSea : weightDistanceLand);
                if (v < HeuristicValue[static_cast<std::size_t>(link.target)]) {
                    HeuristicValue[static_cast<std::size_t>(link.target)] = v;
                    changed = true;
                    if (!inReached[static_cast<std::size_t>(link.target)]) {
                        inReached[static_cast<std::size_t>(link.target)] = 1;
                        noted.push_back(link.target);
                    }
                }
            }
        }
        reached.insert(reached.end(), noted.begin(), noted.end());
    }
    // Added after the spreading is finished; earlier, the bonus of a region by the water would
    // have passed on to its neighbours.
    for (int r = 0; r < numberOfRegions; ++r)
        if (game.regions[static_cast<std::size_t>(r)].anyWaterConnection)
            HeuristicValue[static_cast<std::size_t>(r)] += weightRegionNearSea;
    scoringReady = false;
}

// Works on a copy completed with the missing basic goods, so that goods the player does not own
// yet take part in the expectation too. The caller's collection stays as it is.
double AIAlgorithmer::GetHeuristicVictoryPointsForGoodsCollection(const AIGoods& goodsIn,
                                                                  const GoodInfo& goodsInfoFromCard) const {
    if (playerType == PlayerType::AIEasy) return 0;
    AIGoods goods = goodsIn;
    goods.AddMissingBasicGoods();
    return completedGoodsValue(goods, goodsInfoFromCard);
}

// The collection's points now plus, at the hard levels, what further units are expected to bring.
// The collection must be completed already, since only goods with an entry are raised.
double AIAlgorithmer::completedGoodsValue(const AIGoods& goods, const GoodInfo& goodsInfoFromCard) const {
    if (playerType == PlayerType::AIEasy) return 0;
    const std::array<int, 5>& tiers = gameState->pointsOnTiers;
    // Without universal goods the points are a sum by good, and a raise changes only its own term.
    std::array<int, AIGoods::MaxEntries> alone{};
    const bool bySum = goods.PointsByEntry(goodsPoints, alone);
    int points = 0;
    if (bySum)
        for (int i = 0; i < goods.Count(); ++i) points += alone[static_cast<std::size_t>(i)];
    const double base = bySum ? points : goods.VictoryPoints(tiers);
    if (!IsHardLevel(playerType)) return base;  // the expectation table is all zeros
    double sum = 0;
    // One further unit for each remaining round, at most the five the table knows; with no rounds
    // left only the present points count.
    const int k = std::clamp(gameState->RemainingRoundsAmount(), 0, 5);
    for (int i = 0; i < goods.Count(); ++i) {
        const GoodType type = goods[i].type;
        if (type == GoodType::Universal || type == GoodType::NoGood) continue;
        // Goods without a supply of their own were skipped before this index is used. If the card
        // itself brings this good, its units are no longer among those to come.
        int left = gameState->goodsLeft[static_cast<std::size_t>(type)];
        if (goodsInfoFromCard.GoodType == type) left -= goodsInfoFromCard.Amount;
        const std::array<double, 5>& e = GoodsExpectation(left);
        if (bySum) {
            int before = alone[static_cast<std::size_t>(i)];
            for (int raise = 0; raise < k; ++raise) {
                // Only the gain of each step is weighed. With points 1 now, 3 for one more unit
                // and 3 for two, a full supply gives 2 * 0.4 + 0 * 0.2 = 0.8.
                const int now = goodsPoints.Of(type, goods[i].amount + raise + 1);
                sum += (now - before) * e[static_cast<std::size_t>(raise)];
                before = now;
            }
            continue;
        }
        std::array<int, AIGoods::MaxRaise + 1> raisedPoints{};
        if (goods.RaisedPoints(i, k, tiers, raisedPoints)) {
            for (int raise = 0; raise < k; ++raise)
                sum += (raisedPoints[static_cast<std::size_t>(raise + 1)] -
                        raisedPoints[static_cast<std::size_t>(raise)]) *
                       e[static_cast<std::size_t>(raise)];
            continue;
        }
        // The slow way when neither shortcut applies: the whole collection is valued after each
        // raise. The copy is made anew for every good, so raises of one do not carry into the
        // next.
        AIGoods raised = goods;
        int before = raised.VictoryPoints(tiers);
        for (int raise = 0; raise < k; ++raise) {
            raised[i].amount += 1;
            const int now = raised.VictoryPoints(tiers);
            sum += (now - before) * e[static_cast<std::size_t>(raise)];
            before = now;
        }
    }
    return base + sum;
}

// The uncached way for one player: his goods without board tokens, their value, then the tokens of
// the given pattern on top. An unknown player is worth 0 and may not use the builder.
double AIAlgorithmer::calculateHeuristicOfSelectedCard_FarAnyPlayer_goods(
    const GoodInfo& goodsInfoFromCard, const std::vector<int>& ownedGoods, int playerIndex,
    bool& isBuilderAllowedForPlayer) const {
    isBuilderAllowedForPlayer = false;
    AIGoods goods;
    if (!goodsBeforeTokens(goodsInfoFromCard, playerIndex, goods)) return 0;
    const double before = GetHeuristicVictoryPointsForGoodsCollection(goods, goodsInfoFromCard);
    return goodsWithTokens(goods, before, goodsInfoFromCard, ownedGoods, playerIndex,
                           isBuilderAllowedForPlayer);
}

bool AIAlgorithmer::goodsBeforeTokens(const GoodInfo& goodsInfoFromCard, int playerIndex,
                                      AIGoods& goods) const {
    const PlayerData* player = gameState->Player(playerIndex);
    if (player == nullptr) return false;
    goods = AIGoods(player->OwnedGoods);
    // Token goods owned on the real board are taken out, because goodsWithHeld adds those of the
    // searched position; otherwise a token kept in both would count twice.
    for (const GoodInfo& token : player->OwnedGoodsFromTokens) goods.Take(token.GoodType, token.Amount);
    // The card under examination is taken by the AI, so only its own collection gains the good.
    if (playerIndex == playerID) goods.Add(goodsInfoFromCard.GoodType, goodsInfoFromCard.Amount);
    // The first valuation completes the collection itself, so token goods then join the zero entries
    // where they stand; the order of the entries is the order the expectation terms are summed in.
    goods.AddMissingBasicGoods();
    return true;
}

double AIAlgorithmer::goodsWithTokens(AIGoods goods, double before, const GoodInfo& goodsInfoFromCard,
                                      const std::vector<int>& ownedGoods, int playerIndex,
                                      bool& isBuilderAllowedForPlayer) const {
    std::uint64_t held = 0;
    // A digit of the pattern is the holder's id plus 1. For player 1, the pattern 2, 0, 2, 0 sets
    // bits 0 and 2, so held is 5.
    for (std::size_t k = 0; k < regsWithGoods.size() && k < ownedGoods.size(); ++k)
        if (ownedGoods[k] == playerIndex + 1) held |= std::uint64_t{1} << k;
    return goodsWithHeld(goods, before, goodsInfoFromCard, held, isBuilderAllowedForPlayer);
}

// Adds the held tokens to a completed collection and values it; the builder test looks at this
// larger collection. Taking goods by value lets rawGoods start from the same base for every
// pattern.
double AIAlgorithmer::goodsWithHeld(AIGoods goods, double before, const GoodInfo& goodsInfoFromCard,
                                    std::uint64_t held, bool& isBuilderAllowedForPlayer) const {
    const AIStateSnapshot& game = *gameState;
    for (std::size_t k = 0; k < regsWithGoods.size(); ++k)
        if ((held >> k) & 1u)
            goods.Add(game.regions[static_cast<std::size_t>(regsWithGoods[k])].goodToken, 1);
    const double after = completedGoodsValue(goods, goodsInfoFromCard);
    // Goods on the board can still be lost, so only a part of their gain counts: 4 before, 7 after
    // and a weight of 0.7 give 4 + 3 * 0.7 = 6.1.
    const double result = game.goodsTokenGame ? before + (after - before) * goodsOnBoardWeight : after;
    isBuilderAllowedForPlayer = !game.builderCardUsed && goods.Contains(AIGoods(game.buildersGoods));
    return result;
}

// Used while the request is not prepared. The values are still without the player weights, which
// patternGoods applies, as for the cached ones.
AIAlgorithmer::RawGoods AIAlgorithmer::computeRawGoods(const std::vector<int>& pattern,
                                                       const GoodInfo& goodInfo) const {
    RawGoods raw;
    for (int p = 0; p < gameState->NumberOfPlayers() && p < PlayerSlots; ++p) {
        bool builders = false;
        raw.value[static_cast<std::size_t>(p)] =
            calculateHeuristicOfSelectedCard_FarAnyPlayer_goods(goodInfo, pattern, p, builders);
        raw.builders[static_cast<std::size_t>(p)] = builders;
    }
    return raw;
}

// Gathers what the kept goods values depend on besides the card's good, the collection and the
// held tokens. A new input to completedGoodsValue or goodsWithHeld has to be added here, or values
// of another game state would be reused.
AIAlgorithmer::GoodsContext AIAlgorithmer::currentGoodsContext() const {
    const AIStateSnapshot& game = *gameState;
    GoodsContext c;
    c.level = playerType == PlayerType::AIEasy ? 0 : (IsHardLevel(playerType) ? 2 : 1);
    c.boardWeight = std::bit_cast<std::uint64_t>(goodsOnBoardWeight);
    c.remaining = std::clamp(game.RemainingRoundsAmount(), 0, 5);
    c.tokenGame = game.goodsTokenGame;
    c.builderCardUsed = game.builderCardUsed;
    c.tiers = game.pointsOnTiers;
    c.goodsLeft = game.goodsLeft;
    c.buildersGoods = game.buildersGoods;
    for (int r : regsWithGoods) c.tokens.push_back(game.regions[static_cast<std::size_t>(r)].goodToken);
    return c;
}

// Packs a collection into one number, 8 bits an entry: the type plus 1 above 5 bits of amount, so
// type 2 with amount 3 gives 3 * 32 + 3 = 99. The order of entries counts, as it does for the
// sums. 0 means that it does not fit or is empty; any other collection gives more, since type + 1
// is at least 1.
std::uint64_t AIAlgorithmer::packCollection(const AIGoods& goods) {
    if (goods.Count() > 8) return 0;
    std::uint64_t packed = 0;
    for (int i = 0; i < goods.Count(); ++i) {
        const int type = static_cast<int>(goods[i].type);
        const int amount = goods[i].amount;
        if (type < 0 || type > 6 || amount < 0 || amount > 31) return 0;
        packed |= static_cast<std::uint64_t>(((type + 1) << 5) | amount) << (8 * i);
    }
    return packed;
}

// Finds the cached values for one card's good. Values by collection last as long as the context
// stays the same; values by pattern and by player last one request, because the players' goods may
// differ in the next.
AIAlgorithmer::GoodsOfCard& AIAlgorithmer::goodsOfCard(const GoodInfo& goodInfo) {
    std::vector<GoodsOfCard>& cards = caches->goodsByCard;
    if (!goodsContextChecked) {
        // A request of another context keeps the memory of the values, not the values.
        GoodsContext context = currentGoodsContext();
        // Checked once an object. A card with request 0 is free for another good, but its vectors
        // keep their memory.
        if (!(context == caches->goodsContext)) {
            for (GoodsOfCard& card : cards) {
                card.good = GoodInfo();
                card.request = 0;
                card.collectionSlots.Clear();
                card.collections = 0;
                card.collectionBefore.clear();
                card.tokenSlots.Clear();
                card.byPlayerTokens.clear();
            }
            caches->goodsContext = std::move(context);
        }
        ++caches->request;
        goodsContextChecked = true;
    }
    // A step values its positions with one card's good.
    if (lastGoodsCard < cards.size() && cards[lastGoodsCard].request == caches->request &&
        cards[lastGoodsCard].good == goodInfo)
        return cards[lastGoodsCard];
    GoodsOfCard* cache = nullptr;
    // Request 0 marks a freed place, whose blank good must not be taken for a match.
    for (GoodsOfCard& card : cards)
        if (card.request != 0 && card.good == goodInfo) cache = &card;
    if (cache == nullptr) {
        for (GoodsOfCard& card : cards)
            if (card.request == 0 && cache == nullptr) cache = &card;
        if (cache == nullptr) cache = &cards.emplace_back();
        cache->good = goodInfo;
    }
    // First use of this good in the request: the parts tied to the players' present goods are
    // dropped, while the values by collection stay.
    if (cache->request != caches->request) {
        cache->request = caches->request;
        cache->patternSlots.Clear();
        cache->byPattern.clear();
        cache->base.fill(PlayerBase{});
    }
    lastGoodsCard = static_cast<std::size_t>(cache - cards.data());
    return *cache;
}

// heldTokens is called only when the key is new, so a hit costs no unpacking of the pattern. The
// returned reference lasts until the next pattern is added for this card.
template <class Held>
const AIAlgorithmer::RawGoods& AIAlgorithmer::rawGoods(std::uint64_t key, const Held& heldTokens,
                                                       const GoodInfo& goodInfo) {
    GoodsOfCard* cache = &goodsOfCard(goodInfo);
    // The new key is given the list's present size, the index the entry added below will have.
    const auto [slot, inserted] = cache->patternSlots.Insert(key, static_cast<int>(cache->byPattern.size()));
    if (!inserted) return cache->byPattern[static_cast<std::size_t>(slot)];
    const HeldTokens held = heldTokens();
    RawGoods& raw = cache->byPattern.emplace_back();
    for (int p = 0; p < gameState->NumberOfPlayers() && p < PlayerSlots; ++p) {
        PlayerBase& base = cache->base[static_cast<std::size_t>(p)];
        if (!base.ready) {
            // The value before the board's tokens is the same for every pattern: valued once a card.
            base.exists = goodsBeforeTokens(goodInfo, p, base.goods);
            const std::uint64_t packed = base.exists ? packCollection(base.goods) : 0;
            // The number of a collection has to fit the low 8 bits of the key used below. Once 256
            // are taken, or if the goods cannot be packed, the player is valued directly and has
            // no collection number.
            if (packed != 0 && cache->collections < 256) {
                const auto [number, fresh] = cache->collectionSlots.Insert(packed, cache->collections);
                if (fresh) {
                    ++cache->collections;
                    cache->collectionBefore.push_back(
                        GetHeuristicVictoryPointsForGoodsCollection(base.goods, goodInfo));
                }
                base.collection = number;
                base.before = cache->collectionBefore[static_cast<std::size_t>(number)];
            } else {
                base.before =
                    base.exists ? GetHeuristicVictoryPointsForGoodsCollection(base.goods, goodInfo) : 0;
            }
            base.ready = true;
        }
        const std::size_t i = static_cast<std::size_t>(p);
        // Without a collection number there is no key to share the value under, so it is worked
        // out for this pattern alone.
        if (base.collection < 0) {
            bool builders = false;
            raw.value[i] =
                base.exists ? goodsWithHeld(base.goods, base.before, goodInfo, held[i], builders) : 0;
            raw.builders[i] = builders;
            continue;
        }
        // The value depends only on the collection and the tokens held, so patterns and players
        // that agree in both share it. Held bits 5 and collection 3 give the key 5 * 256 + 3 =
        // 1283.
        const auto [ownSlot, fresh] =
            cache->tokenSlots.Insert((held[i] << 8) | static_cast<std::uint64_t>(base.collection),
                                     static_cast<int>(cache->byPlayerTokens.size()));
        if (fresh) {
            PlayerGoods& own = cache->byPlayerTokens.emplace_back();
            own.value = goodsWithHeld(base.goods, base.before, goodInfo, held[i], own.builders);
        }
        const PlayerGoods& own = cache->byPlayerTokens[static_cast<std::size_t>(ownSlot)];
        raw.value[i] = own.value;
        raw.builders[i] = own.builders;
    }
    return raw;
}

const std::array<double, 5>& AIAlgorithmer::GetAllGoodsHeuristic(const std::vector<int>& goodsPlayersControl,
                                                                 const GoodInfo& goodInfo) {
    return goodsOfPattern(patternKey(goodsPlayersControl), &goodsPlayersControl, goodInfo);
}

// Fills the entry's goods values with the player weights applied and marks it ready. The pattern
// may be null; the key then supplies the holders of the tokens.
const std::array<double, 5>& AIAlgorithmer::patternGoods(PatternEntry& entry, std::uint64_t key,
                                                         const std::vector<int>* pattern,
                                                         const GoodInfo& goodInfo) {
    const std::size_t tokens = regsWithGoods.size();
    const RawGoods* found = nullptr;
    if (requestPrepared) {
        // Each player's tokens of the pattern, read from the pattern or from the digits of its key: only
        // for a pattern new to the request.
        const auto heldTokens = [&] {
            HeldTokens held{};
            if (pattern != nullptr) {
                for (std::size_t k = 0; k < tokens && k < pattern->size(); ++k) {
                    const int owner = (*pattern)[k];
                    if (owner >= 1 && owner <= PlayerSlots)
                        held[static_cast<std::size_t>(owner - 1)] |= std::uint64_t{1} << k;
                }
            } else {
                std::uint64_t rest = key;
                // The last token is the lowest digit, so the key is taken apart from the back; a
                // digit 0 means that nobody holds the token.
                for (std::size_t k = tokens; k-- > 0;) {
                    const std::uint64_t owner = rest % 6;
                    rest /= 6;
                    if (owner != 0) held[owner - 1] |= std::uint64_t{1} << k;
                }
            }
            return held;
        };
        found = &rawGoods(key, heldTokens, goodInfo);
    } else {
        // Before the request is prepared its weights may still change: nothing is kept then.
        if (pattern == nullptr) {
            // The pattern back from its key (the digits of patternKey; the last element is 0).
            std::vector<int>& digits = patternScratch;
            digits.assign(tokens + 1, 0);
            std::uint64_t rest = key;
            for (std::size_t k = tokens; k-- > 0;) {
                digits[k] = static_cast<int>(rest % 6);
                rest /= 6;
            }
            pattern = &digits;
        }
        // The scratch result is overwritten by the next call, so the values needed are copied into
        // the entry below.
        rawGoodsScratch = computeRawGoods(*pattern, goodInfo);
        found = &rawGoodsScratch;
    }
    entry.goods.fill(0);
    const RawGoods& raw = *found;
    for (int p = 0; p < gameState->NumberOfPlayers() && p < PlayerSlots; ++p) {
        const std::size_t i = static_cast<std::size_t>(p);
        const double goods = raw.value[i];
        // The AI's own goods also earn the builder's bonus when the pattern allows that card; the
        // opponents' goods are scaled by the enemy weight.
        if (p == playerID) {
            entry.goods[i] = universalWeight * goods + (raw.builders[i] ? weightForBuildersCard : 0);
            entry.builders = raw.builders[i];
        } else {
            entry.goods[i] = enemyWeight * goods;
        }
    }
    entry.goodsReady = true;
    return entry.goods;
}

// True for any region with a tracked goods token, whoever controls it.
bool AIAlgorithmer::isOwnTokenRegion(int region) const {
    return IndRegWithGoods[static_cast<std::size_t>(region)] >= 0;
}

// The pattern is filled as a result of the scoring; its former contents are lost. The returned
// values are overwritten by the next evaluation.
const std::vector<double>& AIAlgorithmer::getAllBoardHeuristic(std::vector<int>& pattern) {
    return boardValues(&pattern);
}

// Spreads the sum over all 64 bits, since findRecord takes one place from the low half and another
// from the high half.
inline std::uint64_t AIAlgorithmer::ownCountsHash(std::size_t c) const {
    return Mix(continentHash[c]);
}

// Compares the AI's counts in the continent with those a record was scored from. It settles what
// an equal hash alone cannot when the continent's keys are not exact.
inline bool AIAlgorithmer::recordMatches(std::size_t c, std::size_t slot) const {
    const auto& continent = gameState->continents[c];
    const std::uint64_t* recorded =
        caches->recordPacked.data() + slot * static_cast<std::size_t>(numberOfRegions);
    const std::size_t first = static_cast<std::size_t>(continent.firstRegion);
    const std::size_t count = static_cast<std::size_t>(continent.regionCount);
    const std::uint64_t* own = ownPacked.data();
    for (std::size_t i = first; i < first + count; ++i)  // a few regions: no call to compare them
        if (own[i] != recorded[i]) return false;
    return true;
}

// Returns the slot to use for the continent's present counts. rescore tells whether its contents
// already fit them or the caller has to score the continent into it.
inline std::size_t AIAlgorithmer::findRecord(std::size_t c, std::uint64_t hash, std::uint64_t epoch,
                                             bool& rescore) const {
    // Two places a hash: a search moves between more states of a continent than one place each keeps apart.
    const ContinentRecord* records = caches->continentRecords.data() + c * RecordsPerContinent;
    const std::size_t a = static_cast<std::size_t>(hash % RecordsPerContinent);
    const std::size_t b = static_cast<std::size_t>((hash >> 32) % RecordsPerContinent);
    rescore = false;
    // Within the bounds an exact continent's equal sums are equal counts (Mix is one to one).
    const bool exact = continentExact[c] != 0 && !ownOutside;
    // Both the record and the present counts must be within the exact bounds to skip the
    // comparison, as a sum with overflowing places may belong to other counts.
    if (records[a].hash == hash && records[a].epoch == epoch &&
        ((exact && records[a].exact) || recordMatches(c, a))) {
        assert(recordMatches(c, a));
        return a;
    }
    if (records[b].hash == hash && records[b].epoch == epoch &&
        ((exact && records[b].exact) || recordMatches(c, b))) {
        assert(recordMatches(c, b));
        return b;
    }
    rescore = true;
    // The new record replaces a stale one, else the one used longer ago.
    if (records[a].epoch != epoch) return a;
    if (records[b].epoch != epoch) return b;
    return records[a].used <= records[b].used ? a : b;
}

const std::vector<double>& AIAlgorithmer::boardValues(std::vector<int>* pattern) {
    // Done here, late, so that several changes of the weights or region values before an
    // evaluation cost one preparation.
    if (!scoringReady) prepareScoring();
    // The width of a round is fixed for the request: each width has its own loop, with no test of it
    // per continent or per round.
    switch (roundWidth) {
        case 1:
            return boardValuesOf<1>(pattern);
        case 2:
            return boardValuesOf<2>(pattern);
        case 3:
            return boardValuesOf<3>(pattern);
        case 4:
            return boardValuesOf<4>(pattern);
        default:
            return boardValuesOf<PlayerSlots>(pattern);
    }
}

// Goes through the continents in order, each in one of three ways: skipped while the record and
// all before it are those of the last position, added from its record, or scored afresh. Additions
// keep the same order in each, so the sums agree to the last bit.
template <std::size_t Width>
const std::vector<double>& AIAlgorithmer::boardValuesOf(std::vector<int>* pattern) {
    // The loop reads the tables through locals: its byte-sized writes would make the compiler load
    // every member again.
    const std::size_t continents = gameState->continents.size();
    const std::size_t players = std::min<std::size_t>(allHeuristics.size(), PlayerSlots);
    int* tokens = pattern != nullptr ? pattern->data() : nullptr;
    // Continents mark only the tokens somebody holds, so the others have to be 0 beforehand.
    if (tokens != nullptr)
        for (std::size_t k = 0; k < pattern->size(); ++k) tokens[k] = 0;
    ContinentRecord* records = caches->continentRecords.data();
    const double* roundValues = caches->recordRounds.data();
    const int* tokenIndex = caches->recordTokenIndex.data();
    const int* tokenValue = caches->recordTokenValue.data();
    std::uint8_t* touched = continentTouched.data();
    int* recent = recentRecord.data();
    std::uint64_t* epochs = continentEpoch.data();
    // While the continents so far use the records of the last position, so do the sums so far. The sums
    // are kept a value a player slot (the slots past the players stay +0.0), so rounds add as a whole.
    bool asBefore = prefixValid;
    std::array<double, PlayerSlots> sums{};
    // Without a pattern to fill, the continents before the first one that changed are not looked at.
    const std::size_t start = asBefore && tokens == nullptr ? std::min(firstDirty, continents) : 0;
    ContinentEnemies* enemies = continentEnemies.data();
    std::uint64_t* keys = keyPrefix.data();
    double* prefixes = scorePrefix.data();
    // The key over the continents that are skipped. This holds only if firstDirty is no later than
    // the first continent touched or made not ready, so whoever marks a continent must lower it
    // too.
    std::uint64_t key = keys[start];
    for (std::size_t c = start; c < continents; ++c) {
        if (!enemies[c].ready) {
            prepareContinentEnemies(c);
            epochs[c] = ++caches->epoch;  // every record of the continent is stale
        }
        const std::uint64_t epoch = epochs[c];
        ContinentRecord* continentRecords = records + c * RecordsPerContinent;
        // Untouched since the last position: the record used then. Else the record of the continent's
        // counts, found by their hash: a search moves between a few states of a continent.
        const std::size_t before = static_cast<std::size_t>(recent[c]);
        std::size_t found = before;
        bool rescore = false;
        // A changed epoch matters even for untouched own counts: the opponents' sums inside the
        // record are then old.
        if (touched[c] || continentRecords[found].epoch != epoch) {
            const std::uint64_t hash = ownCountsHash(c);
            found = findRecord(c, hash, epoch, rescore);
            touched[c] = 0;
            recent[c] = static_cast<int>(found);
            // The time of use decides in findRecord which of two current records gives way.
            continentRecords[found].used = ++caches->clock;
            if (rescore) {
                continentRecords[found].hash = hash;
                continentRecords[found].exact = continentExact[c] != 0 && !ownOutside;
            }
        }
        const ContinentRecord& record = continentRecords[found];
        // Needed even where the sums are kept, because the pattern was cleared above. A continent
        // scored afresh marks its tokens itself.
        if (!rescore && tokens != nullptr)
            for (int k = 0; k < record.tokenCount; ++k) {
                const std::size_t e = static_cast<std::size_t>(record.tokenBegin + k);
                tokens[tokenIndex[e]] = tokenValue[e];
            }
        if (asBefore && !rescore && found == before) {
            key += record.tokenKey;
            continue;
        }
        // From the first difference on, the partial key and sums before each continent are stored
        // again for the next evaluation.
        keys[c] = key;
        if (!rescore) key += record.tokenKey;
        double* prefix = prefixes + c * PlayerSlots;
        // At the first difference the sums are picked up from the last position; after it they are
        // written. If of five continents only the third changed, the first two are skipped, the
        // third starts from its stored prefix, and the fourth and fifth are added again and get
        // new prefixes.
        if (asBefore)
            for (std::size_t p = 0; p < PlayerSlots; ++p) sums[p] = prefix[p];
        else
            for (std::size_t p = 0; p < PlayerSlots; ++p) prefix[p] = sums[p];
        asBefore = false;
        if (rescore) {
            scoreContinent<Width>(c, found, tokens, sums.data());
            key += record.tokenKey;
            continue;
        }
        assert(recordMatches(c, found));
        // The AI's counts in the continent are those of the record: the same additions in the same order.
        const double* round = roundValues + record.roundBegin;
        // The sums in locals while the rounds add (the scoring above takes their address).
        std::array<double, Width> add;
        for (std::size_t p = 0; p < Width; ++p) add[p] = sums[p];
#pragma GCC unroll 4
        for (int k = 0; k < record.rounds; ++k, round += Width)
            for (std::size_t p = 0; p < Width; ++p) add[p] += round[p];
        for (std::size_t p = 0; p < Width; ++p) sums[p] = add[p];
    }
    // With every continent as before, sums was not filled and must not be copied out.
    if (!asBefore) {  // else every continent kept its record: the values stay those of the last position
        double* out = allHeuristics.data();
        // Unrolled over the slots: a loop to players, or a call to copy, costs more than the copy.
        for (std::size_t p = 0; p < PlayerSlots; ++p)
            if (p < players) out[p] = sums[p];
    }
    prefixValid = true;
    // Nothing is dirty now. The full key goes behind the last continent, where an evaluation
    // without any change starts and reads it.
    firstDirty = continents;
    keys[continents] = key;
    boardPatternKey = key;
    return allHeuristics;
}

// Decides who holds each region, adds region values, shares of control, shares of castles and the
// continent's points to sums, and writes the same additions to the record in slot. It needs the
// opponents' sums of the continent to be ready.
template <std::size_t Width>
void AIAlgorithmer::scoreContinent(std::size_t c, std::size_t slot, int* pattern, double* sums) {
    // The board value of one continent; every addition to allHeuristics and every pattern entry is
    // recorded with the AI's counts it came from, to be replayed while those counts stay. The tables are
    // read through locals: the byte-sized writes of the record would make the compiler load every member
    // again.
    const AIStateSnapshot& game = *gameState;
    const auto& continent = game.continents[c];
    ContinentRecord& record = caches->continentRecords[c * RecordsPerContinent + slot];
    std::uint64_t* recorded = caches->recordPacked.data() + slot * static_cast<std::size_t>(numberOfRegions);
    const int inContinent = static_cast<int>(slot);
    constexpr std::size_t width = Width;
    record.roundBegin =
        (recordRoundBase[c] + inContinent * RecordRounds(continent.regionCount)) * static_cast<int>(width);
    record.tokenBegin = recordTokenBase[c] + inContinent * continent.regionCount;
    double* rounds = caches->recordRounds.data() + record.roundBegin;
    int* tokenIndex = caches->recordTokenIndex.data() + record.tokenBegin;
    int* tokenValue = caches->recordTokenValue.data() + record.tokenBegin;
    const std::uint64_t* weights = tokenWeight.data();
    // A player's regions held come first, a round each (a round cleared as it begins), then the rounds
    // of the continent's shares and points: the player's additions in their order, +0.0 between them.
    int used = 0;
    int marks = 0;
    std::uint64_t tokenKey = 0;
    // A player's first region goes to row 0, his second to row 1, so several players share rows:
    // two regions of one and one of another need two rows, not three. Each player's own additions
    // stay in their order.
    auto addRegion = [&](std::size_t player, int k, double value) {  // k: the regions he held before
        sums[player] += value;
        double* row = rounds + static_cast<std::size_t>(k) * width;
        // A row is cleared when the first player reaches it; k cannot pass used, as each player
        // takes the rows without gaps.
        if (k == used) {
            for (std::size_t p = 0; p < width; ++p) row[p] = 0.0;
            ++used;
        }
        row[player] = value;
    };
    auto newRound = [&] {
        double* row = rounds + static_cast<std::size_t>(used++) * width;
        for (std::size_t p = 0; p < width; ++p) row[p] = 0.0;
        return row;
    };
    auto mark = [&](int token, int value) {
        if (pattern != nullptr) pattern[token] = value;
        // The continent's part of the pattern key, which the caller adds up over the continents.
        // With weights 36, 6, 1, the middle token held by player 1 adds 2 * 6 = 12.
        tokenKey += static_cast<std::uint64_t>(value) * weights[static_cast<std::size_t>(token)];
        tokenIndex[marks] = token;
        tokenValue[marks] = value;
        ++marks;
    };
    const int players = static_cast<int>(allHeuristics.size());
    const int id = playerID;
    const std::size_t me = static_cast<std::size_t>(id);
    const double extra = weight_ExtraTroppsForCastle;
    const double threshold = heuristicControlThreshold;
    const int cityPower = game.cityPower;
    const std::array<int, 5>* troopsOf = OwnedTroopsCopy.data();
    const std::array<int, 5>* citiesOf = OwnedCitiesCopy.data();
    const std::uint64_t* packed = ownPacked.data();
    const std::uint8_t* flags = scoreFlags.data();
    std::array<double, 5>* controlPoints = heuristicNumberOfControlPoints.data();
    const double* maxPoints = heuristicMaxNumberOfControlPoints.data();
    const int* winners = heuristicWinningPlayerID.data();
    const int* ownTokens = scoreOwnToken.data();
    const int* tokensOf = IndRegWithGoods.data();
    const double* regionValues = scoreRegionValue.data();
    std::array<int, 5> regionsHeld{};
    double ownControl = 0;
    int ownCastle = 0;
    for (int r = continent.firstRegion; r < continent.firstRegion + continent.regionCount; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        const int troops = troopsOf[i][me];
        const int cities = citiesOf[i][me];
        assert(packed[i] == PackCounts(troops, cities));
        recorded[i] = packed[i];
        // heuristicNumberOfTropps and the cities' power, step by step as there.
        const std::uint8_t f = flags[i];
        const bool start = (f & ScoreStart) != 0;
        double mine = troops;
        if (cities >= 1 || start) mine += extra;
        if ((f & ScoreOwnMountainCity) != 0 || (cities >= 1 && (f & ScoreFreeMountain) != 0)) mine += 1;
        mine = mine + cities * cityPower;
        controlPoints[i][me] = mine;
        // The AI's strength against the best opponent. Were the threshold 1, 4 against 3 would
        // hold the region for the AI, 3 against 4 would give it to the opponent, and 3 against 3
        // to nobody.
        const double delta = mine - maxPoints[i];
        if (delta >= threshold) {
            const int k = regionsHeld[me]++;
            if (ownTokens[i] >= 0) mark(ownTokens[i], id + 1);
            if (id < players) addRegion(me, k, regionValues[i]);
        } else {
            const int w = winners[i];
            // Tied opponents have no winner, so the region goes to nobody however far the AI is
            // behind.
            if (w != -1 && delta <= -threshold) {
                const std::size_t winner = static_cast<std::size_t>(w);
                const int k = regionsHeld[winner]++;
                if (w < players) addRegion(winner, k, regionValues[i]);
                if (tokensOf[i] >= 0) mark(tokensOf[i], w + 1);
            }
        }
        // Every region counts for control, held or not, with the same extra point for a start
        // region that the opponents get.
        ownControl += mine + (start ? 1 : 0);
        if (cities > 0 || start) ownCastle = 1;
    }
    // Locals, not members: the rows' double stores would make the compiler reload them.
    const std::array<int, 5>& numberOfRegionsInContinent = regionsHeld;
    std::array<double, 5> numberOfControlInContinent = continentEnemies[c].control;
    std::array<int, 5> hasCastlesInContinent = continentEnemies[c].castles;
    const double troopsWeight = weightControl_troops, castlesWeight = weightControl_castles;
    // The cached sums leave the AI's slot at 0; it is filled in from the regions just walked.
    if (me < 5) {
        numberOfControlInContinent[me] = ownControl;
        hasCastlesInContinent[me] = ownCastle;
    }
    double total = 0;
    int strongholds = 0;
    for (std::size_t p = 0; p < 5; ++p) {
        total += numberOfControlInContinent[p];
        strongholds += hasCastlesInContinent[p];
    }
    const double importance = Importance[c];
    // The test keeps the share from dividing by 0 in a continent without strength; no round is
    // recorded then.
    if (total > 0) {
        double* row = newRound();
        for (int j = 0; j < players && j < 5; ++j) {
            const std::size_t p = static_cast<std::size_t>(j);
            const double points = numberOfControlInContinent[p];
            // A share in proportion to strength, with the importance doubled above 3 points. With
            // weight 1.2, importance 2 and a total of 10, 3 points bring 1.2 * 2 * 3 / 10 = 0.72,
            // but 4 bring 1.2 * 4 * 4 / 10 = 1.92.
            row[p] = troopsWeight * (points > 3 ? importance * 2 : importance) * points / total;
            sums[p] += row[p];
        }
    }
    if (strongholds > 0) {
        double* row = newRound();
        // Split evenly among those with a castle, however many each has: importance 2 and weight 2
        // shared by 4 give 1 each.
        const double share = importance * castlesWeight / strongholds;
        for (int j = 0; j < players && j < 5; ++j) {
            const std::size_t p = static_cast<std::size_t>(j);
            if (!hasCastlesInContinent[p]) continue;
            row[p] = share;
            sums[p] += share;
        }
    }
    // The continent's points go only to a sole leader in regions held: 2, 2, 1 gives none, and
    // neither does a continent nobody holds.
    int leader = -1;
    int most = 0;
    for (int p = 0; p < 5; ++p) {
        const int count = numberOfRegionsInContinent[static_cast<std::size_t>(p)];
        if (count > most) {
            most = count;
            leader = p;
        } else if (count == most) {
            leader = -1;
        }
    }
    if (leader >= 0 && leader < players) {
        const std::size_t p = static_cast<std::size_t>(leader);
        newRound()[p] = continent.victoryPoints;
        sums[p] += continent.victoryPoints;
    }
    // The epoch is what makes findRecord accept the record, so it is set with the totals, after
    // all additions and counts are written.
    record.rounds = used;
    record.tokenCount = marks;
    record.tokenKey = tokenKey;
    record.epoch = continentEpoch[c];
}

// Scores the current working counts. The enemy points must be up to date, and the pattern passed
// in is filled on the way.
double AIAlgorithmer::getBoardAndGoodsHeuristic(std::vector<int>& goodsPlayersControl,
                                                const GoodInfo& goodInfo) {
    ++counters.positionsScored;
    // The board comes first: it fills the pattern and its key, by which the goods are then looked
    // up.
    const std::vector<double>& board = getAllBoardHeuristic(goodsPlayersControl);
    return combineHeuristics(
        board.data(), static_cast<int>(board.size()),
        goodsOfPattern(BoardPatternKey(goodsPlayersControl), &goodsPlayersControl, goodInfo));
}

// With an own value of 20, opponents at 15 and 18 and 5 points from finished games for the first,
// the strongest counts 20; at an enemy weight of 0.9 the result is 20 + 1000 - 18 = 1002.
// Opponents are not added up, only the strongest one matters.
double AIAlgorithmer::combineHeuristics(const double* board, int players,
                                        const std::array<double, 5>& goods) const {
    // Each player's value is the same product and sum; at five players they are worked out as one block
    // of slots first. Then the strongest opponent with his finished games, in seat order.
    const double pw = positionWeight, gw = goodsWeight;
    const int n = std::min(players, PlayerSlots);
    const bool block = n == PlayerSlots;
    std::array<double, PlayerSlots> values{};
    if (block)
        for (std::size_t k = 0; k < PlayerSlots; ++k) values[k] = pw * board[k] + gw * goods[k];
    const int* results = playerGameResults.data();
    double mine = 0;
    double m = 0;
    bool any = false;
    for (int j = 0; j < n; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        const double value = block ? values[k] : pw * board[k] + gw * goods[k];
        if (j == playerID) {
            mine = value;
            continue;
        }
        const double withSet = value + results[k];
        // The first opponent is taken whatever his value, so a negative one counts as well;
        // without opponents m stays 0.
        if (!any || withSet > m) m = withSet;
        any = true;
    }
    return mine + 1000 - enemyWeight * m;
}

// Rates each continent by its size, its points and what its goods tokens would add to the player's
// own goods. scoreContinent scales the shares of control and castles by it.
void AIAlgorithmer::calculateContinentsImportance() {
    const AIStateSnapshot& game = *gameState;
    AIGoods goods(playerInfo->OwnedGoods);
    goods.AddMissingBasicGoods();
    const GoodInfo none = GoodInfo::GetNoGoodObject();
    const double g0 = GetHeuristicVictoryPointsForGoodsCollection(goods, none);
    for (std::size_t c = 0; c < game.continents.size(); ++c) {
        const auto& continent = game.continents[c];
        // Four regions and 3 victory points give 0.5 * (1 + 2) + 2 = 3.5 before the goods.
        double importance =
            0.5 * (1 + std::sqrt(static_cast<double>(continent.regionCount))) + (continent.victoryPoints - 1);
        thread_local std::vector<GoodType> added;
        added.clear();
        for (int r = continent.firstRegion; r < continent.firstRegion + continent.regionCount; ++r) {
            const auto& region = game.regions[static_cast<std::size_t>(r)];
            if (game.goodsTokenGame && region.hasGoodToken && !region.isStart) {
                goods.Add(region.goodToken, 1);
                added.push_back(region.goodToken);
            }
        }
        importance += GetHeuristicVictoryPointsForGoodsCollection(goods, none) - g0;
        // The tokens are taken out again, so that the next continent is measured from the same
        // collection as g0.
        for (GoodType type : added) goods.Take(type, 1);
        Importance[c] = importance;
    }
}

// Victory points by seat; a seat the snapshot has no entry for counts 0, so the result has one
// value for each player.
std::vector<double> AIAlgorithmer::heuristicForPlayers() const {
    std::vector<double> points;
    for (int id = 0; id < gameState->NumberOfPlayers(); ++id)
        points.push_back(id < static_cast<int>(gameState->victoryPoints.size())
                             ? gameState->victoryPoints[static_cast<std::size_t>(id)]
                             : 0);
    return points;
}

// Collects the opponents who lead in victory points, all of them if they are level. The money
// valuation averages over this list and has to cope with its being empty.
void AIAlgorithmer::generateObserverEnemies() {
    observerEnemies.clear();
    const AIStateSnapshot& game = *gameState;
    // In the first round of a game with more than two players nobody is singled out.
    if (game.NumberOfPlayers() > 2 && game.roundNumber == 1) return;
    const std::vector<double> points = heuristicForPlayers();
    bool any = false;
    double best = 0;
    for (int id = 0; id < static_cast<int>(points.size()); ++id) {
        if (id == playerID) continue;
        if (!any || points[static_cast<std::size_t>(id)] > best) best = points[static_cast<std::size_t>(id)];
        any = true;
    }
    // The exact comparison is sound because best is a copy of one of these values.
    for (int id = 0; id < static_cast<int>(points.size()); ++id)
        if (id != playerID && points[static_cast<std::size_t>(id)] == best) observerEnemies.push_back(id);
}

// Plays a candidate's moves on the working copies, not on the snapshot. Moves that name a region
// outside the board are passed over.
void AIAlgorithmer::performMovesOnBoard(const AICandidate& move) {
    auto valid = [&](int r) { return r >= 0 && r < numberOfRegions; };
    for (const AIPlannedMove& m : move.DoneMoves) {
        const std::size_t t = static_cast<std::size_t>(m.target);
        switch (m.type) {
            case ActionType::MoveArmies:
            case ActionType::MoveArmiesOverWater:
                if (!valid(m.source) || !valid(m.target)) break;
                // The AI's counts go through the change methods rather than into the arrays,
                // because the packed counts and continent sums have to match them when records are
                // looked up.
                changeOwnTroops(static_cast<std::size_t>(m.source), -(m.amount));
                changeOwnTroops(t, m.amount);
                // Troops arriving take the region's coins, so a later step of the search must not
                // count them again.
                NumberOfCoinsInRegionCopy[t] = 0;
                break;
            case ActionType::BuildCity:
                if (valid(m.target)) changeOwnCities(t, m.amount);
                break;
            case ActionType::PlaceNewArmies:
                if (valid(m.target)) changeOwnTroops(t, m.amount);
                break;
            case ActionType::DestroyArmies:
                // An opponent's count is written directly; his points and the region's winner stay
                // old until calculateEnemyArmies or one of the region methods runs.
                if (valid(m.target) && m.targetId >= 0 && m.targetId < PlayerSlots)
                    OwnedTroopsCopy[t][static_cast<std::size_t>(m.targetId)] -= m.amount;
                break;
            default:
                break;
        }
    }
}

// Values the coins left after the price. If the move uses the builder, what that is worth to a
// leading opponent is taken off.
double AIAlgorithmer::calculateHeuristicOfSelectedCard_money(const AICandidate& move) const {
    const int cost = move.CalculateCost(*gameState);
    const int money = playerInfo->Money;
    const double k = money2positionMultiplicator(cost, playerID);
    double s = 0;
    if (move.BuildersUsed) {
        const int t = settlersIndexPrev(move, playerID);
        // Each leading opponent who is the target adds twice his worth of a coin, and the sum is
        // then averaged: with two leaders, one of them the target at 0.45 a coin, s = 0.9 / 2 =
        // 0.45.
        for (int enemy : observerEnemies)
            if (enemy == t) s += 2 * money2positionMultiplicator(0, enemy);
        s = observerEnemies.empty() ? 0 : s / static_cast<double>(observerEnemies.size());
    }
    return k * (money - cost) - s;
}

// Only the permission to use the builder is wanted; the goods value worked out on the way is
// dropped.
bool AIAlgorithmer::calculateHeuristicOfSelectedCard_ForMe_goods(const AICandidate& move,
                                                                 const std::vector<int>& ownedGoods) const {
    bool builders = false;
    const Card* card = nullptr;
    // A candidate without a valid card slot is valued with no extra good instead of reading
    // outside the list.
    if (move.SelectedActionCardId >= 0 && move.SelectedActionCardId < static_cast<int>(exposedCards.size()))
        card = exposedCards[static_cast<std::size_t>(move.SelectedActionCardId)].get();
    const GoodInfo good = card != nullptr ? card->GoodInfo : GoodInfo::GetNoGoodObject();
    calculateHeuristicOfSelectedCard_FarAnyPlayer_goods(good, ownedGoods, playerID, builders);
    return builders;
}

// Gives the targetId of the last placement aimed at someone other than id; later moves overwrite
// earlier ones, and -1 means there was none.
int AIAlgorithmer::settlersIndexPrev(const AICandidate& move, int id) {
    int target = -1;
    for (const AIPlannedMove& m : move.DoneMoves)
        if (m.type == ActionType::PlaceNewArmies && m.targetId != id) target = m.targetId;
    return target;
}
