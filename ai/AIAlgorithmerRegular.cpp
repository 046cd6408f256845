#include "ai/AIAlgorithmerRegular.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "ai/AIActionInfo.h"
#include "engine/Log.h"
#include "rules/MoveInfo.h"

namespace {

constexpr double kLowest = -DBL_MAX;

bool IsHardLevel(PlayerType type) {
    return type == PlayerType::AIHard || type == PlayerType::AITest;
}

}  // namespace

// ---- Key set ------------------------------------------------------------------------------------------

template <int N>
void AIAlgorithmerRegular::KeySet<N>::Clear() {
    count_ = 0;
    if (++generation_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        generation_ = 1;
    }
}

template <int N>
bool AIAlgorithmerRegular::KeySet<N>::Insert(const Key& key) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t v : key) h = (h ^ v) * 1099511628211ull;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(h ^ (h >> 29)) & mask;; i = (i + 1) & mask) {
        if (stamp_[i] != generation_) {
            stamp_[i] = generation_;
            slots_[i] = key;
            ++count_;
            return true;
        }
        if (slots_[i] == key) return false;
    }
}

template <int N>
void AIAlgorithmerRegular::KeySet<N>::Grow() {
    std::vector<Key> old;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (stamp_[i] == generation_) old.push_back(slots_[i]);
    const std::size_t size = std::max<std::size_t>(1024, slots_.size() * 2);
    slots_.assign(size, Key{});
    stamp_.assign(size, 0u);
    generation_ = 1;
    count_ = 0;
    for (const Key& key : old) Insert(key);
}

template <class Same, class Make>
[[gnu::always_inline]] inline std::pair<std::uint32_t, bool> AIAlgorithmerRegular::StateSet::Insert(
    std::uint64_t hash, const Same& same, const Make& make) {
    if (count_ >= grow_) Grow();
    const std::uint32_t tag = Tag(hash);
    for (std::size_t i = Home(hash);; i = (i + 1) & mask_) {
        const std::uint32_t slot = slots_[i];
        if (slot == 0) {
            const std::uint32_t entry = static_cast<std::uint32_t>(count_++);
            slots_[i] = tag | (entry + 1);
            hashes_.push_back(hash);
            make(entries_.emplace_back());
            return {entry, true};
        }
        const std::uint32_t entry = (slot & EntryBits) - 1;
        if ((slot & ~EntryBits) == tag && same(entries_[entry])) return {entry, false};
    }
}

template <class Same>
std::int64_t AIAlgorithmerRegular::StateSet::Find(std::uint64_t hash, const Same& same) const {
    if (grow_ == 0) return -1;
    const std::uint32_t tag = Tag(hash);
    for (std::size_t i = Home(hash);; i = (i + 1) & mask_) {
        const std::uint32_t slot = slots_[i];
        if (slot == 0) return -1;
        const std::uint32_t entry = (slot & EntryBits) - 1;
        if ((slot & ~EntryBits) == tag && same(entries_[entry])) return entry;
    }
}

void AIAlgorithmerRegular::StateSet::Clear() {
    const std::size_t size = std::min(slots_.size(), MinSlots);
    if (count_ * 4 < size) {
        // A few entries: only their own slots are wiped, each found on from its home.
        for (std::size_t k = 0; k < count_; ++k) {
            const std::uint64_t hash = hashes_[k];
            const std::uint32_t slot = Tag(hash) | static_cast<std::uint32_t>(k + 1);
            std::size_t i = Home(hash);
            while (slots_[i] != slot) i = (i + 1) & mask_;
            slots_[i] = 0;
        }
    } else {
        std::fill_n(slots_.begin(), size, 0u);
    }
    entries_.clear();
    hashes_.clear();
    count_ = 0;
    mask_ = size > 0 ? size - 1 : 0;
    grow_ = size / 2;
}

void AIAlgorithmerRegular::StateSet::Release() {
    std::vector<std::uint32_t>().swap(slots_);
    std::vector<MoveState>().swap(entries_);
    std::vector<std::uint64_t>().swap(hashes_);
    count_ = 0;
    mask_ = grow_ = 0;
}

void AIAlgorithmerRegular::StateSet::Grow() {
    if (count_ >= MaxEntries) {
        engine::Log::Error("AI: a move search's state set is full.");
        std::abort();
    }
    // The entries are placed again from their hashes in order: the old slots are not read. Past a size
    // the L2 cache holds the slots grow fourfold, so a large search places its entries again fewer times.
    const std::size_t used = mask_ + 1;
    std::size_t size = grow_ == 0 ? MinSlots : used * (used >= LargeSlots ? 4 : 2);
    if (grow_ > 0 && limit_ < MaxEntries) {
        while (size / 2 < limit_) size *= 2;
        entries_.reserve(limit_);
        hashes_.reserve(limit_);
    }
    if (slots_.size() < size) {
        // A larger block, zeroed once: nothing of the old slots is copied.
        slots_.clear();
        slots_.resize(size);
    } else {
        std::fill_n(slots_.begin(), size, 0u);
    }
    mask_ = size - 1;
    grow_ = std::min(size / 2, MaxEntries);  // at most half the slots used
    constexpr std::size_t kAhead = 16;       // the slot of the entry this far on is loaded meanwhile
    for (std::size_t k = 0; k < count_; ++k) {
        if (k + kAhead < count_) __builtin_prefetch(slots_.data() + Home(hashes_[k + kAhead]));
        const std::uint64_t hash = hashes_[k];
        std::size_t i = Home(hash);
        while (slots_[i] != 0) i = (i + 1) & mask_;
        slots_[i] = Tag(hash) | static_cast<std::uint32_t>(k + 1);
    }
}

namespace {

// Table sets kept on a thread: a few, for the objects a thread keeps alive at once.
constexpr std::size_t kKeptTables = 4;

}  // namespace

std::vector<std::unique_ptr<AIAlgorithmerRegular::Tables>>& AIAlgorithmerRegular::FreeTables() {
    thread_local std::vector<std::unique_ptr<Tables>> pool;
    return pool;
}

std::unique_ptr<AIAlgorithmerRegular::Tables, AIAlgorithmerRegular::TablesBack>
AIAlgorithmerRegular::TakeTables() {
    auto& pool = FreeTables();
    if (pool.empty()) return std::unique_ptr<Tables, TablesBack>(new Tables());
    Tables* tables = pool.back().release();
    pool.pop_back();
    return std::unique_ptr<Tables, TablesBack>(tables);
}

void AIAlgorithmerRegular::Tables::ClearRequest() {
    bases.clear();
    scored.Clear();
    scoredBoard.clear();
    scoredPattern.clear();
    found.clear();
    searches.clear();
    placementSearches.clear();
    placements.clear();
    placementBoard.clear();
    placementPattern.clear();
}

void AIAlgorithmerRegular::Tables::NextResultStep() {
    // The results of earlier steps stay in the table, stale (no pass over it a step).
    if (++resultStep != 0) return;
    for (ResultEntry& e : results) e.step = 0;
    resultStep = 1;
}

void AIAlgorithmerRegular::Tables::ReleaseRequest() {
    std::vector<std::vector<int>>().swap(bases);
    scored.Release();
    std::vector<double>().swap(scoredBoard);
    std::vector<std::uint64_t>().swap(scoredPattern);
    std::vector<FoundState>().swap(found);
    std::vector<Search>().swap(searches);
    ReleasePlacements();
}

void AIAlgorithmerRegular::Tables::ReleasePlacements() {
    std::vector<PlacementSearch>().swap(placementSearches);
    std::vector<Placement>().swap(placements);
    std::vector<double>().swap(placementBoard);
    std::vector<std::uint64_t>().swap(placementPattern);
}

void AIAlgorithmerRegular::TablesBack::operator()(Tables* tables) const {
    if (tables->scored.Size() > Tables::KeptScored || tables->found.size() > Tables::KeptScored ||
        tables->scoredPattern.size() > Tables::KeptScored)
        tables->ReleaseRequest();
    else if (tables->placements.size() > Tables::KeptScored)
        tables->ReleasePlacements();
    auto& pool = FreeTables();
    if (pool.size() < kKeptTables)
        pool.emplace_back(tables);
    else
        delete tables;
}

// ---- Construction and tables --------------------------------------------------------------------------

AIAlgorithmerRegular::AIAlgorithmerRegular(std::shared_ptr<const AIStateSnapshot> game, int playerID,
                                           PlayerType playerType,
                                           std::optional<std::vector<double>> aiparameters)
    : AIAlgorithmer(std::move(game), playerID, playerType, std::move(aiparameters)), tables(TakeTables()) {
    weight_beLastOne = 2.5;
    tables->ClearRequest();
    connectionSource.swap(tables->keptConnectionSource);
    connectionSource.clear();
    for (int r = 0; r < numberOfRegions; ++r) {
        const auto& region = gameState->regions[static_cast<std::size_t>(r)];
        for (int c = 0; c < region.connectionCount; ++c) connectionSource.push_back(r);
    }
}

AIAlgorithmerRegular::~AIAlgorithmerRegular() {
    if (tables) connectionSource.swap(tables->keptConnectionSource);
}

int AIAlgorithmerRegular::typeIndex(ActionType type) {
    switch (type) {
        case ActionType::PlaceNewArmies:
            return 0;
        case ActionType::MoveArmies:
            return 1;
        case ActionType::MoveArmiesOverWater:
            return 2;
        case ActionType::BuildCity:
            return 3;
        case ActionType::DestroyArmies:
            return 4;
        default:
            return -1;
    }
}

void AIAlgorithmerRegular::growResults() {
    // Grown to every pattern known so far (an entry past the end reads as none stored).
    tables->results.resize(caches->patterns.size() * 5 * (MaxLevel + 1));
}

inline AIAlgorithmerRegular::ResultEntry& AIAlgorithmerRegular::result(int pattern, int type, int level) {
    const std::size_t i =
        (static_cast<std::size_t>(pattern) * 5 + static_cast<std::size_t>(type)) * (MaxLevel + 1) +
        static_cast<std::size_t>(level);
    // Every stored result passes here: the table grows out of line.
    if (i >= tables->results.size()) [[unlikely]]
        growResults();
    return tables->results[i];
}

const AIAlgorithmerRegular::ResultEntry* AIAlgorithmerRegular::StoredResult(int patternIndex, ActionType type,
                                                                            int level) const {
    const int t = typeIndex(type);
    if (t < 0 || level < 0 || level > MaxLevel || patternIndex < 0) return nullptr;
    const std::size_t i =
        (static_cast<std::size_t>(patternIndex) * 5 + static_cast<std::size_t>(t)) * (MaxLevel + 1) +
        static_cast<std::size_t>(level);
    const std::vector<ResultEntry>& results = tables->results;
    if (i >= results.size() || results[i].step != tables->resultStep) return nullptr;
    return &results[i];
}

inline void AIAlgorithmerRegular::saveResult(double heuristic, int pattern, int type, int level,
                                             const std::int16_t* items, const std::int8_t* ids, int len) {
    if (level < 0 || level > MaxLevel || len > MaxLevel) return;
    ResultEntry& e = result(pattern, type, level);
    if (e.step == tables->resultStep) {
        if (!(heuristic > e.score) || !randomGate()) return;
    }
    e.step = tables->resultStep;
    e.score = heuristic;
    e.len = static_cast<std::uint8_t>(len);
    for (int i = 0; i < len; ++i) {
        e.items[static_cast<std::size_t>(i)] = items[i];
        e.ids[static_cast<std::size_t>(i)] = ids != nullptr ? ids[i] : static_cast<std::int8_t>(-1);
    }
}

bool AIAlgorithmerRegular::budgetLeft() {
    if (evaluations < MaxEvaluationsPerStep) return true;
    if (!budgetWarned) engine::Log::Warning("AI: search of one action stopped at its evaluation limit.");
    budgetWarned = true;
    return false;
}

double AIAlgorithmerRegular::scorePosition() {
    ++evaluations;
    ++counters.positionsScored;
    // No search reads the token pattern back: its key is enough for the goods, and without a pattern to
    // fill the board values start from the first continent that changed.
    const std::vector<double>& board = boardValues(nullptr);
    return combineHeuristics(board.data(), static_cast<int>(board.size()),
                             goodsOfPattern(boardPatternKey, nullptr, *stepGood));
}

double AIAlgorithmerRegular::scorePlacement(const std::int16_t* items, const std::int8_t* ids, int len) {
    ++evaluations;
    ++counters.positionsScored;
    const std::vector<double>& board = boardValues(nullptr);
    if (recordingPlacements) {
        if (tables->placements.size() < Tables::MaxPlacements && len <= MaxLevel) {
            tables->placementBoard.insert(tables->placementBoard.end(), board.begin(), board.end());
            tables->placementPattern.push_back(boardPatternKey);
            Tables::Placement& kept = tables->placements.emplace_back();
            kept.len = static_cast<std::uint8_t>(len);
            for (int i = 0; i < len; ++i) {
                kept.items[static_cast<std::size_t>(i)] = items[i];
                kept.ids[static_cast<std::size_t>(i)] = ids[i];
            }
        } else {
            recordingPlacements = false;
        }
    }
    return combineHeuristics(board.data(), static_cast<int>(board.size()),
                             goodsOfPattern(boardPatternKey, nullptr, *stepGood));
}

bool AIAlgorithmerRegular::replayPlacements(int type, int depth, int settlers, int settlersPrev) {
    // Like the move search's replay: from the same start position the search scores the same placements
    // in the same order, and only the goods part of their values belongs to the step. A search that met
    // the evaluation limit is not kept, and one is replayed only where this step's count stays below it.
    placementsBegin = tables->placements.size();
    recordingPlacements = false;
    if (moveBase < 0) return false;
    for (const Tables::PlacementSearch& search : tables->placementSearches) {
        if (search.base != moveBase || search.type != type || search.depth != depth ||
            search.settlers != settlers || search.settlersPrev != settlersPrev)
            continue;
        if (evaluations + static_cast<long long>(search.count) >= MaxEvaluationsPerStep) return false;
        const std::size_t players = allHeuristics.size();
        for (std::size_t k = search.begin; k < search.begin + search.count; ++k) {
            ++counters.searchStates;
            ++evaluations;
            ++counters.positionsScored;
            const double v =
                combineHeuristics(tables->placementBoard.data() + k * players, static_cast<int>(players),
                                  goodsOfPattern(tables->placementPattern[k], nullptr, *stepGood));
            const Tables::Placement& p = tables->placements[k];
            saveResult(v, lastPatternIndex, type, p.len, p.items.data(), p.ids.data(), p.len);
        }
        return true;
    }
    recordingPlacements = true;
    return false;
}

void AIAlgorithmerRegular::finishPlacements(int type, int depth, int settlers, int settlersPrev) {
    const std::size_t count = tables->placements.size() - placementsBegin;
    if (recordingPlacements && evaluations < MaxEvaluationsPerStep) {
        tables->placementSearches.push_back(
            {moveBase, type, depth, settlers, settlersPrev, placementsBegin, count});
    } else {
        tables->placements.resize(placementsBegin);
        tables->placementPattern.resize(placementsBegin);
        tables->placementBoard.resize(placementsBegin * allHeuristics.size());
    }
    recordingPlacements = false;
}

// ---- Step preparation ---------------------------------------------------------------------------------

void AIAlgorithmerRegular::calculateHowDeep(const AIPlannedAction& actionInfo) {
    howDeepLand0 = howDeepWater0 = howDeepRecrute0 = howDeepDestroy0 = 1;
    if (actionInfo.amount > 1) {
        switch (actionInfo.type) {
            case ActionType::PlaceNewArmies:
                howDeepRecrute0 = actionInfo.amount;
                break;
            case ActionType::MoveArmies:
                howDeepLand0 = actionInfo.amount;
                break;
            case ActionType::MoveArmiesOverWater:
                howDeepWater0 = actionInfo.amount;
                break;
            case ActionType::DestroyArmies:
                howDeepDestroy0 = actionInfo.amount;
                break;
            default:
                break;
        }
    }
    howDeepRecrute0 = std::max(0, std::min(howDeepRecrute0, playerInfo->AvailableTroops));
    howDeepLand0 = std::max(howDeepLand0, howDeepWater0);
    howDeepLand0 = std::min(howDeepLand0, MaxMoveDepth);
    howDeepWater0 = std::min(howDeepWater0, MaxMoveDepth);
    howDeepRecrute0 = std::min(howDeepRecrute0, MaxRecruitDepth);
    howDeepDestroy0 = std::min(howDeepDestroy0, MaxDestroyDepth);
}

void AIAlgorithmerRegular::analysePosition(const AIPlannedAction& actionInfo, const AICandidate& move) {
    ++counters.evaluationSteps;
    initVariables(&move);
    for (int r = 0; r < numberOfRegions; ++r) {
        const auto& region = gameState->regions[static_cast<std::size_t>(r)];
        OwnedTroopsCopy[static_cast<std::size_t>(r)] = region.troops;
        OwnedCitiesCopy[static_cast<std::size_t>(r)] = region.cities;
        NumberOfCoinsInRegionCopy[static_cast<std::size_t>(r)] = region.coins;
    }
    performMovesOnBoard(move);
    calculateEnemyArmies();
    calculateHowDeep(actionInfo);
    moveBase = findBase();

    tables->moveStates.Clear();
    tables->NextResultStep();
    lastBest.valid = false;
    for (auto* table : {&bestRecrute, &bestMoves, &bestSeaMoves, &bestDestroy}) table->fill(ResultEntry{});
    bestPlaceForCity = -1;
    evaluations = 0;

    const Card* card = nullptr;
    if (move.SelectedActionCardId >= 0 && move.SelectedActionCardId < static_cast<int>(exposedCards.size()))
        card = exposedCards[static_cast<std::size_t>(move.SelectedActionCardId)].get();
    stepGood = card != nullptr ? &card->GoodInfo : &noGood;

    generateMooveTree(howDeepLand0, howDeepWater0, *stepGood);
    generateBestPlaceForCity(*stepGood);
    generateBestRecrutation(howDeepRecrute0, move, settlersIndexPrev(move, playerID), *stepGood);
    generateBestDestroy(howDeepDestroy0, *stepGood);
    // Every search leaves the counts and the opponents' points as it found them, and the next position
    // computes them afresh before it scores: nothing here to compute again.
}

// ---- Move search --------------------------------------------------------------------------------------

void AIAlgorithmerRegular::rotateConnections(int region) {
    std::vector<int>& list = connectionOrder[static_cast<std::size_t>(region)];
    const int n = static_cast<int>(list.size());
    if (n == 0) return;
    const int r = getPseudorandomValue(n);
    for (int index = n - 1; index >= r; --index) {
        const int element = list[static_cast<std::size_t>(index)];
        list.erase(list.begin() + index);
        list.insert(list.begin(), element);
    }
}

namespace {

constexpr int kMoveParts = 10;  // army changes -4..4 (no change has the part zero) and the coin entry

// By a region's change -4..4, what an army out (D -1) or in (D +1) adds to the regions changed.
template <int D>
constexpr std::array<std::int8_t, 2 * AIAlgorithmer::MaxMoveDepth + 1> kChangeStarts = [] {
    constexpr int depth = AIAlgorithmer::MaxMoveDepth;
    std::array<std::int8_t, 2 * depth + 1> t{};
    t[depth] = 1;
    t[static_cast<std::size_t>(depth - D)] = -1;
    return t;
}();

// Bits first..first+n-1 (n at most 64) of a bit array, from bit 0 of the result.
inline std::uint64_t RankBits(const std::uint64_t* words, int first, int n) {
    const std::size_t w = static_cast<std::size_t>(first) / 64;
    const unsigned shift = static_cast<unsigned>(first) % 64;
    std::uint64_t bits = words[w] >> shift;
    if (shift + static_cast<unsigned>(n) > 64) bits |= words[w + 1] << (64 - shift);
    return n == 64 ? bits : bits & ((std::uint64_t{1} << n) - 1);
}

// The bits set: std::popcount is a library call on a target without the instruction.
inline std::uint32_t BitCount(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<std::uint32_t>((x * 0x0101010101010101ull) >> 56);
}

}  // namespace

// The move search's state hash: the xor of one part per region with an army change (by the change) and
// per coin region entered, so that the order of the moves does not matter. The walk keeps the tables'
// arrays at hand: the search changes them for every move it tries.
struct AIAlgorithmerRegular::MoveWalk {
    AIAlgorithmerRegular& ai;
    const MoveLink* links;
    int* delta;
    int* entered;
    const std::uint64_t* parts;
    // The state's summary, held here while the search tries moves and handed to the AI for a state it
    // scores.
    std::uint64_t hash = 0;
    int changed = 0, coinRegions = 0, coins = 0;

    explicit MoveWalk(AIAlgorithmerRegular& owner)
        : ai(owner),
          links(owner.tables->moveLinks.data()),
          delta(owner.tables->moveDelta.data()),
          entered(owner.tables->moveEntered.data()),
          parts(owner.tables->moveParts.data()),
          hash(owner.moveHash),
          changed(owner.moveChanged),
          coinRegions(owner.moveCoinRegions),
          coins(owner.moveCoins) {}

    void Publish() const {
        ai.moveHash = hash;
        ai.moveChanged = changed;
        ai.moveCoinRegions = coinRegions;
        ai.moveCoins = coins;
    }
    // An army out of the region (D -1) or into it (D +1). The regions changed move by one only where the
    // change was -D (it ends) or none (it starts).
    template <int D>
    void Delta(int region) {
        int& v = delta[region];
        const std::uint64_t* p = parts + static_cast<std::ptrdiff_t>(region) * kMoveParts + MaxMoveDepth;
        const int was = v;
        v = was + D;
        hash ^= p[was] ^ p[was + D];
        changed += kChangeStarts<D>[static_cast<std::size_t>(was + MaxMoveDepth)];
    }
    // The target's part of a step.
    void Enter(const MoveLink& link) {
        Delta<1>(link.target);
        if (link.targetCoins <= 0) return;
        if (entered[link.target]++ != 0) return;
        hash ^= parts[static_cast<std::ptrdiff_t>(link.target) * kMoveParts + kMoveParts - 1];
        ++coinRegions;
        coins += link.targetCoins;
    }
    void Step(const MoveLink& link) {
        Delta<-1>(link.source);
        Enter(link);
    }
    // What the walk changes besides the counts: taken before a change, so that it is undone without
    // working it out again.
    struct Summary {
        std::uint64_t hash;
        int changed, coinRegions, coins;
    };
    Summary summary() const { return {hash, changed, coinRegions, coins}; }
    void Restore(const Summary& before) {
        hash = before.hash;
        changed = before.changed;
        coinRegions = before.coinRegions;
        coins = before.coins;
    }
    void Leave(const MoveLink& link, const Summary& before) {
        --delta[link.target];
        if (link.targetCoins > 0) --entered[link.target];
        Restore(before);
    }
    void Unstep(const MoveLink& link) {
        ++delta[link.source];
        --delta[link.target];
        if (link.targetCoins > 0) --entered[link.target];
    }
    // The hash Enter(link) would leave, the state unchanged: known before the move is tried, so its
    // lookup can start loading early.
    std::uint64_t HashAfterEnter(const MoveLink& link) const {
        const std::uint64_t* p = parts + static_cast<std::ptrdiff_t>(link.target) * kMoveParts;
        const int was = delta[link.target];
        std::uint64_t h = hash ^ p[MaxMoveDepth + was] ^ p[MaxMoveDepth + was + 1];
        if (link.targetCoins > 0 && entered[link.target] == 0) h ^= p[kMoveParts - 1];
        return h;
    }
};

// The army changes of a path's regions (source then target of each move), 4 bits each (-4..4: a move at
// the most per level).
inline std::uint32_t AIAlgorithmerRegular::packedDeltas(const MoveState& state) const {
    const int* delta = tables->moveDelta.data();
    const MoveLink* links = tables->moveLinks.data();
    const auto pair = [&](std::int16_t c) {
        const MoveLink& link = links[c];
        return ((static_cast<std::uint32_t>(delta[link.source]) & 15u) << 4) |
               (static_cast<std::uint32_t>(delta[link.target]) & 15u);
    };
    // Unrolled from the move that leaves as many to go as the path holds: the first move ends highest.
    const std::int16_t* end = state.moves.data() + state.length;
    std::uint32_t deltas = 0;
    static_assert(MaxMoveDepth == 4);
    switch (state.length) {
        case 4:
            deltas = pair(end[-4]);
            [[fallthrough]];
        case 3:
            deltas = (deltas << 8) | pair(end[-3]);
            [[fallthrough]];
        case 2:
            deltas = (deltas << 8) | pair(end[-2]);
            [[fallthrough]];
        case 1:
            deltas = (deltas << 8) | pair(end[-1]);
            break;
        default:
            break;
    }
    return deltas;
}

void AIAlgorithmerRegular::moveStateOf(const MovePath& moves, int length, int changed, int coinRegions,
                                       MoveState& state) const {
    // The path's moves with the changes of their regions as they are now: only those regions can hold a
    // change, and the number of regions changed and of coin regions entered (kept by the search) say that
    // no other does.
    state.moves = moves;
    state.length = static_cast<std::uint8_t>(length);
    state.deltas = packedDeltas(state);
    state.changes = static_cast<std::uint8_t>(changed);
    state.coinRegions = static_cast<std::uint8_t>(coinRegions);
}

inline bool AIAlgorithmerRegular::moveStateIs(const MoveState& state, int changed, int coinRegions) const {
    // The path's regions hold every change of the state: the same changes there, and as many regions
    // changed in all, make the same state; likewise the coin regions among its targets.
    if (state.changes != changed || state.coinRegions != coinRegions) return false;
    if (packedDeltas(state) != state.deltas) return false;
    if (state.coinRegions == 0) return true;
    const MoveLink* links = tables->moveLinks.data();
    const int* entered = tables->moveEntered.data();
    const int* coins = NumberOfCoinsInRegionCopy.data();
    for (int i = 0; i < state.length; ++i) {
        const int r = links[state.moves[static_cast<std::size_t>(i)]].target;
        if (coins[r] > 0 && entered[r] <= 0) return false;
    }
    return true;
}

void AIAlgorithmerRegular::generateMooveTree(int howDeepLand, int howDeepWater, const GoodInfo& goodInfo) {
    const std::size_t me = static_cast<std::size_t>(playerID);
    const auto& links = gameState->connections;
    std::vector<Tables::QueuedPath>& movesFIFO = tables->movesFIFO;
    tables->moveDelta.assign(static_cast<std::size_t>(numberOfRegions), 0);
    tables->moveEntered.assign(static_cast<std::size_t>(numberOfRegions), 0);
    std::vector<std::uint64_t>& parts = tables->moveParts;
    for (std::size_t i = parts.size(); i < static_cast<std::size_t>(numberOfRegions) * kMoveParts; ++i)
        parts.push_back(i % kMoveParts == static_cast<std::size_t>(MaxMoveDepth) ? 0 : Mix(i));
    std::vector<MoveLink>& flat = tables->moveLinks;
    flat.resize(links.size());
    for (std::size_t c = 0; c < links.size(); ++c) {
        const int target = links[c].target;
        flat[c] = {connectionSource[c], target, NumberOfCoinsInRegionCopy[static_cast<std::size_t>(target)],
                   links[c].overWater};
    }
    moveHash = 0;
    moveChanged = moveCoinRegions = moveCoins = 0;
    if (replaySearch(howDeepLand, howDeepWater)) return;
    MoveWalk walk(*this);
    // The easy level turns its connection order as it goes: its searches are not kept to be replayed.
    const bool rotate = playerType == PlayerType::AIEasy && !avalibleMoves.empty();
    recordingSearch = moveBase >= 0 && !rotate;
    std::vector<int>& spare = tables->moveSpare;
    spare.resize(static_cast<std::size_t>(numberOfRegions));
    for (std::size_t r = 0; r < spare.size(); ++r)
        spare[r] = OwnedTroopsCopy[r][me] - (gameState->regions[r].mountain ? 1 : 0);
    // Only a region with an army to move at the start, or one a path entered, has one after the path.
    const std::size_t words = (static_cast<std::size_t>(numberOfRegions) + 63) / 64;
    std::vector<std::uint64_t>& movable = tables->movable;
    movable.assign(words, 0u);
    for (std::size_t r = 0; r < spare.size(); ++r)
        if (spare[r] > 0) movable[r / 64] |= std::uint64_t{1} << (r % 64);
    std::vector<int>& rank = tables->moveRank;
    rank.resize(links.size());
    int next = 0;
    for (const std::vector<int>& order : connectionOrder)
        for (int c : order) rank[static_cast<std::size_t>(c)] = next++;
    std::vector<std::uint64_t>& adjacent = tables->adjacent;
    adjacent.assign(words * static_cast<std::size_t>(numberOfRegions), 0u);
    for (const MoveLink& link : flat)
        adjacent[static_cast<std::size_t>(link.source) * words +
                 static_cast<std::size_t>(link.target) / 64] |= std::uint64_t{1} << (link.target % 64);
    std::vector<std::uint32_t>& parents = tables->fifoParent;
    std::vector<int>& lasts = tables->fifoLast;
    // The tree of queued paths: a path's children are queued together, in the order the moves are tried,
    // so a path's first child and a bit per move (by rank) of its children find a child's place. Only a
    // path whose children can have children is looked up: those come first in the queue.
    std::vector<std::uint32_t>& firstChild = tables->fifoFirstChild;
    std::vector<std::uint64_t>& childBits = tables->fifoChildBits;
    const std::size_t rankWords = (links.size() + 63) / 64;
    const int deepest = std::max(howDeepLand, howDeepWater);
    constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;
    const std::size_t firstFound = tables->found.size();
    movesFIFO.clear();
    parents.clear();
    lasts.clear();
    firstChild.clear();
    childBits.clear();
    movesFIFO.emplace_back();
    parents.push_back(kNoParent);
    lasts.push_back(-1);
    addBoardToDictionary_forMoveTreeAlg(movesFIFO.back().moves, 0, false, goodInfo);
    const auto reaches = [&](int from, int to) {
        return (adjacent[static_cast<std::size_t>(from) * words + static_cast<std::size_t>(to) / 64] >>
                (to % 64)) &
               1u;
    };
    // The queued child of a path by its last move, or none.
    const auto child = [&](std::uint32_t node, int c) {
        const std::uint64_t* bits = childBits.data() + static_cast<std::size_t>(node) * rankWords;
        const int k = rank[static_cast<std::size_t>(c)];
        const std::size_t w = static_cast<std::size_t>(k / 64);
        const std::uint64_t bit = std::uint64_t{1} << (k % 64);
        if ((bits[w] & bit) == 0) return kNoParent;
        std::uint32_t place = firstChild[node] + BitCount(bits[w] & (bit - 1));
        for (std::size_t i = 0; i < w; ++i) place += BitCount(bits[i]);
        return place;
    };
    std::array<std::uint32_t, MaxMoveDepth + 1> ancestors{};
    std::vector<std::uint64_t>& groupBits = tables->groupBits;
    std::vector<std::uint64_t>& pathBits = tables->pathBits;
    groupBits.assign(rankWords, 0u);
    pathBits.assign(rankWords, 0u);
    std::uint32_t groupParent = kNoParent;
    std::vector<std::pair<int, int>>& groupFolds = tables->groupFolds;
    groupFolds.clear();
    for (std::size_t head = 0; head < movesFIFO.size(); ++head) {
        // The queue may grow while its path is extended: the path is taken out of it.
        Tables::QueuedPath path = movesFIFO[head];
        const int pathLength = path.length;
        bool sea = false;
        // The coin regions entered before the path's last move: a move straight back that enters none
        // beyond them ends in the state before that move, which the search has met already.
        int coinRegionsBeforeLast = 0;
        const MoveLink* last = nullptr;
        std::array<int, MaxMoveDepth> targets{};
        const MoveWalk::Summary atStart = walk.summary();
        // The path's moves go into the AI's counts only for a state it scores: most paths meet only
        // states met before.
        bool counted = false;
        const auto countPath = [&](int sign) {
            for (int i = 0; i < pathLength; ++i) {
                const MoveLink& link =
                    flat[static_cast<std::size_t>(path.moves[static_cast<std::size_t>(i)])];
                changeOwnTroops(static_cast<std::size_t>(link.source), sign);
                changeOwnTroops(static_cast<std::size_t>(link.target), -sign);
            }
            counted = sign < 0;
        };
        for (int i = 0; i < pathLength; ++i) {
            const int c = path.moves[static_cast<std::size_t>(i)];
            const MoveLink& link = flat[static_cast<std::size_t>(c)];
            targets[static_cast<std::size_t>(i)] = link.target;
            coinRegionsBeforeLast = walk.coinRegions;
            last = &link;
            walk.Step(link);
            sea = sea || link.water;
        }
        firstChild.push_back(static_cast<std::uint32_t>(movesFIFO.size()));
        const bool tree = !rotate;
        if (tree && pathLength + 2 <= deepest) childBits.resize((head + 1) * rankWords, 0u);
        ancestors[static_cast<std::size_t>(pathLength)] = static_cast<std::uint32_t>(head);
        for (int i = pathLength; i > 0; --i)
            ancestors[static_cast<std::size_t>(i - 1)] = parents[ancestors[static_cast<std::size_t>(i)]];
        // A move m after this path p1..pk ends where p1..pj m pj+1..pk does, which the search met when
        // p1..pj m pj+1..pk-1 was queued before this path, as m was tried before pj+1 after p1..pj (it
        // was extended by every move, pk too). For j < k-1 that depends on the parent p1..pk-1 only:
        // worked out once for the paths queued from it; for j = k-1 it is a child of the parent queued
        // before this path. pk could follow m: m takes an army from pk's source only when m leaves from
        // there, and then this path still has one to move there after pk (else m is not tried here). The
        // evaluation limit does not break this: once reached it stops every path after.
        const std::uint32_t parent = parents[head];
        if (tree && parent != kNoParent && parent != groupParent) {
            groupParent = parent;
            std::fill(groupBits.begin(), groupBits.end(), 0u);
            const int l = pathLength - 1;  // the parent's length
            for (int j = 0; j < l; ++j) {
                const std::uint32_t from = ancestors[static_cast<std::size_t>(j)];
                const int before = rank[static_cast<std::size_t>(path.moves[static_cast<std::size_t>(j)])];
                const std::uint64_t* bits = childBits.data() + static_cast<std::size_t>(from) * rankWords;
                std::uint32_t place = firstChild[from];
                for (std::size_t w = 0; w * 64 < static_cast<std::size_t>(before); ++w) {
                    std::uint64_t word = bits[w];
                    if ((w + 1) * 64 > static_cast<std::size_t>(before))
                        word &= (std::uint64_t{1} << (before % 64)) - 1;
                    for (; word != 0; word &= word - 1, ++place) {
                        // The child p1..pj m, then pj+1..pk-1 after it.
                        std::uint32_t node = place;
                        for (int i = j; i < l && node != kNoParent; ++i)
                            node = child(node, path.moves[static_cast<std::size_t>(i)]);
                        if (node != kNoParent) groupBits[w] |= word & (~word + 1);
                    }
                }
            }
            // A move that folds into one of the parent's moves a->b: back from b to a (the two cancel), or
            // on from b to c, or from c into a (the two make one move, a->c or c->b). This path with the
            // move then ends where the parent's path with that move left out, or replaced by the one move,
            // followed by pk does; that path without pk was queued, so extended, pk too: pk leaves from b
            // (or c) only when the move does, and then this path left an army there for it. The coin
            // regions entered must agree: b's entered by another move when the move a->b goes, a's when the
            // move into a goes; entered by the parent's path, or else by pk for the one path whose pk does.
            groupFolds.clear();
            const int lastTarget = flat[static_cast<std::size_t>(lasts[head])].target;
            const auto enteredByParent = [&](int region) {
                return walk.entered[region] - (region == lastTarget ? 1 : 0);
            };
            const auto fold = [&](int m, int twice, int once) {
                int need = -1;  // the region this path's pk must enter, -1 none
                if (twice >= 0 && NumberOfCoinsInRegionCopy[static_cast<std::size_t>(twice)] > 0 &&
                    enteredByParent(twice) < 2)
                    need = twice;
                if (once >= 0 && NumberOfCoinsInRegionCopy[static_cast<std::size_t>(once)] > 0 &&
                    enteredByParent(once) < 1) {
                    if (need >= 0) return;
                    need = once;
                }
                const int k = rank[static_cast<std::size_t>(m)];
                if (need < 0)
                    groupBits[static_cast<std::size_t>(k / 64)] |= std::uint64_t{1} << (k % 64);
                else
                    groupFolds.push_back({k, need});
            };
            // The queued path reached from node by the parent's moves from its move i (0-based) on, or none.
            const auto walkOn = [&](std::uint32_t node, int i) {
                for (; i < l && node != kNoParent; ++i)
                    node = child(node, path.moves[static_cast<std::size_t>(i)]);
                return node;
            };
            for (int i = 0; i < l; ++i) {
                const MoveLink& folded =
                    flat[static_cast<std::size_t>(path.moves[static_cast<std::size_t>(i)])];
                const int a = folded.source, b = folded.target;
                const std::uint32_t from = ancestors[static_cast<std::size_t>(i)];
                const std::vector<int>& fromB = connectionOrder[static_cast<std::size_t>(b)];
                if (walkOn(from, i + 1) != kNoParent)
                    for (int m : fromB)
                        if (flat[static_cast<std::size_t>(m)].target == a) fold(m, b, a);
                for (int m : fromB) {
                    const int c = flat[static_cast<std::size_t>(m)].target;
                    if (c == a || !reaches(a, c)) continue;
                    for (int y : connectionOrder[static_cast<std::size_t>(a)])
                        if (flat[static_cast<std::size_t>(y)].target == c &&
                            walkOn(child(from, y), i + 1) != kNoParent) {
                            fold(m, b, -1);
                            break;
                        }
                }
                for (int x : fromB) {
                    const int c = flat[static_cast<std::size_t>(x)].target;
                    if (c == a) continue;
                    const std::vector<int>& fromC = connectionOrder[static_cast<std::size_t>(c)];
                    bool queued = false;
                    for (int y : fromC)
                        if (flat[static_cast<std::size_t>(y)].target == b &&
                            walkOn(child(from, y), i + 1) != kNoParent) {
                            queued = true;
                            break;
                        }
                    if (queued)
                        for (int m : fromC)
                            if (flat[static_cast<std::size_t>(m)].target == a) fold(m, -1, a);
                }
            }
        }
        if (tree && parent != kNoParent) {
            const int lastRank = rank[static_cast<std::size_t>(lasts[head])];
            const std::uint64_t* siblings = childBits.data() + static_cast<std::size_t>(parent) * rankWords;
            for (std::size_t w = 0; w < rankWords; ++w) {
                std::uint64_t below = siblings[w];
                if (static_cast<int>((w + 1) * 64) > lastRank)
                    below &=
                        static_cast<int>(w * 64) >= lastRank ? 0u : (std::uint64_t{1} << (lastRank % 64)) - 1;
                pathBits[w] = groupBits[w] | below;
            }
            const int lastTarget = flat[static_cast<std::size_t>(lasts[head])].target;
            for (const auto& [k, need] : groupFolds)
                if (need == lastTarget)
                    pathBits[static_cast<std::size_t>(k / 64)] |= std::uint64_t{1} << (k % 64);
        }
        const bool otherOrders = tree && parent != kNoParent;
        // The budget is asked before each region, as a pass over every region would, and once for those
        // after the last one listed.
        int lastRegion = -1;
        bool stopped = false;
        for (std::size_t wr = 0; wr < words && !stopped; ++wr) {
            std::uint64_t regionBits = movable[wr];
            for (int i = 0; i < pathLength; ++i)
                if (static_cast<std::size_t>(targets[static_cast<std::size_t>(i)]) / 64 == wr)
                    regionBits |= std::uint64_t{1} << (targets[static_cast<std::size_t>(i)] % 64);
            for (; regionBits != 0; regionBits &= regionBits - 1) {
                const int r = static_cast<int>(wr * 64) + std::countr_zero(regionBits);
                if (!budgetLeft()) {
                    stopped = true;
                    break;
                }
                lastRegion = r;
                const std::size_t ri = static_cast<std::size_t>(r);
                if (spare[ri] + walk.delta[ri] <= 0) continue;
                if (rotate) rotateConnections(r);
                const std::vector<int>& order = connectionOrder[ri];
                if (order.empty()) continue;
                // A region's moves have consecutive ranks.
                const int firstRank = tree ? rank[static_cast<std::size_t>(order[0])] : 0;
                // A move on from the last move's target: straight back, or on to a region the last move's
                // source reaches itself, while that target holds no coins first entered by the last move,
                // ends in the state of the path without its last move, or of that path with the one direct
                // move.
                const bool back = last != nullptr && last->target == r;
                // The moves not met in another order, 64 at a time: a region whose moves were all met is
                // passed over.
                const int moves = static_cast<int>(order.size());
                const auto openMoves = [&](int chunk) {
                    const int n = std::min(64, moves - chunk);
                    std::uint64_t open = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
                    if (otherOrders) open &= ~RankBits(pathBits.data(), firstRank + chunk, n);
                    return open;
                };
                const std::uint64_t firstOpen = openMoves(0);
                if (firstOpen == 0 && moves <= 64) continue;
                // Every move from here takes the same army out of the region: taken from the state once for
                // all of them.
                pendingSource = r;
                const MoveWalk::Summary atRegion = walk.summary();
                walk.Delta<-1>(r);
                const MoveWalk::Summary before = walk.summary();
                // In a large set the lookups start together: their slots are scattered.
                const bool large = tables->moveStates.Large();
                for (int chunk = 0; chunk < moves; chunk += 64) {
                    std::uint64_t open = chunk == 0 ? firstOpen : openMoves(chunk);
                    if (large)
                        for (std::uint64_t ahead = open; ahead != 0; ahead &= ahead - 1) {
                            const int c = order[static_cast<std::size_t>(chunk + std::countr_zero(ahead))];
                            tables->moveStates.Prefetch(
                                walk.HashAfterEnter(flat[static_cast<std::size_t>(c)]));
                        }
                    for (; open != 0; open &= open - 1) {
                        const int i = chunk + std::countr_zero(open);
                        const int c = order[static_cast<std::size_t>(i)];
                        const MoveLink& link = flat[static_cast<std::size_t>(c)];
                        bool met = false;
                        if (back) {
                            // Whether the move enters a coin region no move of the path entered.
                            const int coinsEntered =
                                link.targetCoins > 0 && walk.entered[link.target] == 0 ? 1 : 0;
                            met = (link.target == last->source &&
                                   walk.coinRegions + coinsEntered == coinRegionsBeforeLast) ||
                                  (walk.coinRegions == coinRegionsBeforeLast &&
                                   reaches(last->source, link.target));
                        }
                        if (met) continue;
                        walk.Enter(link);
                        path.moves[static_cast<std::size_t>(pathLength)] = static_cast<std::int16_t>(c);
                        const int length = pathLength + 1;
                        const auto [entry, fresh] = tables->moveStates.Insert(
                            walk.hash,
                            [&](const MoveState& state) {
                                return moveStateIs(state, walk.changed, walk.coinRegions);
                            },
                            [&](MoveState& state) {
                                moveStateOf(path.moves, length, walk.changed, walk.coinRegions, state);
                            });
                        if (!fresh) {
                            walk.Leave(link, before);
                            continue;
                        }
                        // The army leaves its source and enters the target in the AI's counts only when the
                        // state is scored: most states were met before.
                        const bool s = sea || link.water;
                        walk.Publish();
                        if (!counted) countPath(-1);
                        pendingTarget = link.target;
                        const bool goOn = addNewMoveState(path.moves, length, s, entry);
                        pendingTarget = -1;
                        if (goOn && length < (s ? howDeepWater : howDeepLand)) {
                            if (tree && pathLength + 2 <= deepest)
                                childBits[head * rankWords +
                                          static_cast<std::size_t>((firstRank + i) / 64)] |=
                                    std::uint64_t{1} << ((firstRank + i) % 64);
                            movesFIFO.push_back(path);
                            movesFIFO.back().length = length;
                            parents.push_back(static_cast<std::uint32_t>(head));
                            lasts.push_back(c);
                        }
                        walk.Leave(link, before);
                    }
                }
                ++walk.delta[r];
                walk.Restore(atRegion);
                pendingSource = -1;
            }
        }
        if (!stopped && lastRegion < numberOfRegions - 1) budgetLeft();
        if (counted) countPath(1);
        for (int i = 0; i < pathLength; ++i)
            walk.Unstep(flat[static_cast<std::size_t>(path.moves[static_cast<std::size_t>(i)])]);
        walk.Restore(atStart);
    }
    walk.Publish();
    movesFIFO.clear();
    // A search the evaluation limit cut short is not replayed (the replay would not warn).
    if (recordingSearch && evaluations < MaxEvaluationsPerStep)
        tables->searches.push_back(
            {moveBase, howDeepLand, howDeepWater, firstFound, tables->found.size() - firstFound});
    else
        tables->found.resize(firstFound);
    recordingSearch = false;
}

int AIAlgorithmerRegular::findBase() {
    // The step's start position: every count the board values and the move search read.
    constexpr std::size_t kBasesKept = 64;
    std::vector<int>& now = tables->moveBaseScratch;
    now.clear();
    for (int r = 0; r < numberOfRegions; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        now.insert(now.end(), OwnedTroopsCopy[i].begin(), OwnedTroopsCopy[i].end());
        now.insert(now.end(), OwnedCitiesCopy[i].begin(), OwnedCitiesCopy[i].end());
        now.push_back(NumberOfCoinsInRegionCopy[i]);
    }
    std::vector<std::vector<int>>& bases = tables->bases;
    for (std::size_t b = 0; b < bases.size(); ++b)
        if (bases[b] == now) return static_cast<int>(b);
    if (bases.size() >= kBasesKept) return -1;
    bases.push_back(now);
    return static_cast<int>(bases.size()) - 1;
}

bool AIAlgorithmerRegular::replaySearch(int howDeepLand, int howDeepWater) {
    // The search finds its states level by level, and a path of length k goes on when it is new and k is
    // below the depth (the water depth once it crossed water). So a search from the same start position
    // that went at least as deep, and stopped the water paths at the same depth within this one's, found
    // first this one's states in the same order, with the same board values; only the goods and money
    // parts of their values belong to the step.
    if (moveBase < 0) return false;
    for (const Tables::Search& search : tables->searches) {
        if (search.base != moveBase || search.land < howDeepLand ||
            std::min(search.water, howDeepLand) != howDeepWater)
            continue;
        for (std::size_t k = search.begin; k < search.begin + search.count; ++k) {
            const Tables::FoundState& f = tables->found[k];
            if (f.len > howDeepLand) break;
            ++counters.searchStates;
            const double v = scoreKept(f.scored) + moneyWeight * f.coins;
            saveMoveResult(v, f.items.data(), f.len, f.sea);
        }
        return true;
    }
    return false;
}

std::uint32_t AIAlgorithmerRegular::scoredMoveState(std::uint32_t stepEntry) {
    const std::uint8_t base = static_cast<std::uint8_t>(moveBase);
    const std::uint64_t hash = moveHash ^ Mix(0x5EEDull + base);
    const auto same = [&](const MoveState& state) { return state.base == base && moveStateIs(state); };
    // The set's entries were its first rows: it stops growing before any row of a state outside it.
    bool fresh = false;
    std::uint32_t row = 0;
    if (tables->scored.Size() < Tables::MaxScored) {
        const auto inserted = tables->scored.Insert(hash, same, [&](MoveState& state) {
            state = tables->moveStates.State(stepEntry);
            state.base = base;
        });
        row = inserted.first;
        fresh = inserted.second;
    } else {
        // Past the shared set the rows grow to their bound at once: the memory a large search touches,
        // without the copies of growing by steps.
        if (tables->scoredPattern.capacity() < Tables::MaxRows) {
            tables->scoredPattern.reserve(Tables::MaxRows);
            tables->scoredBoard.reserve(Tables::MaxRows * allHeuristics.size());
            tables->found.reserve(Tables::MaxRows);
        }
        const std::int64_t kept = tables->scored.Find(hash, same);
        fresh = kept < 0;
        row = fresh ? static_cast<std::uint32_t>(tables->scoredPattern.size())
                    : static_cast<std::uint32_t>(kept);
    }
    if (fresh) {
        // Only the pattern's key is kept: the pattern itself is not written.
        PendingArmy army(*this);
        const std::vector<double>& board = boardValues(nullptr);
        tables->scoredBoard.insert(tables->scoredBoard.end(), board.begin(), board.end());
        tables->scoredPattern.push_back(boardPatternKey);
    }
    return row;
}

inline double AIAlgorithmerRegular::scoreKept(std::uint32_t scored) {
    ++evaluations;
    ++counters.positionsScored;
    const std::size_t players = allHeuristics.size();
    return combineHeuristics(tables->scoredBoard.data() + scored * players, static_cast<int>(players),
                             goodsOfPattern(tables->scoredPattern[scored], nullptr, *stepGood));
}

inline void AIAlgorithmerRegular::saveMoveResult(double v, const std::int16_t* items, int len, bool usedSea) {
    const int pattern = lastPatternIndex;
    if (!usedSea) saveResult(v, pattern, typeIndex(ActionType::MoveArmies), len, items, nullptr, len);
    if (len <= howDeepWater0)
        saveResult(v, pattern, typeIndex(ActionType::MoveArmiesOverWater), len, items, nullptr, len);
}

inline bool AIAlgorithmerRegular::addBoardToDictionary_forMoveTreeAlg(const MovePath& moves, int ind,
                                                                      bool usedSea,
                                                                      const GoodInfo& goodInfo) {
    // The state: own armies per region (as changes against the step's position, which is fixed while the
    // search runs) and the coin regions the path enters, kept move by move by the search.
    const auto [entry, fresh] = tables->moveStates.Insert(
        moveHash, [this](const MoveState& state) { return moveStateIs(state); },
        [&](MoveState& state) { moveStateOf(moves, ind, moveChanged, moveCoinRegions, state); });
    (void)goodInfo;
    return fresh && addNewMoveState(moves, ind, usedSea, entry);
}

bool AIAlgorithmerRegular::addNewMoveState(const MovePath& moves, int ind, bool usedSea,
                                           std::uint32_t entry) {
    ++counters.searchStates;
    double v = 0;
    if (moveBase >= 0 && (tables->scored.Size() < Tables::MaxScored ||
                          (recordingSearch && tables->scoredPattern.size() < Tables::MaxRows))) {
        // The board values of a state depend only on the start position and the state: kept for the
        // request, as a search from the same position in another step meets the same states.
        const std::uint32_t scored = scoredMoveState(entry);
        v = scoreKept(scored);
        if (moveCoins != static_cast<std::int16_t>(moveCoins))
            recordingSearch = false;  // coins no real board holds
        if (recordingSearch)
            tables->found.push_back({moves, static_cast<std::uint8_t>(ind), usedSea,
                                     static_cast<std::int16_t>(moveCoins), scored});
    } else {
        PendingArmy army(*this);
        v = scorePosition();
        recordingSearch = false;  // a search with a state not kept is not replayed
    }
    v = v + moneyWeight * moveCoins;
    saveMoveResult(v, moves.data(), ind, usedSea);
    return true;
}

// ---- City, recruit and destroy searches --------------------------------------------------------------

void AIAlgorithmerRegular::generateBestPlaceForCity(const GoodInfo& goodInfo) {
    (void)goodInfo;
    if (playerInfo->AvailableCities <= 0) return;
    const int type = typeIndex(ActionType::BuildCity);
    if (replayPlacements(type, 1, 0, 0)) return;
    const std::size_t me = static_cast<std::size_t>(playerID);
    for (int r = 0; r < numberOfRegions && budgetLeft(); ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        if (OwnedTroopsCopy[i][me] <= 0) continue;
        const std::int16_t item = static_cast<std::int16_t>(r);
        const std::int8_t id = static_cast<std::int8_t>(-1);
        changeOwnCities(i, 1);
        ++counters.searchStates;
        const double v = scorePlacement(&item, &id, 1);
        changeOwnCities(i, -1);
        saveResult(v, lastPatternIndex, type, 1, &item, &id, 1);
    }
    finishPlacements(type, 1, 0, 0);
}

void AIAlgorithmerRegular::generateBestRecrutation(int howDeepRecrute, const AICandidate& move,
                                                   int settlersPrev, const GoodInfo& goodInfo) {
    (void)goodInfo;
    const int type = typeIndex(ActionType::PlaceNewArmies);
    const int settlers = move.SettlersUsed ? 1 : 0;
    if (replayPlacements(type, howDeepRecrute, settlers, settlersPrev)) return;
    tables->visitedRecruits.Clear();
    std::vector<std::int16_t>& regions = tables->pathRegions;
    std::vector<std::int8_t>& ids = tables->pathIds;
    regions.clear();
    ids.clear();
    // Without the settlers a placement goes to the AI's start and city regions only, which no placement
    // changes: they are listed once.
    std::vector<int>& own = tables->recruitRegions;
    own.clear();
    const std::size_t me = static_cast<std::size_t>(playerID);
    if (!move.SettlersUsed)
        for (int r = 0; r < numberOfRegions; ++r)
            if (gameState->regions[static_cast<std::size_t>(r)].isStart ||
                OwnedCitiesCopy[static_cast<std::size_t>(r)][me] > 0)
                own.push_back(r);
    recruitRecursion(howDeepRecrute, regions, ids, move.SettlersUsed, settlersPrev);
    finishPlacements(type, howDeepRecrute, settlers, settlersPrev);
}

void AIAlgorithmerRegular::recruitRecursion(int depth, std::vector<std::int16_t>& regions,
                                            std::vector<std::int8_t>& ids, bool settlersUsed,
                                            int settlersPrev) {
    if (depth <= 0) return;
    if (!settlersUsed) {
        // The pass over every region asked the budget before each one; between two placements the answer
        // cannot change, so it is asked before each listed region and once for those after the last.
        const std::vector<int>& own = tables->recruitRegions;
        std::size_t k = 0;
        for (; k < own.size() && budgetLeft(); ++k)
            recruitAt(depth, own[k], static_cast<std::int8_t>(playerID), regions, ids, settlersUsed,
                      settlersPrev);
        if (k == own.size() && (own.empty() ? numberOfRegions > 0 : own.back() < numberOfRegions - 1))
            budgetLeft();
        return;
    }
    const std::size_t me = static_cast<std::size_t>(playerID);
    for (int r = 0; r < numberOfRegions && budgetLeft(); ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        const bool own = gameState->regions[i].isStart || OwnedCitiesCopy[i][me] > 0;
        int target = settlersPrev;
        if (target == -1) {
            for (std::size_t k = ids.size(); k-- > 0;) {
                if (ids[k] != playerID && ids[k] != -1) {
                    target = ids[k];
                    break;
                }
            }
        }
        int sum = 0;
        if (target == -1) {
            for (int p = 0; p < PlayerSlots; ++p) {
                const int cities = OwnedCitiesCopy[i][static_cast<std::size_t>(p)];
                sum += cities;
                if (p != playerID && cities > 0) {
                    target = p;
                    break;
                }
            }
        } else if (target >= 0 && target < PlayerSlots) {
            sum = OwnedCitiesCopy[i][static_cast<std::size_t>(target)];
        }
        const bool settlers = sum > 0;
        if (!own && !settlers) continue;
        recruitAt(depth, r, static_cast<std::int8_t>(own ? playerID : target), regions, ids, settlersUsed,
                  settlersPrev);
    }
}

void AIAlgorithmerRegular::recruitAt(int depth, int r, std::int8_t id, std::vector<std::int16_t>& regions,
                                     std::vector<std::int8_t>& ids, bool settlersUsed, int settlersPrev) {
    const std::size_t i = static_cast<std::size_t>(r);
    regions.push_back(static_cast<std::int16_t>(r));
    ids.push_back(id);
    changeOwnTroops(i, 1);
    // A placement set reached again in another order is the same position with the same subtree:
    // every result it could give is stored already and would not replace the first.
    KeySet<MaxLevel + 1>::Key key;
    key.fill(0xFFFFFFFFu);
    for (std::size_t k = 0; k < regions.size(); ++k) key[k] = static_cast<std::uint32_t>(regions[k]);
    std::sort(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(regions.size()));
    if (tables->visitedRecruits.Insert(key)) {
        ++counters.searchStates;
        const int len = static_cast<int>(regions.size());
        const double v = scorePlacement(regions.data(), ids.data(), len);
        saveResult(v, lastPatternIndex, typeIndex(ActionType::PlaceNewArmies), len, regions.data(),
                   ids.data(), len);
        recruitRecursion(depth - 1, regions, ids, settlersUsed, settlersPrev);
    }
    changeOwnTroops(i, -1);
    regions.pop_back();
    ids.pop_back();
}

void AIAlgorithmerRegular::generateBestDestroy(int howDeepDestroy, const GoodInfo& goodInfo) {
    (void)goodInfo;
    const int type = typeIndex(ActionType::DestroyArmies);
    if (replayPlacements(type, howDeepDestroy, 0, 0)) return;
    tables->visitedDestroys.Clear();
    std::vector<std::int16_t>& regions = tables->pathRegions;
    std::vector<std::int8_t>& ids = tables->pathIds;
    regions.clear();
    ids.clear();
    // The search only takes armies away: what it may take at any depth is among the opponents' armies now.
    std::vector<int>& targets = tables->destroyTargets;
    targets.clear();
    for (int r = 0; r < numberOfRegions; ++r)
        for (int p = 0; p < PlayerSlots; ++p)
            if (p != playerID &&
                OwnedTroopsCopy[static_cast<std::size_t>(r)][static_cast<std::size_t>(p)] > 0)
                targets.push_back(r * 8 + p);
    destroyRecursion(howDeepDestroy, regions, ids);
    finishPlacements(type, howDeepDestroy, 0, 0);
}

void AIAlgorithmerRegular::destroyRecursion(int depth, std::vector<std::int16_t>& regions,
                                            std::vector<std::int8_t>& ids) {
    if (depth <= 0) return;
    // A pass over every region asked the budget before each region; between two removals the answer cannot
    // change, so it is asked before each listed region and once for those after the last.
    const std::vector<int>& targets = tables->destroyTargets;
    int asked = -1;
    for (const int target : targets) {
        const int r = target / 8;
        const int p = target % 8;
        if (r != asked) {
            if (!budgetLeft()) return;
            asked = r;
        }
        const std::size_t i = static_cast<std::size_t>(r);
        if (OwnedTroopsCopy[i][static_cast<std::size_t>(p)] <= 0) continue;
        regions.push_back(static_cast<std::int16_t>(r));
        ids.push_back(static_cast<std::int8_t>(p));
        const RegionEnemyPoints kept = enemyPointsOf(r);
        OwnedTroopsCopy[i][static_cast<std::size_t>(p)] -= 1;
        enemyArmiesAfterChange(r, p);
        KeySet<2 * MaxDestroyDepth>::Key key;
        key.fill(0xFFFFFFFFu);
        for (std::size_t k = 0; k < regions.size(); ++k)
            key[k] = (static_cast<std::uint32_t>(regions[k]) << 4) | static_cast<std::uint32_t>(ids[k]);
        std::sort(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(regions.size()));
        if (tables->visitedDestroys.Insert(key)) {
            ++counters.searchStates;
            const int len = static_cast<int>(regions.size());
            const double v = scorePlacement(regions.data(), ids.data(), len);
            saveResult(v, lastPatternIndex, typeIndex(ActionType::DestroyArmies), len, regions.data(),
                       ids.data(), len);
            destroyRecursion(depth - 1, regions, ids);
        }
        regions.pop_back();
        ids.pop_back();
        OwnedTroopsCopy[i][static_cast<std::size_t>(p)] += 1;
        restoreEnemyPoints(r, kept);
    }
    if (numberOfRegions > 0 && (targets.empty() || targets.back() / 8 < numberOfRegions - 1)) budgetLeft();
}

// ---- Best result and its moves ------------------------------------------------------------------------

double AIAlgorithmerRegular::findBestHeuristic(ActionType actionType, int level, AICandidate& move) {
    const int t = typeIndex(actionType);
    if (t < 0) return kLowest;
    // The stored results change only in a step's searches, and a card's value and its moves both ask for
    // the same best after them: asked again, the pass finds the same entries in the same order (while
    // the gate lets every better one through) and takes the same last one.
    const bool again = lastBest.valid && lastBest.type == t && lastBest.level == level && randomFactor <= 1;
    if (again) {
        for (int g = 0; g < lastBest.gates; ++g) randomGate();
    } else {
        double best = kLowest;
        int bestPattern = -1, bestLevel = -1, gates = 0;
        const int top = std::min(level, MaxLevel);
        const int count = static_cast<int>(caches->patterns.size());
        for (int L = top; L >= 0; --L) {
            for (int p = 0; p < count; ++p) {
                const ResultEntry* e = StoredResult(p, actionType, L);
                if (e == nullptr) continue;
                const double s = e->score;
                bool accept = best == kLowest || s > best;
                if (accept && s > best) {
                    ++gates;
                    accept = randomGate();
                }
                if (!accept) continue;
                bestPattern = p;
                bestLevel = L;
                best = s;
            }
        }
        lastBest = {true, t, level, best, gates, bestPattern, bestLevel};
    }
    if (lastBest.pattern < 0) return lastBest.best;
    // Each entry taken overwrote the one before: the last one taken is what stays.
    const ResultEntry* e = StoredResult(lastBest.pattern, actionType, lastBest.at);
    move.BuildersUsed = gameState->builderCardUsed
                            ? false
                            : caches->patterns[static_cast<std::size_t>(lastBest.pattern)].builders;
    if (level >= 0 && level <= MaxLevel) {
        switch (actionType) {
            case ActionType::PlaceNewArmies:
                bestRecrute[static_cast<std::size_t>(level)] = *e;
                break;
            case ActionType::MoveArmies:
                bestMoves[static_cast<std::size_t>(level)] = *e;
                break;
            case ActionType::MoveArmiesOverWater:
                bestSeaMoves[static_cast<std::size_t>(level)] = *e;
                break;
            case ActionType::BuildCity:
                bestPlaceForCity = e->len > 0 ? e->items[0] : -1;
                break;
            case ActionType::DestroyArmies:
                bestDestroy[static_cast<std::size_t>(level)] = *e;
                break;
            default:
                break;
        }
    }
    return lastBest.best;
}

double AIAlgorithmerRegular::calculateHeuristicOfSelectedCard_landsAndGoods(AICandidate& move, int level) {
    const AIPlannedAction& a = move.ActionInfo[static_cast<std::size_t>(level)];
    switch (a.type) {
        case ActionType::PlaceNewArmies:
            return findBestHeuristic(a.type, std::min(a.amount, playerInfo->AvailableTroops), move);
        case ActionType::MoveArmies:
        case ActionType::MoveArmiesOverWater:
        case ActionType::DestroyArmies:
            return findBestHeuristic(a.type, a.amount, move);
        case ActionType::BuildCity:
            return playerInfo->AvailableCities > 0 ? findBestHeuristic(a.type, a.amount, move) : 0;
        default:
            return 0;
    }
}

bool AIAlgorithmerRegular::removeSkipAfterTheSameType(AICandidate& move) {
    if (move.DoneMoves.empty()) return false;
    const AIPlannedMove& last = move.DoneMoves.back();
    if (last.type != ActionType::SkipAction || !last.hasData || last.decision) return false;
    move.DoneMoves.pop_back();
    return true;
}

void AIAlgorithmerRegular::generateSelectedMove(AICandidate& move, int level) {
    const AIPlannedAction a = move.ActionInfo[static_cast<std::size_t>(level)];
    const bool removed = removeSkipAfterTheSameType(move);
    auto base = [&]() {
        AIPlannedMove m;
        m.type = a.type;
        m.amount = 1;
        m.origin = a.origin;
        m.hasData = true;
        return m;
    };
    int appended = 0;
    const auto& links = gameState->connections;
    switch (a.type) {
        case ActionType::PlaceNewArmies: {
            const int b = std::min(howDeepRecrute0, a.amount);
            if (b >= 1 && b <= MaxLevel) {
                const ResultEntry& e = bestRecrute[static_cast<std::size_t>(b)];
                for (int i = 0; i < e.len; ++i) {
                    AIPlannedMove m = base();
                    m.target = m.source = e.items[static_cast<std::size_t>(i)];
                    m.targetId = e.ids[static_cast<std::size_t>(i)];
                    move.DoneMoves.push_back(m);
                    ++appended;
                }
            }
            break;
        }
        case ActionType::MoveArmies:
        case ActionType::MoveArmiesOverWater: {
            findBestHeuristic(a.type, a.amount, move);
            if (a.amount >= 0 && a.amount <= MaxLevel) {
                const ResultEntry& e = a.type == ActionType::MoveArmies
                                           ? bestMoves[static_cast<std::size_t>(a.amount)]
                                           : bestSeaMoves[static_cast<std::size_t>(a.amount)];
                for (int i = 0; i < e.len; ++i) {
                    const int c = e.items[static_cast<std::size_t>(i)];
                    AIPlannedMove m = base();
                    m.target = links[static_cast<std::size_t>(c)].target;
                    m.source = connectionSource[static_cast<std::size_t>(c)];
                    m.targetId = -1;
                    move.DoneMoves.push_back(m);
                    ++appended;
                }
            }
            break;
        }
        case ActionType::BuildCity:
            if (playerInfo->AvailableCities > 0 && bestPlaceForCity >= 0) {
                AIPlannedMove m = base();
                m.target = m.source = bestPlaceForCity;
                m.targetId = -1;
                move.DoneMoves.push_back(m);
                ++appended;
            }
            break;
        case ActionType::DestroyArmies:
            if (a.amount >= 0 && a.amount <= MaxLevel) {
                const ResultEntry& e = bestDestroy[static_cast<std::size_t>(a.amount)];
                for (int i = 0; i < e.len; ++i) {
                    AIPlannedMove m = base();
                    m.target = m.source = e.items[static_cast<std::size_t>(i)];
                    m.targetId = e.ids[static_cast<std::size_t>(i)];
                    move.DoneMoves.push_back(m);
                    ++appended;
                }
            }
            break;
        default:
            break;
    }
    if (removed || appended < a.amount) {
        AIPlannedMove skip;
        skip.type = ActionType::SkipAction;
        skip.amount = 0;
        skip.origin = ActionType::SkipAction;
        skip.hasData = true;
        skip.targetId = 0;
        skip.decision = a.isAIAction ? a.isLast : true;
        move.DoneMoves.push_back(skip);
    }
}

double AIAlgorithmerRegular::calculateHeuristicOfSelectedCard_full(AICandidate& move, bool withMoney,
                                                                   int level) {
    ++counters.candidates;
    const int count = static_cast<int>(move.ActionInfo.size());
    for (int i = std::max(level, 0); i < count; ++i) {
        const AIPlannedAction& a = move.ActionInfo[static_cast<std::size_t>(i)];
        const int citiesAfter =
            playerInfo->AvailableCities - (a.type == ActionType::BuildCity ? a.amount : 0);
        weightForBuildersCard =
            citiesAfter <= 0 ? 0.25 * weightForBuildersCardInitValue : weightForBuildersCardInitValue;
        analysePosition(a, move);
        calculateHeuristicOfSelectedCard_landsAndGoods(move, i);
        generateSelectedMove(move, i);
    }
    double score = count > 0 ? calculateHeuristicOfSelectedCard_landsAndGoods(move, count - 1) : 0;
    if (withMoney) score += calculateHeuristicOfSelectedCard_money(move);
    return score;
}

// ---- The choice of the turn and its finishing ---------------------------------------------------------

std::optional<AICandidate> AIAlgorithmerRegular::computeTurn() {
    initVariables(nullptr);
    if (avalibleMoves.empty()) {
        engine::Log::Error("AI: no card of the row can be taken; no turn computed.");
        return std::nullopt;
    }
    const std::vector<AICandidate> candidates = avalibleMoves;
    const bool easy = playerType == PlayerType::AIEasy;
    AICandidate best = candidates.front();
    double bestScore = 0;
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        AICandidate evaluated = candidates[index];
        const double s = calculateHeuristicOfSelectedCard_full(evaluated, true, 0);
        if (index == 0) best = evaluated;
        if (s > bestScore) {
            if (easy) {
                // The easy level's connection order moves on with every search, so the winner's second
                // evaluation may find other moves; every other level finds the same ones again.
                best = candidates[index];
                calculateHeuristicOfSelectedCard_full(best, true, 0);
            } else {
                best = std::move(evaluated);
            }
            bestScore = s;
        }
    }

    AICandidate& move = best;
    move.PlayerId = playerID;
    if (move.BuildersUsed) {
        AIPlannedMove claim;
        claim.type = ActionType::DecideIfClaimBuilders;
        claim.amount = 1;
        claim.origin = ActionType::DecideIfClaimBuilders;
        claim.hasData = true;
        claim.targetId = -1;
        claim.decision = true;
        move.DoneMoves.push_back(claim);
        move.ActionInfo.push_back({ActionType::BuildCity, 1, ActionType::BuildCity, false, true});
        int built = 0;
        for (const AIPlannedMove& m : move.DoneMoves)
            if (m.type == ActionType::BuildCity) built += m.amount;
        if (playerInfo->AvailableCities - built > 0)
            calculateHeuristicOfSelectedCard_full(move, false, static_cast<int>(move.ActionInfo.size()) - 1);
    }
    AIPlannedMove pass;
    pass.type = ActionType::NoAction;
    move.DoneMoves.push_back(pass);
    addSpecialActionsToMove(move);
    cleanMoves(move);
    return move;
}

std::shared_ptr<ComplexPlayerTurnInfo> AIAlgorithmerRegular::getMove() {
    const std::optional<AICandidate> move = computeTurn();
    if (!move) return nullptr;
    return ToTurnInfo(*move);
}

void AIAlgorithmerRegular::addSpecialActionsToMove(AICandidate& move) const {
    if (move.SettlersUsed) {
        int target = -1;
        for (const AIPlannedMove& m : move.DoneMoves)
            if (m.type == ActionType::PlaceNewArmies && m.targetId != playerID && m.targetId != -1)
                target = m.targetId;
        if (target != -1) {
            AIPlannedMove settlers;
            settlers.type = ActionType::AddSettlersToActions;
            settlers.amount = 1;
            settlers.origin = ActionType::AddSettlersToActions;
            settlers.hasData = true;
            settlers.targetId = target;
            move.DoneMoves.insert(move.DoneMoves.begin(), settlers);
        }
    }
    if (move.ShipUsed) {
        AIPlannedMove ship;
        ship.type = ActionType::AddShipToActions;
        ship.amount = 1;
        ship.origin = ActionType::AddShipToActions;
        move.DoneMoves.insert(move.DoneMoves.begin(), ship);
    }
}

bool AIAlgorithmerRegular::isArmyMove(const AIPlannedMove& m) const {
    return m.type == ActionType::MoveArmies || m.type == ActionType::MoveArmiesOverWater;
}

void AIAlgorithmerRegular::cleanMoves(AICandidate& bestMove) const {
    int i = static_cast<int>(bestMove.DoneMoves.size()) - 1;
    while (i >= 1) {
        if (!isArmyMove(bestMove.DoneMoves[static_cast<std::size_t>(i)])) {
            --i;
            continue;
        }
        int s = i;
        while (s - 1 >= 0 && isArmyMove(bestMove.DoneMoves[static_cast<std::size_t>(s - 1)])) --s;
        cleanMoves(bestMove, s, i + 1);
        makePathsShorter(bestMove, s, i + 1);
        i = s - 1;
    }
}

bool AIAlgorithmerRegular::cleanMoves_shouldBeChanged(const AICandidate& bestMove, int k1, int k2) const {
    const auto& moves = bestMove.DoneMoves;
    auto same = [](int a, int b) { return a >= 0 && a == b; };
    if (k1 <= 0 || k2 <= 0) return false;
    const AIPlannedMove& p = moves[static_cast<std::size_t>(k1 - 1)];
    const AIPlannedMove& q = moves[static_cast<std::size_t>(k2 - 1)];
    const AIPlannedMove& moved = moves[static_cast<std::size_t>(k2)];
    if (!isArmyMove(p) || !isArmyMove(q)) return false;
    if (!same(p.target, moved.source)) return false;
    if (same(moves[static_cast<std::size_t>(k1)].source, p.target)) return false;
    if (gameState->regions[static_cast<std::size_t>(p.target)].mountain) return false;
    if (same(q.target, moved.source)) return false;
    return true;
}

void AIAlgorithmerRegular::cleanMoves(AICandidate& bestMove, int fromInd, int toInd) const {
    (void)fromInd;
    auto& moves = bestMove.DoneMoves;
    int changes = 0;
    bool changed = true;
    while (changed && changes < 50) {
        changed = false;
        for (int k2 = toInd - 1; k2 >= 0 && !changed; --k2) {
            for (int k1 = k2 - 1; k1 >= 0; --k1) {
                if (!cleanMoves_shouldBeChanged(bestMove, k1, k2)) continue;
                const AIPlannedMove m = moves[static_cast<std::size_t>(k2)];
                moves.erase(moves.begin() + k2);
                moves.insert(moves.begin() + k1, m);
                ++changes;
                changed = true;
                break;
            }
        }
    }
}

bool AIAlgorithmerRegular::makePathsShorter_shouldBeChanged(const AICandidate& bestMove, int k) const {
    const AIPlannedMove& a = bestMove.DoneMoves[static_cast<std::size_t>(k)];
    const AIPlannedMove& b = bestMove.DoneMoves[static_cast<std::size_t>(k + 1)];
    auto same = [](int x, int y) { return x >= 0 && x == y; };
    if (!same(a.target, b.source)) return false;
    if (gameState->regions[static_cast<std::size_t>(a.target)].coins > 0) return false;
    if (same(a.source, b.target)) return true;
    if (a.source < 0 || b.target < 0) return false;
    return gameState->IsRegionConnectedTo(a.source, b.target, a.type == ActionType::MoveArmiesOverWater);
}

void AIAlgorithmerRegular::makePathsShorter(AICandidate& bestMove, int fromInd, int toInd) const {
    auto& moves = bestMove.DoneMoves;
    int removed = 0;
    bool changed = true;
    while (changed && toInd - removed - 1 > fromInd) {
        changed = false;
        for (int b = fromInd; b < toInd - removed - 1; ++b) {
            if (!makePathsShorter_shouldBeChanged(bestMove, b)) continue;
            moves[static_cast<std::size_t>(b)].target = moves[static_cast<std::size_t>(b + 1)].target;
            moves.erase(moves.begin() + b + 1);
            if (moves[static_cast<std::size_t>(b)].target == moves[static_cast<std::size_t>(b)].source) {
                moves.erase(moves.begin() + b);
                removed += 2;
            } else {
                removed += 1;
            }
            changed = true;
            break;
        }
    }
    if (removed > 0) {
        AIPlannedMove pass;
        pass.type = ActionType::NoAction;
        moves.insert(moves.begin() + (toInd - removed), pass);
    }
}

std::shared_ptr<ComplexPlayerTurnInfo> AIAlgorithmerRegular::ToTurnInfo(const AICandidate& move) const {
    auto turn = std::make_shared<ComplexPlayerTurnInfo>(move.SelectedActionCardId, move.SelectedActionSetId,
                                                        move.ShipUsed);
    turn->PlayerId = move.PlayerId;
    turn->SettlersUsed = move.SettlersUsed;
    turn->BuildersUsed = move.BuildersUsed;
    turn->SettlersTargetPlayerId = -1;
    for (const AIPlannedAction& a : move.ActionInfo) {
        std::shared_ptr<ActionInfo> info;
        if (a.isAIAction) {
            auto piece = std::make_shared<AIActionInfo>(a.type, a.amount, a.isLast);
            piece->OriginActionType = a.origin;
            info = piece;
        } else {
            info = std::make_shared<ActionInfo>(a.type, a.amount);
            info->OriginActionType = a.origin;
        }
        turn->ActionInfo.push_back(info);
    }
    auto address = [&](int region) {
        return region >= 0 && region < numberOfRegions
                   ? gameState->regions[static_cast<std::size_t>(region)].id
                   : FullRegionID::InvalidID();
    };
    for (const AIPlannedMove& m : move.DoneMoves) {
        auto info = std::make_shared<ActionInfo>(m.type, m.amount);
        info->OriginActionType = m.type == ActionType::NoAction ? ActionType::NoAction : m.origin;
        std::shared_ptr<ActionData> data;
        if (m.hasData)
            data = std::make_shared<ActionData>(address(m.target), address(m.source), m.targetId, m.decision);
        turn->DoneMoves.push_back(std::make_shared<MoveInfo>(move.PlayerId, info, data));
    }
    return turn;
}

// ---- Bid and the first player -------------------------------------------------------------------------

std::vector<double> AIAlgorithmerRegular::getProfitsWhenStartOnPosition() {
    const AIStateSnapshot& game = *gameState;
    const int n = std::min(static_cast<int>(game.exposedCards.size()), game.NumberOfPlayers());
    std::vector<double> profits(static_cast<std::size_t>(std::max(n, 0)), 0.0);
    struct Entry {
        int slot;
        double value;
    };
    std::vector<Entry> best;
    const std::vector<AICandidate> candidates = avalibleMoves;
    const bool easy = playerType == PlayerType::AIEasy;
    for (const AICandidate& candidate : candidates) {
        const double k = money2positionMultiplicator(candidate.CalculateCost(game), playerID);
        if (candidate.ShipUsed && !easy) continue;  // passed over; only the easy level's search has memory
        AICandidate evaluated = candidate;
        const double h = calculateHeuristicOfSelectedCard_full(evaluated, false, 0);
        if (candidate.ShipUsed) continue;
        const int s = candidate.SelectedActionCardId;
        const double value = h / k;
        if (static_cast<int>(best.size()) == s + 1 && value > best.back().value) best.pop_back();
        if (static_cast<int>(best.size()) == s) best.push_back({s, value});
    }
    const int take = std::min(static_cast<int>(best.size()), n);
    for (int i = 0; i < take; ++i) {
        std::size_t pick = 0;
        double pickValue = 0;
        for (std::size_t e = 0; e < best.size(); ++e) {
            const double v = best[e].value - game.GetExposedCardCost(best[e].slot);
            if (e == 0 || v > pickValue) {
                pick = e;
                pickValue = v;
            }
        }
        profits[static_cast<std::size_t>(i)] = pickValue;
        best.erase(best.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    if (IsHardLevel(playerType) && n > 1) {
        const double d = static_cast<double>(n - 1) * (n - 1);
        for (int i = 0; i < n; ++i)
            profits[static_cast<std::size_t>(i)] += (weight_beLastOne + 1) * i * i / d;
    }
    return profits;
}

int AIAlgorithmerRegular::BidFromProfits(const std::vector<double>& profits, int v, int numberOfPlayers) {
    const int L = static_cast<int>(profits.size());
    double d = 0;
    if (L >= 2) {
        double sum = 0;
        const int last = L / 2;
        for (int i = 1; i <= last; ++i) sum += profits[static_cast<std::size_t>(i)];
        d = sum / last - profits[0];
    }
    // A coin value of 0 makes a profit infinite or undefined; such a spread counts as the largest or none.
    const int b = std::isfinite(d) ? static_cast<int>(std::min(std::fabs(std::trunc(d)), 2.0))
                                   : (std::isnan(d) ? 0 : 2);
    const int bid = numberOfPlayers >= 3 ? b + v - 1 : (v == 0 ? b + 1 : b);
    return std::clamp(bid, 0, 4);
}

int AIAlgorithmerRegular::getBidValue() {
    initVariables(nullptr);
    const std::vector<double> profits = getProfitsWhenStartOnPosition();
    return BidFromProfits(profits, getPseudorandomValue(3), gameState->NumberOfPlayers());
}

int AIAlgorithmerRegular::StartPlayerForPosition(int x, int playerID, const std::vector<int>& order,
                                                 const std::vector<bool>& surrendered) {
    const int size = static_cast<int>(order.size());
    int a = -1;
    for (int i = 0; i < size; ++i)
        if (order[static_cast<std::size_t>(i)] == playerID) a = i;
    auto isIn = [&](int id) {
        return id >= 0 && id < static_cast<int>(surrendered.size()) &&
               !surrendered[static_cast<std::size_t>(id)];
    };
    if (a < 0 || std::none_of(order.begin(), order.end(), isIn)) return playerID;
    while (x > 0) {
        a = (a - 1 + size) % size;
        if (isIn(order[static_cast<std::size_t>(a)])) --x;
    }
    return order[static_cast<std::size_t>(a)];
}

int AIAlgorithmerRegular::getPreferredStartPlayer() {
    if (!IsHardLevel(playerType)) return playerID;
    initVariables(nullptr);
    const std::vector<double> profits = getProfitsWhenStartOnPosition();
    int x = 0;
    for (int i = 1; i < static_cast<int>(profits.size()); ++i)
        if (profits[static_cast<std::size_t>(i)] > profits[static_cast<std::size_t>(x)]) x = i;
    std::vector<bool> surrendered;
    for (const PlayerData& p : gameState->players) surrendered.push_back(p.Surrendered);
    return StartPlayerForPosition(x, playerID, gameState->playersInOrder, surrendered);
}
