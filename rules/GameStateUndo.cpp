#include "rules/GameState.h"

// Undo and revert are not built yet: every request is refused.
std::shared_ptr<MoveInfo> GameState::FirstMoveToUndo() const {
    return doneMoves.empty() ? nullptr : std::make_shared<MoveInfo>(*doneMoves.back());
}
bool GameState::CanPlayerUndoActionsSetSelection() const {
    return false;
}
bool GameState::CanPlayerUndoCardSelection() const {
    return false;
}
bool GameState::UndoLastMove() {
    return false;
}
bool GameState::UndoActionSetSelection() {
    return false;
}
bool GameState::UndoCardSelection() {
    return false;
}
GameState::JournalList GameState::RevertGameStateToLastActivityOfPlayer(int) {
    return {};
}
bool GameState::revertPlaceNewArmies(const MoveInfo&) {
    return false;
}
bool GameState::revertMoveArmies(const MoveInfo&) {
    return false;
}
bool GameState::revertBuildCity(const MoveInfo&) {
    return false;
}
bool GameState::revertDestroyArmies(const MoveInfo&) {
    return false;
}
bool GameState::revertSkipAction(const MoveInfo&) {
    return false;
}
bool GameState::undoAddShipToRegularMovement() {
    return false;
}
bool GameState::undoSettlersCardSelection() {
    return false;
}
bool GameState::undoDecideIfClaimBuilderCard(const MoveInfo*) {
    return false;
}
bool GameState::revertLastPlayerTurn(const ComplexPlayerTurnInfo&) {
    return false;
}
bool GameState::revertAllPlayerActionsInCurrentTurn() {
    return false;
}
