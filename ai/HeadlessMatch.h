#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ai/AIHelper.h"
#include "rules/ComplexPlayerTurnInfo.h"

class GameState;

// A match driver without a scene, for tests, the benchmark and the self-play harness: the match driver's
// side of the contract with the computer players (bids, the start choice, a turn request at every state
// step, the playback of a computed turn through the rule operations), one Step() per frame. Plays only
// computer seats; a human seat stops it.
class HeadlessMatch {
  public:
    static constexpr const char* PlaybackErrorLine =
        "Wystąpił bład przy przeprowadzaniu/odtwarzaniu ruchu gracza: ";

    // Drives the current game (GameState::GameStateInstance); the helper's worker computes the turns.
    HeadlessMatch();
    ~HeadlessMatch();

    void proceedAIPlayersBid();
    void OnCloseEndBidWindow(void* sender, int suggestedFirstPlayerId);
    void requestAIComplexTurnInfoIfCurrenPlayerIsAI();
    void OnAIOrNotLocalPlayerCompletedTurn(AIHelper* sender, int playerId,
                                           std::shared_ptr<ComplexPlayerTurnInfo> playerTurnInfo);
    // Plays a turn back move by move; false when the rules refused a step (the turn is then ended). A
    // Builders claim without the offer (see RefusedBuildersClaims) is not such a step.
    bool proceedAIOrNotLocalPlayerTurn(int playerId, const ComplexPlayerTurnInfo& playerTurnInfo);

    // One frame. False once the set has ended or the driver cannot go on.
    bool Step();
    // Frames until the set ends; false when it did not within maxFrames.
    bool RunToEnd(int maxFrames);

    AIHelper& Helper() { return helper; }
    bool Stopped() const { return stopped; }
    // Every step the rules refused, as "player id: what".
    const std::vector<std::string>& Refusals() const { return refusals; }
    int TurnsPlayed() const { return turnsPlayed; }
    // Builders claims the rules refused because no offer stood: the claimant did not hold the Builders
    // goods once his card's actions were done (a computer player claims on the token goods of the regions
    // its evaluation counts as its own, which the rules' owners may not confirm). The rules write their
    // line; the turn then ends as after its pass, without the claim's extra city. As "player id: move index".
    const std::vector<std::string>& RefusedBuildersClaims() const { return refusedBuildersClaims; }
    // Turns computed on the calling thread instead of the worker (same choices, no waiting).
    bool computeInline = false;

  private:
    void refuse(int playerId, const std::string& what);
    void endTurnAfterRefusal(int playerId);

    AIHelper helper;
    std::shared_ptr<ComplexPlayerTurnInfo> receivedTurn;
    int receivedPlayer = -1;
    bool waitingForTurn = false;
    bool stopped = false;
    int turnsPlayed = 0;
    std::vector<std::string> refusals;
    std::vector<std::string> refusedBuildersClaims;
};
