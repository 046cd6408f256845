#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIAlgorithmer.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/Enums.h"

class Board;
class GameState;

// One game of computer seats played to its end on the calling thread, every decision observed: the
// benchmark times them, the fairness table reads the outcome, tests hash the choices. Bids, the start
// choice and the turns go as in the match driver (HeadlessMatch), each request on a fresh copy of the
// game. The game is current on this thread while it runs; the rules draw from engine::Random, seeded
// first (a thread with an engine::Random::ThreadScope keeps its draws to itself).
class SelfPlay {
  public:
    enum class DecisionKind { Bid, StartPlayer, Turn };
    struct Decision {
        DecisionKind kind = DecisionKind::Turn;
        int playerId = 0;
        int roundNumber = 0;
        int roundsAmount = 0;
        int value = 0;       // the bid, the chosen start player, or the card slot of a turn
        double seconds = 0;  // copy of the game and the computer player's answer
        AIAlgorithmer::SearchCounters counters;
        const ComplexPlayerTurnInfo* turn = nullptr;  // turns only
    };
    using Observer = std::function<void(const Decision&, const GameState&)>;

    struct Settings {
        std::vector<int> mapNumbers{1};
        std::function<std::shared_ptr<Board>()> makeBoard;  // used instead of mapNumbers when set
        std::vector<PlayerType> seats;
        bool goods = true;
        bool mountains = false;
        std::uint32_t seed = 1;
        int turnLimit = 0;     // above 0: stop after that many turns (the game is then not completed)
        int startPlayer = -1;  // a seat id: that seat starts, whatever the bid winner chose
    };
    struct Outcome {
        bool completed = false;
        std::vector<int> totalVPs;   // by player id
        std::vector<int> places;     // by player id, 1 the winner; equal results share a place
        std::vector<int> turnOrder;  // player ids in turn order at the first turn
        int bidWinner = -1;
        int turns = 0;
        std::uint64_t choiceHash = 0;  // of every bid, start choice and turn, in order
        std::vector<std::string> refusals;
    };

    static Outcome Play(const Settings& settings, const Observer& observer = {});

    // FNV-1a steps over the parts of a choice that the rules see.
    static std::uint64_t HashValue(std::uint64_t h, std::int64_t value);
    static std::uint64_t HashTurn(std::uint64_t h, const ComplexPlayerTurnInfo& turn);
    static constexpr std::uint64_t HashStart = 14695981039346656037ull;
};
