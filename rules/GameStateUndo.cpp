/*
 * Takes a game back, move by move inside the running turn and entry by entry through the journal.
 * UndoLastMove hands the newest record in doneMoves to the reverter for its kind, which restores
 * troops, cities or money, and then returns the action to expectedActions so it can be played
 * again. A finished turn uses the same path: revertLastPlayerTurn rebuilds the state after the
 * card choice, books the recorded moves again and undoes them.
 * RevertGameStateToLastActivityOfPlayer walks the journal from its newest entry, first on a clone
 * and then on this game.
 */
#include <algorithm>

#include "engine/Log.h"
#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/Region.h"

namespace {

std::string str(int value) {
    return std::to_string(value);
}

bool validIndex(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Kinds count from 1 up to and including NumberOfActionTypes. UndoLastMove and isRebookableMove
// both ask here first, so a number outside that range is turned away before anything on the board
// changes.
bool isKnownMoveKind(ActionType type) {
    const int kind = static_cast<int>(type);
    return kind >= 1 && kind <= ActionInfo::NumberOfActionTypes;
}

// isRebookableMove demands a region of this board for these kinds. A new kind that works on a
// region has to be added here, or its record passes the check with no region at all.
bool needsTargetRegion(ActionType type) {
    return type == ActionType::PlaceNewArmies || type == ActionType::MoveArmies ||
           type == ActionType::MoveArmiesOverWater || type == ActionType::BuildCity ||
           type == ActionType::DestroyArmies;
}

bool needsSourceRegion(ActionType type) {
    return type == ActionType::MoveArmies || type == ActionType::MoveArmiesOverWater;
}

const char* const kBadUndoData = "Nieprawidłowe dane cofanego ruchu.";

}  // namespace

// ---- Queries --------------------------------------------------------------------------------------------

std::shared_ptr<MoveInfo> GameState::FirstMoveToUndo() const {
    // Gives the newest move, the one UndoLastMove would take next. The caller gets a new MoveInfo,
    // so replacing its fields does not alter the entry in doneMoves.
    return doneMoves.empty() ? nullptr : std::make_shared<MoveInfo>(*doneMoves.back());
}

// The choice of set can be taken back only before the first move. A card without an alternative
// left no choice to make, so for it this stays false and CanPlayerUndoCardSelection answers
// instead.
bool GameState::CanPlayerUndoActionsSetSelection() const {
    return !IsAnyMoveToUdno() && !settlersCardUsedInCurrentTurn && !addShipUsedInCurrentTurn &&
           selectedActions != nullptr && selectedActionCard != nullptr &&
           selectedActionCard->HasAlternative();
}

// At most one of the two queries is true at a time: while the set can still be undone, the card
// cannot. Once UndoActionSetSelection has cleared selectedActions, this one turns true.
bool GameState::CanPlayerUndoCardSelection() const {
    return selectedActionCard != nullptr && !IsAnyMoveToUdno() && !CanPlayerUndoActionsSetSelection() &&
           !settlersCardUsedInCurrentTurn && !addShipUsedInCurrentTurn;
}

// ---- Undo inside the turn -------------------------------------------------------------------------------

bool GameState::UndoLastMove() {
    const int current = currentPlayerIdOrNone();
    if (doneMoves.empty()) {
        logErrorAction("Nie ma żadnego ruchu do cofnięcia", current, nullptr);
        return false;
    }
    const std::shared_ptr<MoveInfo> move = doneMoves.back();
    // A refusal here leaves lastCancelledMove_ at its earlier value, unlike the failures further
    // down, which clear it.
    if (move->PlayerID != current) {
        logErrorAction(
            "Autor cofanego ruchu jest inny od aktualnego gracza (Aktualny gracz: " + str(current) + ").",
            move->PlayerID, move.get());
        return false;
    }
    // A move without an ActionInfo is read as NoAction, so the named arms of the switch run only
    // for a type taken from a real ActionInfo. That is why the reverters read its Amount without
    // testing the pointer.
    const ::ActionType type = move->ActionInfo ? move->ActionInfo->ActionType : ::ActionType::NoAction;
    if (!isKnownMoveKind(type)) {
        logErrorAction("Nieznany typ akcji.", current, move.get());
        lastCancelledMove_.reset();
        return false;
    }
    bool reverted = false;
    switch (type) {
        case ::ActionType::PlaceNewArmies:
            reverted = revertPlaceNewArmies(*move);
            break;
        case ::ActionType::MoveArmies:
        case ::ActionType::MoveArmiesOverWater:
            reverted = revertMoveArmies(*move);
            break;
        case ::ActionType::BuildCity:
            reverted = revertBuildCity(*move);
            break;
        case ::ActionType::DestroyArmies:
            reverted = revertDestroyArmies(*move);
            break;
        case ::ActionType::SkipAction:
            reverted = revertSkipAction(*move);
            break;
        case ::ActionType::AddShipToActions:
            reverted = undoAddShipToRegularMovement();
            break;
        case ::ActionType::AddSettlersToActions:
            reverted = undoSettlersCardSelection();
            break;
        case ::ActionType::DecideIfClaimBuilders:
            reverted = undoDecideIfClaimBuilderCard(move.get());
            break;
        default:
            break;
    }
    if (!reverted) {
        lastCancelledMove_.reset();
        return false;
    }
    lastCancelledMove_ = std::make_shared<const MoveInfo>(*move);

    // An offer to claim the builders depends on the queue having run empty, and the undone action
    // is about to fill it again. Walking from the last index down keeps the lower indexes right
    // after an erase.
    if (expectedActions) {
        for (std::size_t i = expectedActions->size(); i-- > 0;) {
            const auto& entry = (*expectedActions)[i];
            if (entry && entry->Equals(&decideIfClaimBuildersActionInfo))
                expectedActions->erase(expectedActions->begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // A skip has already put its action back in revertSkipAction, and the ship and settlers moves
    // give nothing back to the queue.
    if (type != ::ActionType::SkipAction && type != ::ActionType::AddShipToActions &&
        type != ::ActionType::AddSettlersToActions) {
        if (!expectedActions) expectedActions.emplace();
        // Parts of one action are joined again: with MoveArmies 2 at the front, undoing a
        // MoveArmies of 1 makes it 3. With another kind in front, or an empty queue, a copy of the
        // action goes in first, so play resumes with what was just undone.
        if (!expectedActions->empty() && expectedActions->front()->ActionType == type) {
            expectedActions->front()->Amount += move->ActionInfo->Amount;
        } else {
            expectedActions->insert(expectedActions->begin(),
                                    std::make_shared<ActionInfo>(*move->ActionInfo));
        }
    }
    // Has to come before the next call, which judges the offer by the move that is then the last
    // one.
    doneMoves.pop_back();
    offerBuildersAgainAfterUndo();
    return true;
}

// Removing every offer above takes away the one that the move before the undone one had made, and the
// player would lose his chance to claim the card in this turn. It is made again the way that move made it.
void GameState::offerBuildersAgainAfterUndo() {
    // An offer is due only when nothing else is expected and a move remains. If that move is
    // itself the claim decision, the player has already answered and is not asked twice.
    if (!expectedActions || !expectedActions->empty() || doneMoves.empty()) return;
    const auto& previous = doneMoves.back();
    if (!previous || !previous->ActionInfo ||
        previous->ActionInfo->ActionType == ::ActionType::DecideIfClaimBuilders)
        return;
    if (mountainsBuildersSettlersGame_ && !builderCardUsed_ &&
        HasCurrentPlayerEnougdGoodsToClaimBuilldersCard())
        expectedActions->push_back(std::make_shared<ActionInfo>(decideIfClaimBuildersActionInfo));
}

// Recruited troops go from the region back to the player's stock. Both the count in the region and
// the stock's answer come before the region changes, so with n of 3 and only 2 troops there,
// nothing moves.
bool GameState::revertPlaceNewArmies(const MoveInfo& move) {
    Region* target = move.ActionData ? move.ActionData->TargetRegion() : nullptr;
    const int mover = move.PlayerID;
    const int n = move.ActionInfo->Amount;
    if (target == nullptr || !validIndex(mover, players.size()) ||
        target->GetNumberOfTroopsOfPlayerInRegion(mover) < n) {
        logError(kBadUndoData);
        return false;
    }
    if (!players[static_cast<std::size_t>(mover)]->AddAvailableTroops(n)) return false;
    target->RemoveTroopsOfPlayerFromRegion(mover, n);
    engine::Log::Info("Gracz " + str(mover) + " cofnął rekrutację " + str(n) +
                      " jednostki/jednostek w regionie: " + target->GetStringId());
    return true;
}

// Sends the troops back from target to source and returns the coins if Decision marks that the
// move took them.
bool GameState::revertMoveArmies(const MoveInfo& move) {
    Region* source = move.ActionData ? move.ActionData->SourceRegion() : nullptr;
    Region* target = move.ActionData ? move.ActionData->TargetRegion() : nullptr;
    const int mover = move.PlayerID;
    const int n = move.ActionInfo->Amount;
    const bool coinsTaken = move.ActionData && move.ActionData->Decision;
    // Only a record that does not fit the board fails here; a move the rules made always goes back.
    if (source == nullptr || target == nullptr || !validIndex(mover, players.size()) ||
        target->GetNumberOfTroopsOfPlayerInRegion(mover) < n ||
        (coinsTaken && players[static_cast<std::size_t>(mover)]->Money() < target->CoinsInRegionOnStart())) {
        logError(kBadUndoData);
        return false;
    }
    // Whatever can stop the undo is tested above, because the steps from here on do not check for
    // failure. A mover with 2 coins who has to return 3 is refused before a single troop moves.
    target->RemoveTroopsOfPlayerFromRegion(mover, n);
    source->AddTroopsOfPlayerToRegion(mover, n);
    if (coinsTaken) {
        // The region gets its coins back first and the player is then charged what it holds. Read
        // before ResetCoins, the amount would be what was left there after the coins were taken.
        target->ResetCoins();
        players[static_cast<std::size_t>(mover)]->SpendMoney(target->NumberOfCoinsInRegion());
    }
    engine::Log::Info("Gracz " + str(mover) + " cofnął przesunięcie " + str(n) +
                      " jednostki/jednostek z regionu " + source->GetStringId() +
                      ", do regioniu: " + target->GetStringId());
    return true;
}

// Works like revertPlaceNewArmies, for cities: the stock is asked first because it can refuse, and
// only then does the region lose n of them.
bool GameState::revertBuildCity(const MoveInfo& move) {
    Region* target = move.ActionData ? move.ActionData->TargetRegion() : nullptr;
    const int mover = move.PlayerID;
    const int n = move.ActionInfo->Amount;
    if (target == nullptr || !validIndex(mover, players.size()) ||
        target->GetNumberOfCitiesOfPlayerInRegion(mover) < n) {
        logError(kBadUndoData);
        return false;
    }
    if (!players[static_cast<std::size_t>(mover)]->AddAvailableCities(n)) return false;
    target->RemoveCityOfPlayerFromRegion(mover, n);
    engine::Log::Info("Gracz " + str(mover) + " cofnął budowę " + str(n) +
                      " miasta/miast w regionie: " + target->GetStringId());
    return true;
}

// The destroyed troops belong to the player in TargetId, not to the mover, whose id serves only
// the log line. SpendTroops takes n out of the victim's stock; if it refuses, the region stays as
// it was.
bool GameState::revertDestroyArmies(const MoveInfo& move) {
    Region* target = move.ActionData ? move.ActionData->TargetRegion() : nullptr;
    const int mover = move.PlayerID;
    const int victim = move.ActionData ? move.ActionData->TargetId : -1;
    const int n = move.ActionInfo->Amount;
    if (target == nullptr || !validIndex(victim, players.size())) {
        logError(kBadUndoData);
        return false;
    }
    if (!players[static_cast<std::size_t>(victim)]->SpendTroops(n)) return false;
    target->AddTroopsOfPlayerToRegion(victim, n);
    engine::Log::Info("Gracz " + str(mover) + " cofnął zniszczenie " + str(n) +
                      " jednostki/jednostek gracza " + str(victim) + " w regionie: " + target->GetStringId());
    return true;
}

// Skips are undone in reverse. After skipping PlaceNewArmies and then BuildCity, two undos put
// back BuildCity and then PlaceNewArmies in front of it, which is the first order again.
bool GameState::revertSkipAction(const MoveInfo& move) {
    if (!skipedActions || skipedActions->empty()) {
        logError(kBadUndoData);
        return false;
    }
    const std::shared_ptr<ActionInfo> skipped = skipedActions->back();
    skipedActions->pop_back();
    // The list exists only once something was skipped.
    if (skipedActions->empty()) skipedActions.reset();
    if (!expectedActions) expectedActions.emplace();
    expectedActions->insert(expectedActions->begin(), skipped);
    engine::Log::Info("Gracz " + str(move.PlayerID) + " cofnał pominięcie wykonywania akcji " +
                      ActionTypeName(skipped->ActionType) + " w ilości " + str(skipped->Amount));
    return true;
}

// Refunds AddShipCost and turns over-water entries of the queue back to the kind they began as, in
// place. An entry with origin MoveArmies becomes an ordinary move; one that was over water from
// the start has the same kind in both fields and keeps it.
bool GameState::undoAddShipToRegularMovement() {
    const int current = currentPlayerIdOrNone();
    if (!addShipUsedInCurrentTurn || !validIndex(current, players.size())) {
        logErrorCardSelection("Aktualny gracz nie może cofnąć dodania statku do aktualnej akcji.", current,
                              -1);
        return false;
    }
    addShipUsedInCurrentTurn = false;
    players[static_cast<std::size_t>(current)]->AddAvailableMoney(AddShipCost);
    if (expectedActions) {
        for (const auto& action : *expectedActions) {
            if (action && action->ActionType == ::ActionType::MoveArmiesOverWater)
                action->ActionType = action->OriginActionType;
        }
    }
    engine::Log::Info("Gracz: " + str(current) + " cofnął dodanie staktu do akcji normlanego ruchu.");
    return true;
}

bool GameState::undoSettlersCardSelection() {
    const int current = currentPlayerIdOrNone();
    const int target = targetSettlersPlayerId;
    if (!settlersCardUsedInCurrentTurn || target == -1 || !validIndex(current, players.size()) ||
        !validIndex(target, players.size())) {
        logErrorCardSelection("Aktualny gracz nie może cofnąć wyboru karty Settlers.", current, -1);
        return false;
    }
    // The player who received the payment gives it back first, because SpendMoney can refuse.
    // Crediting the current player before that could leave him with money nobody paid.
    if (!players[static_cast<std::size_t>(target)]->SpendMoney(SettlersCost)) return false;
    players[static_cast<std::size_t>(current)]->AddAvailableMoney(SettlersCost);
    settlersCardUsedInCurrentTurn = false;
    settlersCardUsed_ = false;
    targetSettlersPlayerId = -1;
    engine::Log::Info("Gracz: " + str(current) + " cofnął wybranie karty Settlers");
    return true;
}

// Saying no to the card needs only the marks cleared. A claim has also put the granted city on the
// queue, and a city built with it has been undone and returned there by now. The queue must
// therefore hold that one action alone, which is removed; other content is reported as an error.
bool GameState::undoDecideIfClaimBuilderCard(const MoveInfo* move) {
    if (move == nullptr || !move->ActionData || !move->ActionInfo ||
        move->ActionInfo->ActionType != ::ActionType::DecideIfClaimBuilders) {
        logError(kBadUndoData);
        return false;
    }
    buildersCardUsedInCurrentTurn = false;
    builderCardUsed_ = false;
    if (!move->ActionData->Decision) return true;
    if (expectedActions && expectedActions->size() == 1 && expectedActions->front() &&
        expectedActions->front()->Equals(&buildersCardAction)) {
        expectedActions->clear();
        return true;
    }
    logError(
        "Cofamy ruch decyji wzięcia karty builders, ale w struktura oczekiwanych akcji jest inna od "
        "oczekiwanej.");
    return false;
}

// The card stays selected. Only the choice of set and the lists that follow from it go, so the
// player can choose a set again.
bool GameState::UndoActionSetSelection() {
    const int current = currentPlayerIdOrNone();
    if (!CanPlayerUndoActionsSetSelection()) {
        logErrorAction("Aktualny gracz nie może cofnąć wyboru zestawu akcji z karty.", current, nullptr);
        return false;
    }
    selectedActions.reset();
    expectedActions.reset();
    skipedActions.reset();
    selectedActionSetId = -1;
    engine::Log::Info("Gracz: " + str(current) + " cofnął wybór zestawu akcji z karty");
    // A claim made in this turn is released too; one from an earlier turn leaves this flag false
    // and stays in force.
    if (buildersCardUsedInCurrentTurn) {
        buildersCardUsedInCurrentTurn = false;
        builderCardUsed_ = false;
    }
    return true;
}

bool GameState::UndoCardSelection() {
    const int current = currentPlayerIdOrNone();
    if (!CanPlayerUndoCardSelection()) {
        logErrorCardSelection("Aktualny gracz nie może cofnąć wyboru karty.", current, selectedActionCardId);
        return false;
    }
    // Taking a card leaves a null in its slot, and the card goes back into exactly that gap.
    // Writing over a slot that holds a card would lose that card.
    if (!validIndex(current, players.size()) || !validIndex(selectedActionCardId, exposedCards.size()) ||
        exposedCards[static_cast<std::size_t>(selectedActionCardId)] != nullptr) {
        logErrorCardSelection("Aktualny gracz nie może cofnąć wyboru karty.", current, selectedActionCardId);
        return false;
    }
    PlayerInfo& player = *players[static_cast<std::size_t>(current)];
    // The goods come first since this step can refuse. Refund and return of the card both use
    // selectedActionCardId, so clearTurn has to wait until they are done.
    if (!player.TakeGoodsFromPlayer(selectedActionCard->GoodInfo, false)) return false;
    player.AddAvailableMoney(GetExposedCardCost(selectedActionCardId));
    exposedCards[static_cast<std::size_t>(selectedActionCardId)] = selectedActionCard;
    if (buildersCardUsedInCurrentTurn) builderCardUsed_ = false;
    clearTurn();
    engine::Log::Info("Gracz: " + str(current) + " cofnął wybranie karty");
    return true;
}

// Undoes in the reverse order of play: moves from the newest, then the set, then the card. A card
// with a single set goes straight from the moves to the card. When neither choice can be undone,
// as in a turn with no card taken yet, the result is still true.
bool GameState::revertAllPlayerActionsInCurrentTurn() {
    while (IsAnyMoveToUdno()) {
        if (!UndoLastMove()) return false;
    }
    if (CanPlayerUndoCardSelection()) return UndoCardSelection();
    if (!CanPlayerUndoActionsSetSelection()) return true;
    if (!UndoActionSetSelection()) return false;
    return UndoCardSelection();
}

// ---- Revert of whole turns ------------------------------------------------------------------------------

bool GameState::isRebookableMove(const MoveInfo* move, int playerId) const {
    // revertLastPlayerTurn asks this about the recorded moves before it changes anything, so that
    // booking them again and undoing them finds what the reverters read: the right author, a known
    // kind, a positive amount for card actions and the data behind it.
    if (move == nullptr || !move->ActionInfo || move->PlayerID != playerId) return false;
    const ::ActionType type = move->ActionInfo->ActionType;
    if (!isKnownMoveKind(type)) return false;
    if (ActionInfo::IsActionTypeCardActionType(type) && move->ActionInfo->Amount < 1) return false;
    const ActionData* data = move->ActionData.get();
    if (type == ::ActionType::DecideIfClaimBuilders || type == ::ActionType::AddSettlersToActions)
        return data != nullptr;
    if (!needsTargetRegion(type)) return true;
    if (data == nullptr || !board_) return false;
    // Regions are matched by full id, not by pointer, because the record may come from another
    // board; repointToThisBoard later swaps in the region found here.
    auto onThisBoard = [this](const Region* region) {
        return region != nullptr && board_->GetRegion(region->GetFullRegionID()) != nullptr;
    };
    if (!onThisBoard(data->TargetRegion())) return false;
    if (needsSourceRegion(type) && !onThisBoard(data->SourceRegion())) return false;
    if (type == ::ActionType::DestroyArmies && !validIndex(data->TargetId, players.size())) return false;
    return true;
}

// Journal records may still point at the regions of the board they were played on (a copy of the game
// plays on a board of its own).
void GameState::repointToThisBoard(MoveInfo& move) const {
    // Changes the move it is given, so it is meant for moves of a copied turn, not for records in
    // the journal.
    if (!move.ActionData || !board_) return;
    if (const Region* target = move.ActionData->TargetRegion())
        move.ActionData->SetTargetRegion(board_->GetRegion(target->GetFullRegionID()));
    if (const Region* source = move.ActionData->SourceRegion())
        move.ActionData->SetSourceRegion(board_->GetRegion(source->GetFullRegionID()));
}

// A record without its set id: the set whose kinds of action the moves use, the main one when both fit,
// the alternative when neither does.
int GameState::setIdForUnrecordedSet(const Card& card, const ComplexPlayerTurnInfo& turn) const {
    if (!card.HasAlternative()) return 0;
    bool buildersClaimed = false;
    int skips = 0;
    std::vector<::ActionType> used;
    for (const auto& move : turn.DoneMoves) {
        const ::ActionType type = move->ActionInfo->ActionType;
        if (type == ::ActionType::DecideIfClaimBuilders && move->ActionData && move->ActionData->Decision)
            buildersClaimed = true;
        if (type == ::ActionType::SkipAction) ++skips;
        if (!ActionInfo::IsActionTypeCardActionType(type)) continue;
        // After a claim, a built city is counted as the one the builders card granted, so it says
        // nothing about the set chosen.
        if (type == ::ActionType::BuildCity && buildersClaimed) continue;
        // The origin kind is compared because a ship changes the kind of a move: a MoveArmies
        // turned into an over-water move still has to match MoveArmies in the set.
        used.push_back(move->ActionInfo->OriginActionType);
    }
    auto fits = [&](const ActionsList& set) {
        // A set cannot have had more actions skipped than it holds. With PlaceNewArmies in the
        // main set and MoveArmies in the alternative, a lone MoveArmies gives 1, while a turn with
        // no moves fits both and gives 0.
        if (static_cast<int>(set.size()) < skips) return false;
        return std::all_of(used.begin(), used.end(), [&set](::ActionType type) {
            return std::any_of(set.begin(), set.end(), [type](const auto& action) {
                return action && action->OriginActionType == type;
            });
        });
    };
    if (fits(card.ActionsInfo)) return 0;
    return 1;
}

bool GameState::revertLastPlayerTurn(const ComplexPlayerTurnInfo& turn) {
    const int playerId = turn.PlayerId;
    // The record is checked before the first change. SelectedActionCardId may equal the size of
    // exposedCards, because the slot is inserted and not overwritten; -1 stands for a turn without
    // a card.
    const bool validTurn =
        validIndex(playerId, players.size()) &&
        std::find(playersOrder.begin(), playersOrder.end(), playerId) != playersOrder.end() &&
        std::all_of(turn.DoneMoves.begin(), turn.DoneMoves.end(),
                    [&](const auto& move) { return isRebookableMove(move.get(), playerId); }) &&
        (turn.SelectedActionCardId == -1 ||
         (validIndex(turn.SelectedActionCardId, exposedCardsCosts.size()) && !usedCards.empty() &&
          usedCards.back() != nullptr &&
          static_cast<std::size_t>(turn.SelectedActionCardId) <= exposedCards.size()));
    if (!validTurn) {
        logError(kBadUndoData);
        return false;
    }
    if (!revertAllPlayerActionsInCurrentTurn()) return false;

    const int orderBefore = currentOrderNumber;
    setCurrentPlayer(playerId);
    // Going back to a higher place in the order crosses the start of a round: from place 0 in
    // round 5 to place 2, the round becomes 4. A finished game keeps its number, so
    // isCurrentGameEnded_ must be read before it is cleared below.
    if (orderBefore < currentOrderNumber && !isCurrentGameEnded_ && roundNumber_ > 1) --roundNumber_;
    isSetOfGamesEnded_ = false;
    isCurrentGameEnded_ = false;
    if (turn.SelectedActionCardId == -1) return true;

    // Re-booked on a copy: the journal's records stay as they were written.
    const ComplexPlayerTurnInfo copy(turn);
    const std::shared_ptr<Card> card = usedCards.back();
    usedCards.pop_back();
    selectedActionCard = card;
    selectedActionCardId = copy.SelectedActionCardId;
    selectedActionSetId = copy.SelectedActionSetId;
    settlersCardUsedInCurrentTurn = copy.SettlersUsed;
    addShipUsedInCurrentTurn = copy.ShipUsed;
    buildersCardUsedInCurrentTurn = copy.BuildersUsed;
    targetSettlersPlayerId = copy.SettlersTargetPlayerId;
    const int setId = selectedActionSetId == -1 ? setIdForUnrecordedSet(*card, copy) : selectedActionSetId;
    const ActionsList& set =
        setId == 0 || !card->HasAlternative() ? card->ActionsInfo : card->AlternativeActionsInfo;
    // This pointer shares ownership of the card while pointing at a list inside it, so the set
    // lives as long as selectedActions does, without a copy.
    selectedActions = std::shared_ptr<const ActionsList>(card, &set);

    // Reopens the gap that UndoCardSelection looks for. With slot 1, a row of first, second, third
    // becomes first, null, second, third.
    exposedCards.insert(exposedCards.begin() + selectedActionCardId, nullptr);
    // If the row is now too long, its last card goes to the front of the deck, ahead of the rest.
    // Where no deck was left, a new one is made from that card alone.
    if (NumberOfExposedCards() > ExposedCardsMaxNumber) {
        std::vector<std::shared_ptr<Card>> pile{exposedCards.back()};
        exposedCards.pop_back();
        if (deck) {
            const auto rest = deck->Cards();
            pile.insert(pile.end(), rest.begin(), rest.end());
        }
        deck.emplace(std::move(pile));
    }

    generateExpectedActionsFromSelectedActions();
    // The card stays taken while the turn is booked again, so the booking does not make the offer by
    // itself; a claim's record needs it and the city it granted on the queue, or their undo (and the undo of
    // a skip of either) finds a queue it cannot take them from.
    const bool claimed = std::any_of(copy.DoneMoves.begin(), copy.DoneMoves.end(), [](const auto& move) {
        return move->ActionInfo->ActionType == ::ActionType::DecideIfClaimBuilders && move->ActionData &&
               move->ActionData->Decision;
    });
    bool offerAnswered = false;
    // The offer joins the queue when it would have stood there in play: nothing else expected and
    // the claim not yet answered.
    const auto bookOfferWhenDue = [&] {
        if (claimed && !offerAnswered && !IsAnyActionExpected())
            expectedActions->push_back(std::make_shared<ActionInfo>(decideIfClaimBuildersActionInfo));
    };
    for (const auto& move : copy.DoneMoves) {
        repointToThisBoard(*move);
        const ::ActionType type = move->ActionInfo->ActionType;
        if (type == ::ActionType::DecideIfClaimBuilders || type == ::ActionType::SkipAction)
            bookOfferWhenDue();
        // The granted city is queued right after the claim is booked, so a later BuildCity finds
        // it there, and undoing the claim meets a queue holding just this action.
        if (type == ::ActionType::DecideIfClaimBuilders && move->ActionData && move->ActionData->Decision) {
            offerAnswered = true;
            OnMadeMove(move);
            expectedActions->push_back(BuildersCardAction());
            continue;
        }
        // revertSkipAction takes its action from skipedActions, so the skip has to be carried out
        // and not merely recorded.
        if (type == ::ActionType::SkipAction && !skipAction(*move)) {
            logError(kBadUndoData);
            return false;
        }
        OnMadeMove(move);
    }
    // The turn now stands as if just played, so undoing it also returns the card, its price and
    // its goods.
    return revertAllPlayerActionsInCurrentTurn();
}

// ---- Revert of the journal ------------------------------------------------------------------------------

bool GameState::journalHasEntryBefore(std::size_t entryIndex, GameStateLogType type) const {
    const auto end =
        gameStateLog.begin() + static_cast<std::ptrdiff_t>(std::min(entryIndex, gameStateLog.size()));
    return std::any_of(gameStateLog.begin(), end,
                       [type](const auto& entry) { return entry->LogType == type; });
}

void GameState::revertEndBid() {
    gamePhase_ = ::GamePhase::Bid;
    // The refund needs bidWinnerID as the index into bids, so it comes before the id is cleared.
    if (PlayerInfo* winner = BidWinner())
        winner->AddAvailableMoney(bids[static_cast<std::size_t>(bidWinnerID)]);
    bidWinnerID = -1;
    // Until a bid is settled the players stand in index order: four of them give 0, 1, 2, 3.
    for (std::size_t position = 0; position < playersOrder.size(); ++position)
        playersOrder[position] = static_cast<int>(position);
}

void GameState::revertSelectPlayerToStart() {
    playerSelectedToStartGame = -1;
    gamePhase_ = ::GamePhase::SelectPlayerToStartGame;
    setupPlayersOrderAfterBid(bidWinnerID);
}

bool GameState::revertSurrender(const GameStateLog& entry, std::size_t entryIndex) {
    const int playerId = entry.PlayerID;
    if (!validIndex(playerId, players.size()) || !players[static_cast<std::size_t>(playerId)]->Surrendered) {
        logError(kBadUndoData);
        return false;
    }
    players[static_cast<std::size_t>(playerId)]->Surrendered = false;

    // The step the surrender made by itself has no entry of its own, so it goes back with the surrender.
    if (gamePhase_ == ::GamePhase::SelectPlayerToStartGame &&
        !journalHasEntryBefore(entryIndex, GameStateLogType::EndBid)) {
        revertEndBid();
    } else if (gamePhase_ == ::GamePhase::Action && playerId == bidWinnerID &&
               playerId == playerSelectedToStartGame &&
               !journalHasEntryBefore(entryIndex, GameStateLogType::SelectPlayerToStartAfterBid)) {
        revertSelectPlayerToStart();
    }

    // Read after the step back above, so a surrender that ended the bidding is handled under Bid.
    switch (gamePhase_) {
        case ::GamePhase::Bid: {
            // A bid made before the surrender stands again.
            int bid = NotBidValue;
            // Later entries overwrite earlier ones: bids of 2 and then 5 give 5, and no bid leaves
            // NotBidValue.
            for (std::size_t i = 0; i < entryIndex && i < gameStateLog.size(); ++i) {
                const GameStateLog& earlier = *gameStateLog[i];
                if (earlier.LogType == GameStateLogType::PlayerBid && earlier.PlayerID == playerId)
                    bid = earlier.BidValue;
            }
            bids[static_cast<std::size_t>(playerId)] = bid;
            break;
        }
        case ::GamePhase::Action: {
            // The current player is remembered by id and set again, because rebuilding the order
            // can shift places.
            const int current = currentPlayerIdOrNone();
            setupPlayersOrderAfterBid(playerSelectedToStartGame);
            setCurrentPlayer(current);
            break;
        }
        default:
            break;
    }
    return true;
}

bool GameState::revertJournalToLastActivityOfPlayer(int playerID, JournalList& undone) {
    // Stops at the newest entry of this player, which stays in the journal. EndBid does not count
    // as his activity even when it carries his id. If he has no entry, the whole journal is undone
    // and the result is true.
    while (!gameStateLog.empty()) {
        const std::size_t index = gameStateLog.size() - 1;
        const std::shared_ptr<const GameStateLog> entry = gameStateLog[index];
        if (entry->PlayerID == playerID && entry->LogType != GameStateLogType::EndBid) return true;
        // Inserting at the front keeps the list in order of play: if the player's entry is
        // followed by a bid and then a turn, it ends as bid, turn.
        undone.insert(undone.begin(), entry);
        switch (entry->LogType) {
            case GameStateLogType::PlayerTurn:
                if (!entry->PlayerTurnInfo) {
                    logError(kBadUndoData);
                    return false;
                }
                if (!revertLastPlayerTurn(*entry->PlayerTurnInfo)) return false;
                break;
            case GameStateLogType::PlayerSurrendered:
                if (!revertSurrender(*entry, index)) return false;
                break;
            case GameStateLogType::PlayerBid:
                if (!validIndex(entry->PlayerID, bids.size())) {
                    logError(kBadUndoData);
                    return false;
                }
                bids[static_cast<std::size_t>(entry->PlayerID)] = NotBidValue;
                break;
            case GameStateLogType::EndBid:
                revertEndBid();
                break;
            case GameStateLogType::SelectPlayerToStartAfterBid:
                revertSelectPlayerToStart();
                break;
            default:
                logError("Nieznany typ loga");
                return false;
        }
        gameStateLog.pop_back();
    }
    return true;
}

GameState::JournalList GameState::RevertGameStateToLastActivityOfPlayer(int playerID, bool* reverted) {
    if (reverted != nullptr) *reverted = false;

    // A walk that fails part way would leave a game no rule can go on from, so it is tried on a copy first
    // and only then made on this game. The copy's lines are kept back unless it fails.
    bool trialSucceeded = false;
    std::vector<engine::LogLine> trialLines;
    {
        // The capture lasts only for this block, so its lines are copied out before the failure
        // branch writes them to the log.
        const std::unique_ptr<GameState> trial = Clone();
        engine::LogCapture capture;
        JournalList ignored;
        trialSucceeded = trial->revertJournalToLastActivityOfPlayer(playerID, ignored);
        trialLines = capture.Lines();
    }
    // The caller gets an empty list here, the same as when there was nothing to undo; only
    // *reverted tells the two apart.
    if (!trialSucceeded) {
        for (const engine::LogLine& line : trialLines) engine::Log::Write(line.level, line.text);
        logError("Nie udało się cofnąć stanu gry do ostatniej aktywności gracza: " + str(playerID) +
                 ". Stan gry nie został zmieniony.");
        return {};
    }
    JournalList undone;
    if (!revertJournalToLastActivityOfPlayer(playerID, undone)) {
        logError("Nie udało się cofnąć stanu gry do ostatniej aktywności gracza: " + str(playerID) + ".");
        return undone;
    }
    if (reverted != nullptr) *reverted = true;
    return undone;
}
