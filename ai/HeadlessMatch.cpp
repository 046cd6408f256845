/*
 * Drives the current game without a scene, one Step per frame, until the set of games ends or the
 * match has to stop. A computer's turn comes from the helper's event or is computed inline; either
 * way it is parked in receivedTurn and receivedPlayer, and the Action branch of Step applies it.
 * waitingForTurn prevents a second request in the meantime. Once stopped is set, Step does nothing
 * more. The code works on GameStateInstance(), so the match's game must be the current one.
 */
#include "ai/HeadlessMatch.h"

#include <chrono>
#include <thread>

#include "ai/TurnSteps.h"
#include "engine/Log.h"
#include "rules/Card.h"
#include "rules/GameState.h"
#include "rules/MoveInfo.h"

HeadlessMatch::HeadlessMatch() {
    helper.OnAIPlayerTurnCalculationReady.Subscribe(
        [this](AIHelper* sender, int playerId, std::shared_ptr<ComplexPlayerTurnInfo> turn) {
            OnAIOrNotLocalPlayerCompletedTurn(sender, playerId, std::move(turn));
        },
        this);
}

HeadlessMatch::~HeadlessMatch() {
    // The handler captures this object, so it is removed under the same key it was subscribed
    // with.
    helper.OnAIPlayerTurnCalculationReady.UnsubscribeAll(this);
}

// The log line carries only the player's id; the reason is found in refusals.
void HeadlessMatch::refuse(int playerId, const std::string& what) {
    engine::Log::Error(std::string(PlaybackErrorLine) + std::to_string(playerId));
    refusals.push_back(std::to_string(playerId) + ": " + what);
}

void HeadlessMatch::proceedAIPlayersBid() {
    GameState* game = GameState::GameStateInstance();
    if (game == nullptr || game->GamePhase() != GamePhase::Bid) return;
    for (PlayerInfo* player : game->GetPlayersThatNotBid()) {
        // Human seats are left without a bid, which Step notices by the number still to bid and
        // then stops.
        if (player->PlayerType() == PlayerType::Human) continue;
        const int bid = helper.GetBidValue(player->ID());
        if (!game->Bid(player->ID(), bid)) refuse(player->ID(), "bid " + std::to_string(bid));
    }
}

void HeadlessMatch::OnCloseEndBidWindow(void* sender, int suggestedFirstPlayerId) {
    (void)sender;
    GameState* game = GameState::GameStateInstance();
    // EndBid may already have moved the game on, and a human winner chooses for themselves; in
    // both cases nothing is done here.
    if (game == nullptr || game->GamePhase() != GamePhase::SelectPlayerToStartGame) return;
    const PlayerInfo* winner = game->BidWinner();
    if (winner == nullptr || winner->PlayerType() == PlayerType::Human) return;
    const int choice = helper.GetPreferredStartPlayer(winner->ID());
    if (!game->SelectPlayerToStartGameAfterBid(winner->ID(), choice)) {
        refuse(winner->ID(), "start player " + std::to_string(choice));
        // Falls back to the suggested player when the computer's choice is refused. The result is
        // not looked at, because Step checks on its next pass whether the phase has changed.
        game->SelectPlayerToStartGameAfterBid(winner->ID(), suggestedFirstPlayerId);
    }
}

void HeadlessMatch::requestAIComplexTurnInfoIfCurrenPlayerIsAI() {
    GameState* game = GameState::GameStateInstance();
    if (game == nullptr || game->IsCurrentGameEnded() || game->GamePhase() != GamePhase::Action) return;
    const PlayerInfo* current = game->CurrentPlayer();
    if (current == nullptr || current->PlayerType() == PlayerType::Human) return;
    // Stores the result in the same fields the event handler uses, so the next Step plays it like
    // a delivered turn. A null turn is stored too and is reported there.
    if (computeInline) {
        receivedTurn = AIHelper::ComputeTurnNow(*game, current->ID());
        receivedPlayer = current->ID();
        waitingForTurn = true;
        return;
    }
    // Set only when the helper accepts the request; otherwise the next Step asks again.
    if (helper.RequestComplexPlayerTurnInfoForPlayer(current->ID())) waitingForTurn = true;
}

// Only stores the turn. It runs inside helper.Update(), and the rules are applied afterwards in
// Step, where a receivedPlayer of 0 or more marks a delivery, even one without a turn.
void HeadlessMatch::OnAIOrNotLocalPlayerCompletedTurn(AIHelper* sender, int playerId,
                                                      std::shared_ptr<ComplexPlayerTurnInfo> playerTurnInfo) {
    (void)sender;
    receivedTurn = std::move(playerTurnInfo);
    receivedPlayer = playerId;
}

void HeadlessMatch::endTurnAfterRefusal(int playerId) {
    GameState* game = GameState::GameStateInstance();
    if (game == nullptr) return;
    // The scene reloads the game here; the headless driver drops the rest of the turn and ends it.
    if (!game->EndPlayersTurn(playerId)) {
        if (game->selectedActionCardId < 0) game->SelectCard(playerId, 0);
        if (!game->EndPlayersTurn(playerId)) stopped = true;
    }
}

// Plays the steps in order and then ends the turn. DropsTheRest skips the remaining steps but
// still ends the turn normally and returns true; a refused step ends it through
// endTurnAfterRefusal and returns false.
bool HeadlessMatch::proceedAIOrNotLocalPlayerTurn(int playerId, const ComplexPlayerTurnInfo& turn) {
    GameState* game = GameState::GameStateInstance();
    if (game == nullptr) return false;
    for (const TurnSteps::Step& step : TurnSteps::Of(&turn)) {
        if (step.kind == TurnSteps::Kind::End) break;
        const TurnSteps::Result result = step.kind == TurnSteps::Kind::Card
                                             ? TurnSteps::ApplyCard(*game, playerId, turn)
                                             : TurnSteps::ApplyMove(*game, step);
        if (result.outcome == TurnSteps::Outcome::DropsTheRest) {
            refusedBuildersClaims.push_back(std::to_string(playerId) + ": " + std::to_string(step.moveIndex));
            break;
        }
        if (result.outcome == TurnSteps::Outcome::Refused) {
            refuse(playerId, result.what);
            endTurnAfterRefusal(playerId);
            return false;
        }
    }
    if (!game->EndPlayersTurn(playerId)) {
        refuse(playerId, "end of turn");
        stopped = true;
        return false;
    }
    return true;
}

bool HeadlessMatch::Step() {
    if (stopped) return false;
    // Comes before the phase switch, so a turn that is ready now can be played in this same step.
    helper.Update();
    GameState* game = GameState::GameStateInstance();
    if (game == nullptr) {
        stopped = true;
        return false;
    }
    if (game->IsCurrentGameEnded()) {
        // Returns false without setting stopped, which is how RunToEnd tells a finished set from a
        // match that got stuck.
        if (game->IsSetOfGamesEnded()) return false;
        helper.Invalidate();
        receivedTurn.reset();
        // Cleared so that the new game can make a request of its own.
        waitingForTurn = false;
        if (!game->StartNewGameInSet()) stopped = true;
        return !stopped;
    }
    switch (game->GamePhase()) {
        case GamePhase::Bid:
            proceedAIPlayersBid();
            if (game->GetPlayersAmountThatNotBid() == 0) {
                const int winner = game->EndBid(-1);
                OnCloseEndBidWindow(this, winner);
            } else {
                stopped = true;  // a human seat is still to bid
            }
            break;
        case GamePhase::SelectPlayerToStartGame: {
            const PlayerInfo* winner = game->BidWinner();
            OnCloseEndBidWindow(this, winner != nullptr ? winner->ID() : 0);
            // No change of phase means a human has to choose or both choices were refused, so
            // further steps would not get on.
            if (game->GamePhase() == GamePhase::SelectPlayerToStartGame) stopped = true;
            break;
        }
        case GamePhase::Action: {
            if (receivedPlayer >= 0) {
                const int playerId = receivedPlayer;
                const std::shared_ptr<ComplexPlayerTurnInfo> turn = std::move(receivedTurn);
                // Both marks are cleared before the turn is played, so the next player's turn can
                // be requested further down in the same step.
                receivedPlayer = -1;
                waitingForTurn = false;
                const PlayerInfo* current = game->CurrentPlayer();
                if (current == nullptr || current->ID() != playerId || !turn) {
                    refuse(playerId, turn ? "turn of a player not on turn" : "no turn computed");
                    // Ends the turn of the player who is actually on turn, not that of the player
                    // the result was made for.
                    if (current != nullptr) endTurnAfterRefusal(current->ID());
                } else {
                    proceedAIOrNotLocalPlayerTurn(playerId, *turn);
                    // Counts refused turns as well, but not results that never reached the rules.
                    ++turnsPlayed;
                }
            }
            if (!waitingForTurn) {
                const PlayerInfo* current = game->CurrentPlayer();
                // After the last turn a human may still be the current player; the check for the
                // game's end keeps that from stopping the match before the next game starts.
                if (current != nullptr && current->PlayerType() == PlayerType::Human &&
                    !game->IsCurrentGameEnded())
                    stopped = true;
                else
                    requestAIComplexTurnInfoIfCurrenPlayerIsAI();
            }
            break;
        }
        default:
            stopped = true;
            break;
    }
    return !stopped;
}

// Frames spent waiting for the worker count too: at 200 microseconds each, 5000 of them are about
// one second of computing, so maxFrames must allow for slow turns.
bool HeadlessMatch::RunToEnd(int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (!Step()) break;
        if (!computeInline && helper.IsComputing())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const GameState* game = GameState::GameStateInstance();
    return game != nullptr && game->IsSetOfGamesEnded() && !stopped;
}
