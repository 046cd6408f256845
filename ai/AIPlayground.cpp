/*
 * Plays whole games between one test seat and hard opponents and condenses their points into one
 * score. playNGames sends each seat arrangement of each seed through play, which builds a fresh
 * board and game, runs the bid, the start choice and the turns, and tallies the result in
 * pointsArray. Seats and labels are separate things: a seat is the position in the game, while a
 * label indexes names and pointsArray, so one player's points stay together as the seats rotate.
 * Steps the rules turn down end up in refusals and do not throw.
 */
#include "ai/AIPlayground.h"

#include <cmath>
#include <limits>

#include "ai/AIHelper.h"
#include "ai/PermuteUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "rules/Board.h"
#include "rules/GameDataManager.h"
#include "rules/GameState.h"
#include "rules/MoveInfo.h"

AIPlayground::AIPlayground() {
    initGlobalParameters();
}

AIPlayground::~AIPlayground() {
    gameState.reset();
    lastUsedBoard.reset();
}

void AIPlayground::initGlobalParameters() {
    numberOfPlayers = 2;
    addGoods = false;
    mountainsBuildersSettlersGame = false;
    mapNumbers = {1};
    names = {"PlayerA", "PlayerB", "PlayerC", "PlayerD", "PlayerE"};
    pointsArray.fill(0);
}

double AIPlayground::initGame(const std::vector<double>& parameters, const std::vector<int>& seeds) {
    aiparameters = parameters;
    // The score is held back so that aiparameters can be emptied before returning; a later series
    // through the other overload then plays without them.
    const double score = playNGames(seeds);
    aiparameters.reset();
    return score;
}

void AIPlayground::initGame(const std::vector<int>& seeds) {
    (void)playNGames(seeds);
}

// pointsArray has to be all zero on entry, because points already in it would count towards the
// first seed. With 3 players, 30 points for label 0 and 40 + 20 for the others give 2 * 100 * 30 /
// 60 = 100, so 100 means level with an average opponent.
double AIPlayground::playNGames(const std::vector<int>& seeds) {
    // A series without seeds has no score.
    if (seeds.empty()) return std::numeric_limits<double>::quiet_NaN();
    const int n = numberOfPlayers;
    const std::vector<std::vector<int>> seatLists = getPermutationsWithPlayer1AtDifferentPositions(n);
    double sum = 0;
    for (const int seed : seeds) {
        for (const std::vector<int>& seatList : seatLists) {
            // Every seat arrangement of a seed starts from the same generator state.
            if (seed > 0) engine::Random::Seed(static_cast<std::uint32_t>(seed));
            play(seatList);
        }
        const double p0 = pointsArray[0];
        double s = 0;
        for (int i = 1; i < n && i < MaxPlayers; ++i) s += pointsArray[static_cast<std::size_t>(i)];
        // Opponents without a point make the score infinite (or undefined when nobody scored), as division
        // says.
        sum += (n - 1) * 100.0 * p0 / s;
        // Emptied for each seed, so the result is the mean of the seeds' percentages and not one
        // percentage over all points; a high-scoring seed weighs no more than another.
        pointsArray.fill(0);
    }
    return sum / static_cast<double>(seeds.size());
}

std::vector<std::vector<int>> AIPlayground::getPermutationsWithPlayer1AtDifferentPositions(int n) {
    std::vector<std::vector<int>> lists;
    for (int i = 0; i < n; ++i) {
        std::vector<int> list;
        int next = 1;
        // next advances only on seats that do not take label 0, which keeps the other labels
        // ascending: n = 3 and i = 1 give {1, 0, 2}.
        for (int seat = 0; seat < n; ++seat) list.push_back(seat == i ? 0 : next++);
        lists.push_back(std::move(list));
    }
    return lists;
}

std::vector<std::vector<int>> AIPlayground::getAllPermutations(int n) {
    std::vector<int> labels;
    for (int i = 0; i < n; ++i) labels.push_back(i);
    std::vector<std::vector<int>> all;
    for (const std::vector<int>& order : PermuteUtils::Permute(labels, n)) all.push_back(order);
    return all;
}

// Takes a new snapshot on each call, so the returned player knows the game only as it stood then;
// play therefore asks again for every turn. The parameters are tied to the name and not to the
// seat, because label 0 moves from seat to seat.
std::unique_ptr<AIAlgorithmer> AIPlayground::getAIForPlayerInfo(const PlayerInfo& player) const {
    if (!gameState) return nullptr;
    const auto snapshot = AIStateSnapshot::FromGame(*gameState);
    if (!snapshot) return nullptr;
    std::optional<std::vector<double>> parameters;
    if (player.Name() == names[0]) parameters = aiparameters;
    return AIAlgorithmer::GetAIOfType(player.PlayerType(), player.ID(), snapshot, std::move(parameters));
}

void AIPlayground::refuse(int playerId, const std::string& what) {
    engine::Log::Error("AIPlayground: player " + std::to_string(playerId) + ": " + what);
    refusals.push_back(std::to_string(playerId) + ": " + what);
}

void AIPlayground::play(const std::vector<int>& seatList) {
    const int n = static_cast<int>(seatList.size());
    GameState::PlayersList players;
    for (int s = 0; s < n; ++s) {
        const int k = seatList[static_cast<std::size_t>(s)];
        // Checked before the label indexes names, and before the previous game is dropped, so a
        // bad seat list leaves that game in place.
        if (k < 0 || k >= MaxPlayers) {
            refuse(s, "no label " + std::to_string(k));
            return;
        }
        // The seat s is the player's id and the label k picks name and level: {1, 0} puts PlayerB
        // at seat 0 as AIHard and PlayerA at seat 1 as AITest.
        players.push_back(std::make_unique<PlayerInfo>(names[static_cast<std::size_t>(k)], PlayerColor::Blue,
                                                       s, GameState::GetStartMoneyForPlayersNumber(n),
                                                       k == 0 ? PlayerType::AITest : PlayerType::AIHard));
    }
    gameState.reset();
    // These are raw pointers into the game just released, so they have to go with it.
    playersInfos.clear();
    lastUsedBoard.reset();
    lastUsedBoard = Board::CreateBoard(mapNumbers);
    if (!lastUsedBoard) {
        refuse(-1, "no board");
        return;
    }
    gameState = std::make_unique<GameState>(std::move(players), lastUsedBoard, addGoods, 1,
                                            mountainsBuildersSettlersGame, false);
    GameState& game = *gameState;
    for (const auto& player : game.Players()) playersInfos.push_back(player.get());
    if (game.GamePhase() != GamePhase::Bid) {
        refuse(-1, "the game was not set up");
        return;
    }
    if (onGameStarted) onGameStarted(game);

    // Every seat bids 0, so no computer player is asked for a bid and bidding skill does not enter
    // the score. All bids must be in before EndBid.
    for (PlayerInfo* player : playersInfos) game.Bid(player->ID(), 0);
    game.EndBid(-1);
    GameDataManager::MakeAutoSave(false);

    if (const PlayerInfo* winner = game.CurrentPlayer()) {
        const auto ai = getAIForPlayerInfo(*winner);
        const int choice = ai ? ai->getPreferredStartPlayer() : winner->ID();
        if (!game.SelectPlayerToStartGameAfterBid(winner->ID(), choice)) refuse(winner->ID(), "start player");
    }

    // One turn a seat a round; the guard ends a game whose rules stop taking turns.
    const int maxTurns = 4 * n * (game.RoundsAmount() + 1);
    for (int turns = 0; !game.IsCurrentGameEnded(); ++turns) {
        const PlayerInfo* current = game.CurrentPlayer();
        // The limit leaves four times the expected turns and a spare round: 2 seats and 10 rounds
        // allow 4 * 2 * 11 = 88.
        if (current == nullptr || turns >= maxTurns) {
            refuse(current != nullptr ? current->ID() : -1, "the game does not end");
            break;
        }
        const int id = current->ID();
        const auto ai = getAIForPlayerInfo(*current);
        const std::shared_ptr<ComplexPlayerTurnInfo> turn = ai ? ai->getMove() : nullptr;
        if (!turn) {
            refuse(id, "no turn computed");
            break;
        }
        // The turn was computed on a snapshot, so its regions must point at this board before any
        // move is made.
        AIHelper::ResolveRegions(*turn, *lastUsedBoard);
        if (!game.SelectCard(id, turn->SelectedActionCardId)) refuse(id, "card");
        if (game.IsActionsSetSelectionOperationExpected() &&
            !game.SelectActionsSet(id, turn->SelectedActionSetId))
            refuse(id, "action set");
        for (const auto& move : turn->DoneMoves) {
            // The first empty or NoAction entry ends the list; whatever follows it is not played.
            if (!move || !move->ActionInfo || move->ActionInfo->ActionType == ActionType::NoAction) break;
            if (!game.MakeMove(std::make_shared<MoveInfo>(*move)))
                refuse(id, std::string("move ") + ActionTypeName(move->ActionInfo->ActionType));
        }
        // A refused card or move is only recorded and the turn goes on, but a turn that will not
        // end breaks the loop, as the same player would otherwise be asked again.
        if (!game.EndPlayersTurn(id)) {
            refuse(id, "end of turn");
            break;
        }
    }
    // Also reached after a break, so a game cut short still adds the points made so far.
    addPoints();
    if (onGamePlayed) onGamePlayed(game, seatList);
}

// Matches players by name to find the label's slot. It adds to the tally, so a second call for the
// same game would count it twice.
void AIPlayground::addPoints() {
    if (!gameState) return;
    for (int i = 0; i < MaxPlayers; ++i)
        for (const auto& player : gameState->Players())
            if (player->Name() == names[static_cast<std::size_t>(i)])
                pointsArray[static_cast<std::size_t>(i)] += gameState->GetPlayersVictoryPoints(player->ID());
}
