#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/AIAlgorithmer.h"

class Board;
class GameState;
class PlayerInfo;

// The self-play harness: series of complete games between the test level, steered by aiparameters, and
// hard opponents, with the test player's seat rotated, scored as the test player's points against the
// opponents' mean. Games run on the calling thread and are current on it while they run. Each game writes
// the single-device autosave after the bid into the data folder; the program that runs the harness points
// that folder somewhere of its own, so a player's saved game is never touched.
class AIPlayground {
  public:
    static constexpr int MaxPlayers = 5;

    AIPlayground();
    ~AIPlayground();
    AIPlayground(const AIPlayground&) = delete;
    AIPlayground& operator=(const AIPlayground&) = delete;

    void initGlobalParameters();
    // aiparameters = parameters for the series, none afterwards; the series' score.
    double initGame(const std::vector<double>& parameters, const std::vector<int>& seeds);
    // The series with the current aiparameters; the score is dropped.
    void initGame(const std::vector<int>& seeds);
    // For each seed every seat list once; the mean over the seeds of the test player's points as a
    // percentage of one opponent's mean. A seed above 0 reseeds engine::Random before each game.
    double playNGames(const std::vector<int>& seeds);
    // n lists; list i has label 0 at seat i and labels 1..n-1 ascending in the other seats.
    static std::vector<std::vector<int>> getPermutationsWithPlayer1AtDifferentPositions(int n);
    // One game with names[seatList[s]] at seat s; its points are added to pointsArray.
    void play(const std::vector<int>& seatList);
    // The computer player of a seat on a copy of the current game; aiparameters only for PlayerA.
    std::unique_ptr<AIAlgorithmer> getAIForPlayerInfo(const PlayerInfo& player) const;
    // All n! orders of 0..n-1, in the order PermuteUtils::Permute yields them.
    static std::vector<std::vector<int>> getAllPermutations(int n);
    void addPoints();

    std::unique_ptr<GameState> gameState;
    std::vector<PlayerInfo*> playersInfos;  // the seats of gameState, which owns them
    int numberOfPlayers = 2;
    std::array<int, MaxPlayers> pointsArray{};
    std::array<std::string, MaxPlayers> names;
    bool addGoods = false;
    bool mountainsBuildersSettlersGame = false;
    std::vector<int> mapNumbers;
    std::optional<std::vector<double>> aiparameters;
    std::shared_ptr<Board> lastUsedBoard;

    // Steps the rules refused or turns that could not be computed, over every game played.
    std::vector<std::string> refusals;
    // Observers for tests and progress lines: a game made and current, before its bid; a game ended.
    std::function<void(const GameState&)> onGameStarted;
    std::function<void(const GameState&, const std::vector<int>& seatList)> onGamePlayed;

  private:
    void refuse(int playerId, const std::string& what);
};
