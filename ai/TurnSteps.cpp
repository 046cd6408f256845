/*
 * Turns a recorded turn into an ordered list of steps and applies the card and move steps to the
 * game. Of picks the moves that count; ApplyCard and ApplyMove each run one step and report the
 * outcome, leaving it to the caller how to react and how to carry out the End step.
 */
#include "ai/TurnSteps.h"

#include "rules/Card.h"
#include "rules/GameState.h"

namespace TurnSteps {

std::vector<Step> Of(const ComplexPlayerTurnInfo* turn) {
    std::vector<Step> steps;
    if (turn == nullptr) return steps;
    steps.push_back({Kind::Card, nullptr, -1});
    for (std::size_t i = 0; i < turn->DoneMoves.size(); ++i) {
        const auto& move = turn->DoneMoves[i];
        if (!move || !move->ActionInfo) continue;
        const ActionType type = move->ActionInfo->ActionType;
        if (type == ActionType::NoAction) break;
        if (type == ActionType::AddShipToActions) continue;
        // The index is the position in DoneMoves, not in the list of steps: with the ship move at
        // 0, the move after it keeps index 1.
        steps.push_back({Kind::Move, move, static_cast<int>(i)});
    }
    steps.push_back({Kind::End, nullptr, -1});
    return steps;
}

// The parts build on each other and stop at the first refusal; parts already accepted are not
// taken back here.
Result ApplyCard(GameState& game, int playerId, const ComplexPlayerTurnInfo& turn) {
    if (!game.SelectCard(playerId, turn.SelectedActionCardId))
        return {Outcome::Refused, "card " + std::to_string(turn.SelectedActionCardId)};
    // A card without an alternative set gets its only set inside SelectCard.
    if (game.IsActionsSetSelectionOperationExpected() &&
        !game.SelectActionsSet(playerId, turn.SelectedActionSetId))
        return {Outcome::Refused, "set " + std::to_string(turn.SelectedActionSetId)};
    if (turn.ShipUsed && !game.MakeMove(MoveInfo::GetAddShipToRegularMovementCardMoveInfo(playerId)))
        return {Outcome::Refused, "ship"};
    if (!game.IsAnyActionExpected())
        return {Outcome::Refused, "card " + std::to_string(turn.SelectedActionCardId)};
    return {};
}

// Meant to be asked right after the refusal, since it reads the game's present state: the claim
// must be a yes, the Builders card unused, no action pending and the goods insufficient. A refusal
// under other conditions stays a failure.
bool IsClaimWithoutOffer(const GameState& game, const MoveInfo& move) {
    return move.ActionInfo && move.ActionInfo->ActionType == ActionType::DecideIfClaimBuilders &&
           move.ActionData && move.ActionData->Decision && game.MountainsBuildersSettlersGame() &&
           !game.BuilderCardUsed() && !game.IsAnyActionExpected() &&
           !game.HasCurrentPlayerEnougdGoodsToClaimBuilldersCard();
}

Result ApplyMove(GameState& game, const Step& step) {
    if (!step.move || !step.move->ActionInfo)
        return {Outcome::Refused, "move " + std::to_string(step.moveIndex)};
    if (game.MakeMove(std::make_shared<MoveInfo>(*step.move))) return {};
    if (IsClaimWithoutOffer(game, *step.move)) return {Outcome::DropsTheRest, ""};
    return {Outcome::Refused, "move " + std::to_string(step.moveIndex) + " " +
                                  ActionTypeName(step.move->ActionInfo->ActionType)};
}

}  // namespace TurnSteps
