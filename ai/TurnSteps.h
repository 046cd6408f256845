#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/MoveInfo.h"

class GameState;

// The rule steps of a computed or received turn, shared by every driver that plays one back: the card
// (with its action set and the ship), then each move in order, then the end of the turn. The headless
// driver runs them back to back; the match scene runs the same list with its camera, animations and pauses
// between them, so both agree on what a turn does and which refusals end it.
namespace TurnSteps {

enum class Kind { Card, Move, End };

struct Step {
    Kind kind = Kind::End;
    // The move of a Move step: the turn's record (copied before it is handed to the rules).
    std::shared_ptr<const MoveInfo> move;
    int moveIndex = -1;
};

// Card, the moves up to the first NoAction (the ship move is left out: the card step makes it), End. A
// missing turn gives no steps at all.
std::vector<Step> Of(const ComplexPlayerTurnInfo* turn);

enum class Outcome {
    Done,
    // The rules refused the step: the playback's failure path.
    Refused,
    // A computer seat's Builders claim that the rules refused because they made no offer: the claim and
    // the extra city it would grant are dropped and the turn ends as after its last move. Not a failure
    // (a reload would only repeat it).
    DropsTheRest,
};

struct Result {
    Outcome outcome = Outcome::Done;
    // What was refused, for the log: "card 3", "set 1", "ship", "move 2 BuildCity".
    std::string what;
};

// The card step: the card, its set when the card still waits for one, and the ship when the turn used it.
// Done only when every part was accepted and the card left actions to do.
Result ApplyCard(GameState& game, int playerId, const ComplexPlayerTurnInfo& turn);
// One move step on a copy of the record.
Result ApplyMove(GameState& game, const Step& step);
// Whether a refused move was a Builders claim made without the rules' offer (see DropsTheRest).
bool IsClaimWithoutOffer(const GameState& game, const MoveInfo& move);

}  // namespace TurnSteps
