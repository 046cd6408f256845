#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ai/AIAlgorithmer.h"

// The computer player of every level: the searches of one action with their result tables, the choice
// of the turn, its finishing, the bid and the choice of the first player.
class AIAlgorithmerRegular : public AIAlgorithmer {
  public:
    // Evaluations of one step beyond which the searches stop (only crafted input comes near it).
    static constexpr long long MaxEvaluationsPerStep = 400000;
    // The move states of a request whose board values its searches share; past them a search keeps the
    // values of its own states only (to be replayed).
    static constexpr std::size_t MaxSharedStates = std::size_t{1} << 13;

    AIAlgorithmerRegular(std::shared_ptr<const AIStateSnapshot> game, int playerID, PlayerType playerType,
                         std::optional<std::vector<double>> aiparameters);
    ~AIAlgorithmerRegular() override;

    int getBidValue() override;
    int getPreferredStartPlayer() override;
    std::shared_ptr<ComplexPlayerTurnInfo> getMove() override;

    // The turn before it becomes a record: the choice and the finishing, regions by board index.
    std::optional<AICandidate> computeTurn();
    std::vector<double> getProfitsWhenStartOnPosition();
    // The bid from the position profits and v = getPseudorandomValue(3).
    static int BidFromProfits(const std::vector<double>& profits, int v, int numberOfPlayers);
    // The player to start so that playerID plays at position x among the players still in.
    static int StartPlayerForPosition(int x, int playerID, const std::vector<int>& order,
                                      const std::vector<bool>& surrendered);
    static int setProperValue(int value, int max) { return value > max ? max : (value < 0 ? 0 : value); }

    // Candidate evaluation (one step per action).
    double calculateHeuristicOfSelectedCard_full(AICandidate& move, bool withMoney, int level);
    double calculateHeuristicOfSelectedCard_landsAndGoods(AICandidate& move, int level);
    double findBestHeuristic(ActionType actionType, int level, AICandidate& move);
    void generateSelectedMove(AICandidate& move, int level);
    static bool removeSkipAfterTheSameType(AICandidate& move);
    void analysePosition(const AIPlannedAction& actionInfo, const AICandidate& move);
    void calculateHowDeep(const AIPlannedAction& actionInfo);

    // Searches.
    void generateMooveTree(int howDeepLand, int howDeepWater, const GoodInfo& goodInfo);
    // A path's connections, those past its length 0.
    using MovePath = std::array<std::int16_t, MaxMoveDepth>;
    bool addBoardToDictionary_forMoveTreeAlg(const MovePath& moves, int ind, bool usedSea,
                                             const GoodInfo& goodInfo);
    void generateBestPlaceForCity(const GoodInfo& goodInfo);
    void generateBestRecrutation(int howDeepRecrute, const AICandidate& move, int settlersIndexPrev,
                                 const GoodInfo& goodInfo);
    void generateBestDestroy(int howDeepDestroy, const GoodInfo& goodInfo);

    // Finishing.
    void addSpecialActionsToMove(AICandidate& move) const;
    void cleanMoves(AICandidate& bestMove) const;
    void cleanMoves(AICandidate& bestMove, int fromInd, int toInd) const;
    bool cleanMoves_shouldBeChanged(const AICandidate& bestMove, int k1, int k2) const;
    void makePathsShorter(AICandidate& bestMove, int fromInd, int toInd) const;
    bool makePathsShorter_shouldBeChanged(const AICandidate& bestMove, int k) const;
    // The record of a planned turn: regions by their address; the caller resolves them on its board.
    std::shared_ptr<ComplexPlayerTurnInfo> ToTurnInfo(const AICandidate& move) const;

    // One stored result of a table: its score and its moves (connections, or regions with player ids).
    struct ResultEntry {
        double score = 0;
        std::uint32_t step = 0;  // the step that stored it in the result table (0 none)
        std::uint8_t len = 0;
        std::array<std::int16_t, MaxLevel> items{};
        std::array<std::int8_t, MaxLevel> ids{};
    };

    int howDeepLand0 = 1, howDeepWater0 = 1, howDeepRecrute0 = 1, howDeepDestroy0 = 1;
    double weight_beLastOne = 2.5;
    std::array<ResultEntry, MaxLevel + 1> bestRecrute{}, bestMoves{}, bestSeaMoves{}, bestDestroy{};
    int bestPlaceForCity = -1;
    // The step's last best found: its type and level, value, the gates it passed and the entry it took
    // (pattern and level; none -1).
    struct FoundBest {
        bool valid = false;
        int type = 0, level = 0;
        double best = 0;
        int gates = 0, pattern = -1, at = -1;
    };
    FoundBest lastBest;

    // Read access for tests: the stored result of (pattern index, action type, level), or none.
    const ResultEntry* StoredResult(int patternIndex, ActionType type, int level) const;
    int PatternCount() const { return static_cast<int>(caches->patterns.size()); }
    long long EvaluationsOfStep() const { return evaluations; }

  private:
    // A set of fixed-size keys with open addressing; cleared per step without giving its memory back.
    template <int N>
    class KeySet {
      public:
        using Key = std::array<std::uint32_t, N>;
        void Clear();
        bool Insert(const Key& key);  // true when new

      private:
        void Grow();
        std::vector<Key> slots_;
        std::vector<std::uint32_t> stamp_;
        std::uint32_t generation_ = 1;
        std::size_t count_ = 0;
    };

    // A state as the moves of a path that reached it (connections) with the changes of their sources and
    // targets then, and the numbers of regions changed and of coin regions entered: 16 bytes, a quarter of
    // a cache line.
    struct alignas(16) MoveState {
        std::uint8_t changes = 0, coinRegions = 0;
        std::uint8_t base = 0;  // in the request's scored positions: the start position it is a change of
        std::uint8_t length = 0;
        std::uint32_t deltas = 0;  // 4 bits a region: source then target of each move (packedDeltas)
        std::array<std::int16_t, MaxMoveDepth> moves{};
    };
    static_assert(sizeof(MoveState) == 16 && 2 * MaxMoveDepth * 4 <= 32);
    // The move search's states by a 64-bit hash, numbered in the order they came, each confirmed on the
    // full state. A slot of 4 bytes holds the entry number + 1 (0 empty) under 8 bits of the hash, so an
    // empty slot or another state's tag is told from the slot alone: a probe reads an entry only to
    // confirm a likely match. Clearing wipes a small first part of the slots and starts over in it (no
    // memory given back), so a small search after a large one stays in few cache lines.
    class StateSet {
      public:
        // Entries a set holds at the most: a search stops at its evaluation limit long before.
        static constexpr std::size_t MaxEntries = (std::size_t{1} << 24) - 2;
        // A step's states are at most its evaluations and the moves from one region past the limit.
        static_assert(MaxEvaluationsPerStep * 2 < MaxEntries);
        void Clear();
        void Release();
        // The entries its user puts in it at the most: once it grows past its first slots it takes the
        // slots and entries for them at once.
        void Limit(std::size_t entries) { limit_ = entries; }
        std::size_t Size() const { return count_; }
        // The entry of the state and whether it is new: then make(state) fills the stored state.
        // same(state) confirms a tag match.
        template <class Same, class Make>
        std::pair<std::uint32_t, bool> Insert(std::uint64_t hash, const Same& same, const Make& make);
        // The entry of a state already held, or none (-1).
        template <class Same>
        std::int64_t Find(std::uint64_t hash, const Same& same) const;
        // Whether the slots in use are past half of what the L2 cache holds, and the start of loading the
        // slot a lookup of the hash reads first.
        bool Large() const { return mask_ >= LargeSlots - 1; }
        void Prefetch(std::uint64_t hash) const { __builtin_prefetch(slots_.data() + Home(hash)); }
        const MoveState& State(std::uint32_t entry) const { return entries_[entry]; }

      private:
        static constexpr std::size_t MinSlots = 4096, LargeSlots = 65536;
        static constexpr int TagShift = 24;
        static constexpr std::uint32_t EntryBits = (std::uint32_t{1} << TagShift) - 1;
        std::size_t Home(std::uint64_t hash) const {
            return static_cast<std::size_t>(hash ^ (hash >> 29)) & mask_;
        }
        static std::uint32_t Tag(std::uint64_t hash) {
            return static_cast<std::uint32_t>(hash >> 56) << TagShift;
        }
        void Grow();
        std::vector<std::uint32_t> slots_;  // the first mask_ + 1 are in use; the others hold anything
        std::vector<MoveState> entries_;
        std::vector<std::uint64_t> hashes_;  // per entry: read only to place the entries again as it grows
        std::size_t count_ = 0;              // entries_.size() kept
        std::size_t mask_ = 0, grow_ = 0;    // the slots in use - 1, and the count that doubles them
        std::size_t limit_ = MaxEntries;
    };
    // One connection as the move search walks it: the coins of its target are fixed while a search runs.
    struct MoveLink {
        int source = 0, target = 0, targetCoins = 0;
        bool water = false;
    };

    // The search's tables: kept per thread between requests (an object takes a set and gives it back), so
    // a request reuses the memory the last one reserved.
    struct Tables {
        StateSet moveStates;
        KeySet<MaxLevel + 1> visitedRecruits;
        KeySet<2 * MaxDestroyDepth> visitedDestroys;
        std::vector<ResultEntry> results;
        std::uint32_t resultStep = 0;  // the current step's stamp in results
        void NextResultStep();
        // The move search's queue of paths, their connections in order.
        struct QueuedPath {
            MovePath moves{};
            int length = 0;
        };
        std::vector<QueuedPath> movesFIFO;
        // Per path of the queue: the queue index of the path it extends, its last connection and the
        // queue index of its first child; per path whose children can have children, a bit per connection
        // (by rank) of the children queued.
        std::vector<std::uint32_t> fifoParent;
        std::vector<int> fifoLast;
        std::vector<std::uint32_t> fifoFirstChild;
        std::vector<std::uint64_t> fifoChildBits;
        // By rank, the moves whose state is met already after any path queued from one parent, and after
        // the current path.
        std::vector<std::uint64_t> groupBits, pathBits;
        // Moves met already after the paths of the parent whose last move enters a region: (rank, region).
        std::vector<std::pair<int, int>> groupFolds;
        // Per connection: its place in the order the search tries moves; per region: the AI's armies at the
        // search's start less those a move must leave there.
        std::vector<int> moveRank;
        std::vector<int> moveSpare;
        std::vector<std::uint64_t> movable;   // a bit per region with an army to move at the search's start
        std::vector<std::uint64_t> adjacent;  // per region, a bit per region one of its connections reaches
        // The state of the move search's current path: the AI's army change and the entries into coin
        // regions, per region.
        std::vector<int> moveDelta, moveEntered;
        // The hash parts: per region, 9 army changes (none for no change) and a coin entry.
        std::vector<std::uint64_t> moveParts;
        std::vector<MoveLink> moveLinks;

        // Over the whole request: the positions the move search started from (every player's armies and
        // cities and the coins, per region), the board values and token pattern of each state it scored
        // from one of them, and the states of each finished search in the order it found them, so that a
        // search run again from the same position with the same depths is replayed.
        std::vector<std::vector<int>> bases;
        std::vector<int> moveBaseScratch;
        StateSet scored;
        Tables() { scored.Limit(MaxScored); }
        std::vector<double> scoredBoard;           // players per scored state
        std::vector<std::uint64_t> scoredPattern;  // the token pattern's key per scored state
        struct FoundState {
            std::array<std::int16_t, MaxMoveDepth> items{};
            std::uint8_t len = 0;
            bool sea = false;
            std::int16_t coins = 0;
            std::uint32_t scored = 0;
        };
        struct Search {
            int base = 0, land = 0, water = 0;
            std::size_t begin = 0, count = 0;
        };
        std::vector<FoundState> found;
        std::vector<Search> searches;
        void ClearRequest();
        // The request's kept states: their number at the most in the set shared by its searches, and of
        // board values kept in all (past the set's bound a search keeps the values of its own states, to be
        // replayed); above KeptScored a set given back lets their memory go (a large search keeps no more
        // than its own tables between requests).
        static constexpr std::size_t MaxScored = MaxSharedStates;
        static constexpr std::size_t MaxRows = std::size_t{1} << 14;
        static constexpr std::size_t KeptScored = 1024;
        void ReleaseRequest();
        void ReleasePlacements();
        // The recruit and destroy searches' current placements, and the last object's connections'
        // sources: kept with the tables so that a request allocates none of them.
        std::vector<std::int16_t> pathRegions;
        std::vector<std::int8_t> pathIds;
        std::vector<int> recruitRegions;  // the regions a placement without the settlers may take
        std::vector<int> destroyTargets;  // region * 8 + player of the opponents' armies the search may take
        // Over the whole request: the city, recruit and destroy searches finished from one of the move
        // search's start positions, with the board values and token pattern of each placement they scored
        // in order, so that the same search from the same position is replayed (a bid runs them for
        // every card of the row from the same position).
        struct Placement {
            std::array<std::int16_t, MaxLevel> items{};
            std::array<std::int8_t, MaxLevel> ids{};
            std::uint8_t len = 0;
        };
        struct PlacementSearch {
            int base = 0, type = 0, depth = 0, settlers = 0, settlersPrev = 0;
            std::size_t begin = 0, count = 0;
        };
        std::vector<PlacementSearch> placementSearches;
        std::vector<Placement> placements;
        std::vector<double> placementBoard;           // players per placement
        std::vector<std::uint64_t> placementPattern;  // the token pattern's key per placement
        static constexpr std::size_t MaxPlacements = std::size_t{1} << 14;
        std::vector<int> keptConnectionSource;
    };
    struct TablesBack {
        void operator()(Tables* tables) const;
    };
    static std::unique_ptr<Tables, TablesBack> TakeTables();
    static std::vector<std::unique_ptr<Tables>>& FreeTables();

    static int typeIndex(ActionType type);
    ResultEntry& result(int pattern, int type, int level);
    [[gnu::noinline, gnu::cold]] void growResults();
    void saveResult(double heuristic, int pattern, int type, int level, const std::int16_t* items,
                    const std::int8_t* ids, int len);
    double scorePosition();
    // The city, recruit and destroy searches' value of a placement, kept while the search is recorded.
    double scorePlacement(const std::int16_t* items, const std::int8_t* ids, int len);
    // True when the search of that kind from the step's start position was replayed; otherwise this one
    // is recorded until finishPlacements.
    bool replayPlacements(int type, int depth, int settlers, int settlersPrev);
    void finishPlacements(int type, int depth, int settlers, int settlersPrev);
    bool budgetLeft();
    void destroyRecursion(int depth, std::vector<std::int16_t>& regions, std::vector<std::int8_t>& ids);
    void recruitRecursion(int depth, std::vector<std::int16_t>& regions, std::vector<std::int8_t>& ids,
                          bool settlersUsed, int settlersPrev);
    // One placement of the recruit search and its subtree.
    void recruitAt(int depth, int region, std::int8_t id, std::vector<std::int16_t>& regions,
                   std::vector<std::int8_t>& ids, bool settlersUsed, int settlersPrev);
    void rotateConnections(int region);
    bool isArmyMove(const AIPlannedMove& m) const;
    // The move search's state, changed move by move (over the tables' arrays, see the source).
    struct MoveWalk;
    bool moveStateIs(const MoveState& state) const {
        return moveStateIs(state, moveChanged, moveCoinRegions);
    }
    bool moveStateIs(const MoveState& state, int changed, int coinRegions) const;
    std::uint32_t packedDeltas(const MoveState& state) const;
    void moveStateOf(const MovePath& moves, int length, int changed, int coinRegions, MoveState& state) const;
    // A state the search had not met: its value saved as the result of its path; true to go on from it.
    bool addNewMoveState(const MovePath& moves, int ind, bool usedSea, std::uint32_t entry);
    // The board values' row of the current search path's state (kept, or scored now), and its value.
    std::uint32_t scoredMoveState(std::uint32_t stepEntry);
    double scoreKept(std::uint32_t scored);
    int findBase();
    bool replaySearch(int howDeepLand, int howDeepWater);
    void saveMoveResult(double v, const std::int16_t* items, int len, bool usedSea);

    // The source and target of the move search's last move, whose army is moved in the AI's counts only
    // while its state is scored (-1 none): PendingArmy moves it for its lifetime.
    int pendingSource = -1, pendingTarget = -1;
    struct PendingArmy {
        AIAlgorithmerRegular& ai;
        explicit PendingArmy(AIAlgorithmerRegular& owner) : ai(owner) { Move(1); }
        ~PendingArmy() { Move(-1); }
        void Move(int sign) {
            if (ai.pendingSource >= 0) ai.changeOwnTroops(static_cast<std::size_t>(ai.pendingSource), -sign);
            if (ai.pendingTarget >= 0) ai.changeOwnTroops(static_cast<std::size_t>(ai.pendingTarget), sign);
        }
        PendingArmy(const PendingArmy&) = delete;
        PendingArmy& operator=(const PendingArmy&) = delete;
    };

    std::unique_ptr<Tables, TablesBack> tables;
    int moveBase = -1;  // the step's start position among the request's, or none
    bool recordingSearch = false;
    bool recordingPlacements = false;
    std::size_t placementsBegin = 0;
    std::uint64_t moveHash = 0;
    int moveChanged = 0;      // regions whose army count differs
    int moveCoinRegions = 0;  // coin regions entered
    int moveCoins = 0;        // their coins
    std::vector<int> connectionSource;
    const GoodInfo* stepGood = nullptr;
    GoodInfo noGood;
    long long evaluations = 0;
    bool budgetWarned = false;
};
