#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ai/AIStateSnapshot.h"
#include "engine/Event.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/Enums.h"

class Board;
class GameState;

// The match's way to the computer players: the bid and the start choice at once, a whole turn on a worker
// thread delivered later through OnAIPlayerTurnCalculationReady. Every request works on a copy of the
// current game taken when it is made. Update() is the per-frame step: it polls the worker and raises the
// event on the caller's thread. A result computed for a game that has since been restarted, reloaded or
// left is dropped, and a request made meanwhile is computed next.
class AIHelper {
  public:
    using TurnInfoPtr = std::shared_ptr<ComplexPlayerTurnInfo>;
    using OnAIPlayerTurnCalculationReadyHandler = engine::Event<AIHelper*, int, TurnInfoPtr>::Handler;

    AIHelper();
    ~AIHelper();
    AIHelper(const AIHelper&) = delete;
    AIHelper& operator=(const AIHelper&) = delete;

    int GetBidValue(int playerId);
    int GetPreferredStartPlayer(int playerId);
    bool RequestComplexPlayerTurnInfoForPlayer(int playerId);
    // Once per frame, main thread.
    void Update();
    // The game was restarted, reloaded or left: a running computation's result will be dropped.
    void Invalidate() { ++generation; }
    bool IsComputing() const { return running.has_value(); }

    // Raised from Update: sender, the player id of the request, the turn (none when the computation
    // failed), its regions those of the current game's board.
    engine::Event<AIHelper*, int, TurnInfoPtr> OnAIPlayerTurnCalculationReady;

    // The turn of a computer seat computed on the calling thread, its regions resolved on the game's board.
    static TurnInfoPtr ComputeTurnNow(const GameState& game, int playerId,
                                      std::optional<std::vector<double>> aiparameters = std::nullopt);
    // What a computer player of the given level would do in a seat of any kind (a stand-in for a human
    // seat in tests and the development bot): its bid, its start choice and its turn, at once.
    static int BidAs(const GameState& game, int playerId, PlayerType level);
    static int PreferredStartPlayerAs(const GameState& game, int playerId, PlayerType level);
    static TurnInfoPtr TurnAs(const GameState& game, int playerId, PlayerType level);
    // Points every region of the turn at the board's region of the same address.
    static void ResolveRegions(ComplexPlayerTurnInfo& turn, const Board& board);

  private:
    // What identifies the state a request was made for; a later state that differs drops the result.
    struct StateStamp {
        const GameState* game = nullptr;
        std::uint64_t generation = 0;
        int gameNumber = 0, roundNumber = 0, currentPlayer = -1, journalSize = 0;
        GamePhase phase = GamePhase::NoPhase;
        std::vector<const void*> cards;
        bool operator==(const StateStamp&) const = default;
    };
    struct Request {
        int playerId = 0;
        PlayerType type = PlayerType::Human;
        std::shared_ptr<const AIStateSnapshot> snapshot;
        StateStamp stamp;
    };

    StateStamp stampOfCurrentGame() const;
    std::optional<Request> makeRequest(int playerId) const;
    void startComputation(Request request);
    void getMove();  // body of the worker thread

    std::atomic<bool> aiThreadRunning{false};
    std::shared_ptr<const AIStateSnapshot> boardCopy;  // the copy of the running request
    TurnInfoPtr returnedMove;
    std::uint64_t generation = 0;
    std::optional<Request> running;
    std::optional<Request> pending;

    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Request> job;  // handed to the worker under the mutex
    bool quit = false;
};
