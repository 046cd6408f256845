#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ai/AIGoods.h"
#include "ai/AIStateSnapshot.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/Enums.h"

// One action of a candidate turn as the search plays it out: a card action, or a piece of a long move
// (IsAIAction with IsLast false on every piece but the last).
struct AIPlannedAction {
    ActionType type = ActionType::NoAction;
    int amount = 0;
    ActionType origin = ActionType::NoAction;
    bool isAIAction = false;
    bool isLast = true;
};

// One move of a planned turn; regions by board index of the snapshot, -1 none.
struct AIPlannedMove {
    ActionType type = ActionType::NoAction;
    int amount = 0;
    ActionType origin = ActionType::NoAction;
    bool hasData = false;
    int target = -1;
    int source = -1;
    int targetId = -1;
    bool decision = false;
};

// A candidate turn: one way of taking a card of the row, its actions and the moves found so far.
struct AICandidate {
    int PlayerId = 0;
    int SelectedActionCardId = -1;
    int SelectedActionSetId = -1;
    bool ShipUsed = false;
    bool SettlersUsed = false;
    bool BuildersUsed = false;
    std::vector<AIPlannedAction> ActionInfo;
    std::vector<AIPlannedMove> DoneMoves;

    int CalculateCost(const AIStateSnapshot& game) const {
        return game.GetExposedCardCost(SelectedActionCardId) + (ShipUsed ? AIStateSnapshot::AddShipCost : 0) +
               (SettlersUsed ? AIStateSnapshot::SettlersCost : 0);
    }
};

// The base of the computer players: the level parameters, the candidate turns and the position
// evaluation, over the copy of the game taken for the request. One object per request; it keeps all the
// scratch state of that request. The levels differ only by their parameters.
class AIAlgorithmer {
  public:
    using PlayerData = AIStateSnapshot::PlayerData;
    static constexpr int PlayerSlots = AIStateSnapshot::PlayerSlots;
    static constexpr double heuristicControlThreshold = 1.0;
    // Search limits that only crafted cards reach (the deck's largest amounts are 4 and 1).
    static constexpr int MaxRecruitDepth = 6;
    static constexpr int MaxDestroyDepth = 3;
    static constexpr int MaxMoveDepth = 4;
    static constexpr int MaxLevel = 6;
    static constexpr int MaxTrackedGoodTokens = 24;

    AIAlgorithmer(std::shared_ptr<const AIStateSnapshot> game, int playerID, PlayerType playerType,
                  std::optional<std::vector<double>> aiparameters);
    virtual ~AIAlgorithmer();

    // A new AI for the computer levels, none for Human and unknown values.
    static std::unique_ptr<AIAlgorithmer> GetAIOfType(PlayerType playerType, int playerId,
                                                      std::shared_ptr<const AIStateSnapshot> game,
                                                      std::optional<std::vector<double>> aiparameters);

    virtual int getBidValue() { return 0; }
    virtual int getPreferredStartPlayer() { return 0; }
    virtual std::shared_ptr<ComplexPlayerTurnInfo> getMove() { return nullptr; }

    // Level parameters (preparation of a request or of one evaluation step).
    void initVariables(const AICandidate* move);
    void initWeight();
    double money2positionMultiplicator(int moneyToTake, int playerID) const;

    // Candidates.
    std::vector<AICandidate> getAvalibleMoves();
    void addActionInfoToList(const ActionInfo& actonInfo, std::vector<AIPlannedAction>& list,
                             bool shipUsed) const;
    int getPseudorandomValue(int range) const;

    // Evaluation.
    double getBoardAndGoodsHeuristic(std::vector<int>& goodsPlayersControl, const GoodInfo& goodInfo);
    // The position value from the players' board values and goods values.
    double combineHeuristics(const double* board, int players, const std::array<double, 5>& goods) const;
    const std::vector<double>& getAllBoardHeuristic(std::vector<int>& goodsPlayersControl);
    // The same, the pattern filled only when one is given; its key is kept either way.
    const std::vector<double>& boardValues(std::vector<int>* pattern);
    // patternKey of the pattern the last board values filled (worked out from the records when it has a
    // digit a tracked token).
    std::uint64_t BoardPatternKey(const std::vector<int>& pattern) const {
        const bool kept = pattern.size() == regsWithGoods.size() + 1;
        assert(!kept || boardPatternKey == patternKey(pattern));
        return kept ? boardPatternKey : patternKey(pattern);
    }
    const std::array<double, 5>& GetAllGoodsHeuristic(const std::vector<int>& goodsPlayersControl,
                                                      const GoodInfo& goodInfo);
    double calculateHeuristicOfSelectedCard_FarAnyPlayer_goods(const GoodInfo& goodsInfoFromCard,
                                                               const std::vector<int>& ownedGoods,
                                                               int playerIndex,
                                                               bool& isBuilderAllowedForPlayer) const;
    // The two halves of the above: the collection the card leaves before the board's tokens (false for no
    // player), and the value once the tokens the player holds in the pattern join it.
    bool goodsBeforeTokens(const GoodInfo& goodsInfoFromCard, int playerIndex, AIGoods& goods) const;
    double goodsWithTokens(AIGoods goods, double before, const GoodInfo& goodsInfoFromCard,
                           const std::vector<int>& ownedGoods, int playerIndex,
                           bool& isBuilderAllowedForPlayer) const;
    double GetHeuristicVictoryPointsForGoodsCollection(const AIGoods& goods,
                                                       const GoodInfo& goodsInfoFromCard) const;
    // The same of a collection that holds every basic good already.
    double completedGoodsValue(const AIGoods& goods, const GoodInfo& goodsInfoFromCard) const;
    double heuristicNumberOfTropps(int region, int troops, int cities, int playerID) const;
    void calculateEnemyArmies();
    void calculateEnemyArmiesInRegion(int region);
    // A region's opponents' points as calculateEnemyArmiesInRegion leaves them, to put back after a
    // search tried a change there (what recomputing them from the restored counts would give).
    struct RegionEnemyPoints {
        std::array<double, 5> points{};
        double best = 0;
        int winner = -1;
        std::uint8_t cityHolders = 0;
    };
    RegionEnemyPoints enemyPointsOf(int region) const;
    void restoreEnemyPoints(int region, const RegionEnemyPoints& kept);
    void calculateRegionsValuesHeuristics();
    void calculateContinentsImportance();
    void generateObserverEnemies();
    std::vector<double> heuristicForPlayers() const;
    void performMovesOnBoard(const AICandidate& move);
    double calculateHeuristicOfSelectedCard_money(const AICandidate& move) const;
    bool calculateHeuristicOfSelectedCard_ForMe_goods(const AICandidate& move,
                                                      const std::vector<int>& ownedGoods) const;
    static int settlersIndexPrev(const AICandidate& move, int playerID);

    // Work done for one request, the same on every machine: the benchmark prints it and tests pin it, so a
    // change that makes the search do more work shows without timing. Counting changes no choice.
    struct SearchCounters {
        long long candidates = 0;       // candidate turns evaluated (each evaluation of a card's actions)
        long long evaluationSteps = 0;  // one-action steps prepared and searched
        long long searchStates = 0;     // new states of the move, recruit and destroy searches, city places
        long long positionsScored = 0;  // position evaluations
        SearchCounters& operator+=(const SearchCounters& o) {
            candidates += o.candidates;
            evaluationSteps += o.evaluationSteps;
            searchStates += o.searchStates;
            positionsScored += o.positionsScored;
            return *this;
        }
        bool operator==(const SearchCounters&) const = default;
    };
    SearchCounters counters;

    // Read access for tests and the benchmark.
    const AIStateSnapshot& Game() const { return *gameState; }
    int PlayerID() const { return playerID; }

    // ---- Fields (the names of the level parameters and scratch of the search) ----
    PlayerType playerType = PlayerType::AIHard;
    std::shared_ptr<const AIStateSnapshot> gameState;
    int numberOfRegions = 0;
    const AIStateSnapshot::PlayerData* playerInfo = nullptr;
    int playerID = 0;
    std::vector<std::shared_ptr<const Card>> exposedCards;
    std::vector<int> playerGameResults;  // TotalVPs by player id
    double weight_ExtraTroppsForCastle = 0, weightRegionNearSea = 0, weightDistanceLand = 0,
           weightDistanceSea = 0;
    bool takeStartCityGoodIntoAccount = false;
    std::vector<AICandidate> avalibleMoves;
    double weightControl_troops = 0, weightControl_castles = 0;
    std::vector<double> allHeuristics;
    std::vector<int> observerEnemies;
    double universalWeight = 1.0, goodsOnBoardWeight = 1.0, goodsWeight = 1.0, positionWeight = 1.0,
           enemyWeight = 1.0;
    double weightForBuildersCardInitValue = 2.0, weightForBuildersCard = 2.0;
    double avarageMoneyPerTurn = 1.0, moneyToLeftAtTheEnd = 6.0;
    int maxDeepOfMoveTree = 4;
    std::vector<int> goodsYouControl;
    std::optional<std::vector<double>> aiparameters;
    int randomFactor = 1;
    mutable int pseudoRandomInd = 0;
    double moneyWeight = 100.0;
    std::vector<int> regsWithGoods;  // region indices

    // Scratch per region (the board model keeps the same fields for the same purpose). Set directly only
    // before calculateEnemyArmies, which restarts the scoring's records; within a step the AI's own counts
    // change through changeOwnTroops and changeOwnCities.
    std::vector<std::array<int, 5>> OwnedTroopsCopy;
    std::vector<std::array<int, 5>> OwnedCitiesCopy;
    std::vector<int> NumberOfCoinsInRegionCopy;
    std::vector<std::array<double, 5>> heuristicNumberOfControlPoints;
    std::vector<double> heuristicMaxNumberOfControlPoints;
    std::vector<int> heuristicWinningPlayerID;
    std::vector<double> HeuristicValue;
    std::vector<int> IndRegWithGoods;  // -1 for regions without a tracked token
    std::vector<double> Importance;    // per continent
    // Each region's connections in the order the move search takes them (the easy level turns it).
    std::vector<std::vector<int>> connectionOrder;

  protected:
    bool randomGate() const;
    // The AI's own scratch counts, changed through these so that the scoring knows the continent moved.
    void changeOwnTroops(std::size_t region, int d) {
        int& troops = OwnedTroopsCopy[region][static_cast<std::size_t>(playerID)];
        troops += d;
        ownOutside |= TroopsOutside(troops);
        const std::uint64_t delta = static_cast<std::uint64_t>(static_cast<std::int64_t>(d));
        ownCountsChanged(region, delta << 32, delta * troopKey[region]);
    }
    void changeOwnCities(std::size_t region, int d) {
        int& cities = OwnedCitiesCopy[region][static_cast<std::size_t>(playerID)];
        cities += d;
        ownOutside |= CitiesOutside(cities);
        const std::uint64_t delta = static_cast<std::uint64_t>(static_cast<std::int64_t>(d));
        ownCountsChanged(region, delta, delta * cityKey[region]);
    }
    // The packed counts and the continent's hash are sums, so a change is one addition to each.
    void ownCountsChanged(std::size_t region, std::uint64_t packedDelta, std::uint64_t hashDelta) {
        const std::size_t c = static_cast<std::size_t>(scoreContinentOf[region]);
        continentTouched[c] = 1;
        firstDirty = std::min(firstDirty, c);
        ownPacked[region] += packedDelta;
        continentHash[c] += hashDelta;
    }
    // The AI's troops and cities of a region as one number (troops * 2^32 + cities, modulo 2^64).
    static std::uint64_t PackCounts(int troops, int cities) {
        return (static_cast<std::uint64_t>(static_cast<std::int64_t>(troops)) << 32) +
               static_cast<std::uint64_t>(static_cast<std::int64_t>(cities));
    }
    // Sets the packed counts and the continents' hashes from the AI's counts (after they were set directly).
    void resetOwnCounts();
    static std::uint64_t Mix(std::uint64_t x) {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    bool isOwnTokenRegion(int region) const;

    // Dense indices of 64-bit keys for the caches below, by open addressing in tables kept with them: a
    // clear is a new stamp rather than a pass over the table, and a cache reuses the memory it grew to.
    class KeyIndex {
      public:
        // The index of key; when it is new, it gets `next`.
        std::pair<int, bool> Insert(std::uint64_t key, int next);
        void Clear();

      private:
        void Grow();
        std::vector<std::uint64_t> keys_;
        std::vector<int> values_;
        std::vector<std::uint32_t> stamps_;  // a slot is used when it holds the current stamp
        std::uint32_t stamp_ = 1;
        std::size_t size_ = 0;
        int shift_ = 64;
    };

    // The goods value of a pattern, cached for the current step (heuristicsOfGoods) under a dense index
    // that is also the pattern's place in hashedGoods.
    struct PatternEntry {
        std::array<double, 5> goods{};
        bool builders = false;  // the AI could claim the Builders card with this pattern
        bool goodsReady = false;
    };
    int internPattern(std::uint64_t key);
    // internPattern through a small table of the step's recent patterns: a search comes back to a few.
    int patternIndexOf(std::uint64_t key);
    static constexpr int RecentPatternBits = 8;
    static std::uint64_t patternKey(const std::vector<int>& pattern);
    // The goods values of the pattern with that key; without the pattern itself, it is read from the key.
    const std::array<double, 5>& goodsOfPattern(std::uint64_t key, const std::vector<int>* pattern,
                                                const GoodInfo& goodInfo);
    // Fills the values of a pattern's entry (out of goodsOfPattern, which every scored state calls).
    const std::array<double, 5>& patternGoods(PatternEntry& entry, std::uint64_t key,
                                              const std::vector<int>* pattern, const GoodInfo& goodInfo);
    std::vector<int> patternScratch;
    void resetPatterns();
    int lastPatternIndex = -1;
    std::uint64_t lastPatternKey = 0;  // the key of lastPatternIndex
    // The pattern before the last: a search's positions mostly move between two patterns.
    int priorPatternIndex = -1;
    std::uint64_t priorPatternKey = 0;

    // The players' goods values of a pattern depend only on the request, the pattern and the card's good,
    // so they are kept for the whole request (the pattern cache above is per step and orders results).
    struct RawGoods {
        std::array<double, 5> value{};
        std::array<bool, 5> builders{};
    };
    // Per player, a bit per tracked token he holds in the pattern.
    using HeldTokens = std::array<std::uint64_t, PlayerSlots>;
    // The values of the pattern with that key; heldTokens gives its tokens when it is new to the request.
    template <class Held>
    const RawGoods& rawGoods(std::uint64_t key, const Held& heldTokens, const GoodInfo& goodInfo);
    // goodsWithTokens of the tokens held.
    double goodsWithHeld(AIGoods goods, double before, const GoodInfo& goodsInfoFromCard, std::uint64_t held,
                         bool& isBuilderAllowedForPlayer) const;
    RawGoods computeRawGoods(const std::vector<int>& pattern, const GoodInfo& goodInfo) const;
    RawGoods rawGoodsScratch;
    // A player's goods value reads of a pattern only the tokens he holds in it and his collection before
    // them, so it is also kept by that collection and those tokens: players holding alike share it, and
    // so do the requests of one thread while what the valuation reads besides stays (the seats' bids of
    // one frame).
    struct PlayerGoods {
        double value = 0;
        bool builders = false;
    };
    struct PlayerBase {
        AIGoods goods;  // the player's goods before the board's tokens
        double before = 0;
        int collection = -1;  // its number in the card's collections, -1 when not kept
        bool exists = false;
        bool ready = false;
    };
    // Everything of a request the goods values read besides the collection, the card and the tokens held.
    struct GoodsContext {
        int level = -1;
        std::uint64_t boardWeight = 0;  // goodsOnBoardWeight's bits
        int remaining = 0;              // the rounds left, as far as the expectation reaches
        bool tokenGame = false, builderCardUsed = false;
        std::array<int, 5> tiers{};
        std::array<int, 7> goodsLeft{};
        GoodsCollection buildersGoods;
        std::vector<GoodType> tokens;  // the tracked tokens' goods
        bool operator==(const GoodsContext&) const = default;
    };
    struct GoodsOfCard {
        GoodInfo good;
        std::uint64_t request = 0;  // the request whose patterns and bases it holds
        std::array<PlayerBase, PlayerSlots> base{};
        KeyIndex patternSlots;  // pattern key -> byPattern
        std::vector<RawGoods> byPattern;
        // Kept while the context stays: collections by their packed entries, and the values by collection
        // and the tokens held.
        KeyIndex collectionSlots;
        int collections = 0;
        std::vector<double> collectionBefore;  // by collection: its value before the tokens
        KeyIndex tokenSlots;                   // tokens held and collection -> byPlayerTokens
        std::vector<PlayerGoods> byPlayerTokens;
    };
    GoodsOfCard& goodsOfCard(const GoodInfo& goodInfo);
    GoodsContext currentGoodsContext() const;
    // The entries packed a byte each, or 0 when they do not fit (more than 8 or an amount past 31).
    static std::uint64_t packCollection(const AIGoods& goods);
    bool goodsContextChecked = false;
    std::size_t lastGoodsCard = SIZE_MAX;  // in caches->goodsByCard
    // A record's rows are written before their record is valid: they grow without being cleared (a
    // request on a larger board would otherwise clear a megabyte first).
    template <class T>
    struct LeftUnset : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = LeftUnset<U>;
        };
        LeftUnset() = default;
        template <class U>
        LeftUnset(const LeftUnset<U>&) noexcept {}
        template <class U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
    };
    template <class T>
    using Unset = std::vector<T, LeftUnset<T>>;
    // The request's caches of patterns, goods values and board scoring records: kept per thread between
    // requests (an object takes a set and gives it back), so a request reuses the memory the last one
    // reserved.
    struct ContinentRecord {
        std::uint64_t epoch = 0;         // valid while it equals its continent's
        std::uint64_t hash = 0;          // of the AI's counts it was recorded with
        std::uint64_t used = 0;          // the clock when it was last looked up
        int roundBegin = 0, rounds = 0;  // its additions: rounds of a value a player slot
        int tokenBegin = 0, tokenCount = 0;
        std::uint64_t tokenKey = 0;  // the pattern entries' share of patternKey
        bool exact = false;          // recorded within the bounds of an exact continent's sum
    };
    struct Caches {
        KeyIndex patternIndex;
        // The last pattern met at each place of a direct-mapped table, current while its generation is
        // (resetPatterns starts a new one).
        struct RecentPattern {
            std::uint64_t key = 0;
            int index = -1;
            std::uint32_t generation = 0;
        };
        std::array<RecentPattern, std::size_t{1} << RecentPatternBits> recentPatterns{};
        std::uint32_t patternGeneration = 1;
        std::vector<std::uint64_t> patternKeys;
        std::vector<PatternEntry> patterns;
        std::vector<GoodsOfCard> goodsByCard;
        GoodsContext goodsContext;  // of goodsByCard's kept values
        std::uint64_t request = 0;  // counts the requests that used goodsByCard
        // The board scoring's continent records (RecordsPerContinent a continent): the AI's counts of each
        // region when its continent was recorded, and the additions and pattern entries to replay.
        std::vector<ContinentRecord> continentRecords;
        std::uint64_t epoch = 0;            // the last epoch given to a continent's records
        std::uint64_t clock = 0;            // counts the records' lookups
        Unset<std::uint64_t> recordPacked;  // the AI's packed counts, per record row and region
        // A record's additions as rounds of PlayerSlots values: a round holds each player's next addition
        // in his slot, or +0.0 (a sum that starts at +0.0 is never -0.0, so adding +0.0 leaves it as it
        // is), so a replay adds a round at once and each sum sees its own additions in their order.
        Unset<double> recordRounds;
        Unset<int> recordTokenIndex, recordTokenValue;
        // The last object's scratch arrays, handed to the next one with their memory (each is sized and
        // filled anew before it is read).
        struct Scratch {
            std::vector<std::vector<int>> connectionOrder;
            std::vector<int> scoreContinentOf;
            std::vector<std::uint8_t> continentTouched;
            std::vector<std::uint64_t> ownPacked;
            std::vector<std::uint64_t> continentHash;
            std::vector<std::uint64_t> troopKey, cityKey;
            std::vector<std::uint8_t> continentExact;
            std::vector<std::array<int, 5>> OwnedTroopsCopy;
            std::vector<std::array<int, 5>> OwnedCitiesCopy;
            std::vector<int> NumberOfCoinsInRegionCopy;
            std::vector<std::array<double, 5>> heuristicNumberOfControlPoints;
            std::vector<double> heuristicMaxNumberOfControlPoints;
            std::vector<int> heuristicWinningPlayerID;
            std::vector<std::uint8_t> enemyCityHolders;
            std::vector<double> HeuristicValue;
            std::vector<int> IndRegWithGoods;
            std::vector<double> Importance;
            std::vector<double> allHeuristics;
            std::vector<int> regsWithGoods;
        } scratch;
    };
    struct CachesBack {
        void operator()(Caches* caches) const;
    };
    static std::unique_ptr<Caches, CachesBack> TakeCaches();
    static std::vector<std::unique_ptr<Caches>>& FreeCaches();
    std::unique_ptr<Caches, CachesBack> caches;
    // Exchanges the scratch arrays with the caches' kept ones (on making and on freeing the object).
    void swapScratch();

    // Board scoring reads what no search changes from flat per-region arrays, and the opponents' sums of a
    // continent (control points and strongholds) kept until their counts there change. A search changes
    // the AI's counts in a few continents only: each continent's additions to the board values are
    // recorded with the AI's counts they came from and replayed, in the same order, while those stay.
    enum : std::uint8_t { ScoreStart = 1, ScoreFreeMountain = 2, ScoreOwnMountainCity = 4 };
    struct ContinentEnemies {
        std::array<double, 5> control{};
        std::array<int, 5> castles{};
        bool ready = false;
    };
    void prepareScoring();
    // Adds the continent's values to sums (PlayerSlots of them) and records them.
    template <std::size_t Width>
    void scoreContinent(std::size_t c, std::size_t slot, int* pattern, double* sums);
    // boardValues with rounds of Width values.
    template <std::size_t Width>
    const std::vector<double>& boardValuesOf(std::vector<int>* pattern);
    bool recordMatches(std::size_t c, std::size_t slot) const;
    std::uint64_t ownCountsHash(std::size_t c) const;
    // The record of the continent's counts with that hash, or (rescore) the place to record them.
    std::size_t findRecord(std::size_t c, std::uint64_t hash, std::uint64_t epoch, bool& rescore) const;
    static constexpr std::size_t RecordsPerContinent = 512;
    void prepareContinentEnemies(std::size_t c);
    bool scoringReady = false;
    std::vector<std::uint8_t> scoreFlags;
    std::vector<double> scoreRegionValue;  // HeuristicValue + 1 on a mountain token
    std::vector<int> scoreOwnToken;        // the token the AI's hold of the region counts, or -1
    std::vector<int> scoreContinentOf;     // the continent whose range holds the region (past the last: none)
    std::vector<ContinentEnemies> continentEnemies;
    std::vector<int> recentRecord;  // per continent, the record used last
    std::vector<std::uint64_t> continentEpoch;
    // Per continent, where its records' rounds and pattern entries begin. A player gets at most one
    // addition a region held, two continent shares and the continent's points.
    std::vector<int> recordRoundBase, recordTokenBase;
    static int RecordRounds(int regions) { return regions + 3; }
    // The values a round: one a player (the slots past them stay +0.0 in every sum).
    std::size_t roundWidth = PlayerSlots;

    // Per region, the opponents holding cities there (bit by player) when last counted.
    std::vector<std::uint8_t> enemyCityHolders;
    // Per region, what its opponents' points were last worked out from: a region whose opponents' counts
    // and weights are those again keeps them (a step starts and ends on the counts of the one before).
    struct EnemyInputs {
        std::array<int, 5> troops{}, cities{};  // the AI's own slot 0
        std::uint64_t extra = 0;                // weight_ExtraTroppsForCastle's bits
        int mountainCity = -1, cityPower = 0;
        bool start = false, freeMountain = false, valid = false;
        bool operator==(const EnemyInputs&) const = default;
    };
    std::vector<EnemyInputs> enemyInputs;
    void workOutEnemies(std::size_t region);
    // Per continent: the AI's counts there changed since the last position scored (else they are those
    // of the record used last).
    std::vector<std::uint8_t> continentTouched;
    // The AI's packed counts per region, and per continent the sum of its regions' troops and cities
    // weighted by a fixed number each: kept as the counts change, so a continent's record is found
    // without a pass over it.
    std::vector<std::uint64_t> ownPacked;
    std::vector<std::uint64_t> continentHash;
    std::vector<std::uint64_t> troopKey, cityKey;
    // In a continent of at most ExactRegions regions the weights are places of ExactBits bits, a digit
    // troops * 4 + cities each. While every count of the AI is within the bounds (troops from
    // -ExactTroops, as a search's undo passes below zero, to ExactTroops - 1; cities from 0 to
    // ExactCities) each digit is within [-2^(ExactBits-1), 2^(ExactBits-1)), and such digits of 64
    // bits in all are read back from their sum alone: equal sums are equal counts, and a record needs
    // no pass over them.
    static constexpr int ExactRegions = 8, ExactBits = 8;
    static constexpr unsigned ExactTroops = 32, ExactCities = 3;
    static bool TroopsOutside(int troops) {
        return static_cast<unsigned>(troops) + ExactTroops >= 2u * ExactTroops;
    }
    static bool CitiesOutside(int cities) { return static_cast<unsigned>(cities) > ExactCities; }
    std::vector<std::uint8_t> continentExact;
    // Some count of the AI has left those bounds since resetOwnCounts (which looks at them all).
    bool ownOutside = true;
    // The board values before each continent in the last position scored (PlayerSlots a continent): a
    // position whose first continents use the same records starts from there (the same additions in the
    // same order).
    std::vector<double> scorePrefix;
    std::vector<std::uint64_t> keyPrefix;    // the pattern key's share of the continents before each, and all
    std::size_t firstDirty = 0;              // the first continent touched or with stale records since then
    std::vector<std::uint64_t> tokenWeight;  // per tracked token, its digit's weight in patternKey
    std::uint64_t boardPatternKey = 0;
    bool prefixValid = false;

    const GoodInfo* currentCardGood = nullptr;
    AIGoods::PointsTable goodsPoints;  // of the request's tier points
    bool requestPrepared = false;
    static const AIStateSnapshot::PlayerData kNoPlayer;

    // calculateEnemyArmiesInRegion after one opponent's troops changed there, the rest as they were worked
    // out (for the destroy search, which puts the counts and points back as it found them).
    void enemyArmiesAfterChange(int region, int player);
};

inline int AIAlgorithmer::patternIndexOf(std::uint64_t key) {
    Caches::RecentPattern& recent = caches->recentPatterns[static_cast<std::size_t>(
        (key * 0xD6E8FEB86659FD93ull) >> (64 - RecentPatternBits))];
    if (recent.generation == caches->patternGeneration && recent.key == key) return recent.index;
    const int index = internPattern(key);
    recent = {key, index, caches->patternGeneration};
    return index;
}

inline const std::array<double, 5>& AIAlgorithmer::goodsOfPattern(std::uint64_t key,
                                                                  const std::vector<int>* pattern,
                                                                  const GoodInfo& goodInfo) {
    // Positions scored one after the other mostly share their pattern.
    int index = lastPatternIndex;
    if (index < 0 || key != lastPatternKey) {
        index = priorPatternIndex >= 0 && key == priorPatternKey ? priorPatternIndex : patternIndexOf(key);
        priorPatternIndex = lastPatternIndex;
        priorPatternKey = lastPatternKey;
    }
    lastPatternKey = key;
    PatternEntry& entry = caches->patterns[static_cast<std::size_t>(index)];
    lastPatternIndex = index;
    if (entry.goodsReady) return entry.goods;
    return patternGoods(entry, key, pattern, goodInfo);
}
