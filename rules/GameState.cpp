#include "rules/GameState.h"

#include "rules/Board.h"

GameState::GameState() = default;
GameState::GameState(const NewGameData::PlayersList*, std::shared_ptr<::Board>, bool, int, bool, bool) {}
GameState::GameState(PlayersList, std::shared_ptr<::Board>, bool, int, bool, bool) {}
GameState::GameState(PlayersList, std::shared_ptr<::Board>) {}
GameState::GameState(int, std::shared_ptr<::Board>) {}
GameState::GameState(const GameState&, std::shared_ptr<::Board>) {}
std::unique_ptr<GameState> GameState::Clone(std::shared_ptr<::Board> board) const {
    return std::make_unique<GameState>(*this, std::move(board));
}
GameState::~GameState() {
    if (instance_ == this) instance_ = nullptr;
}
GameState* GameState::GameStateInstance() { return instance_; }
void GameState::CleanInstance() { instance_ = nullptr; }
void GameState::ResetInstanceForTests() { instance_ = nullptr; }
void GameState::SetThisInstanceAsCurrent(std::shared_ptr<::Board>) { instance_ = this; }
int GameState::GetStartMoneyForPlayersNumber(int) { return 0; }
int GameState::GetRoundsAmountForPlayersNumber(int) { return 0; }
GoodsCollection GameState::GetBuildersGoodsCollection() { return {}; }
std::vector<GoodType> GameState::getGoodTokensStartSet() { return {}; }
std::shared_ptr<ActionInfo> GameState::BuildersCardAction() { return nullptr; }
std::shared_ptr<ActionInfo> GameState::SettlersCardAction() { return nullptr; }
ActionsList GameState::SettlersCardActionsSet() { return {}; }
std::string GameState::logError(const std::string& m) { return RuleChecks::logError(m); }
std::string GameState::logErrorCardSelection(const std::string& m, int p, int c) {
    return RuleChecks::logErrorCardSelection(m, p, c);
}
std::string GameState::logErrorAction(const std::string& m, int p, const MoveInfo* mi) {
    return RuleChecks::logErrorAction(m, p, mi);
}
std::string GameState::logErrorBid(const std::string& m) { return RuleChecks::logErrorBid(m); }
std::string GameState::logErrorBid(const std::string& m, int p, int a) { return RuleChecks::logErrorBid(m, p, a); }
std::string GameState::logErrorSelectPlayerToStartGame(const std::string& m, int p) {
    return RuleChecks::logErrorSelectPlayerToStartGame(m, p);
}
bool GameState::checkGamePhase(::GamePhase) const { return false; }
bool GameState::checkPlayerAndCard(int, int, bool) const { return false; }
bool GameState::checkPlayerAndMove(int, const MoveInfo*, bool, bool) const { return false; }
bool GameState::checkPlayerId(int) const { return false; }
bool GameState::StartNewGameInSet() { return false; }
void GameState::RestartGame() {}
PlayerInfo* GameState::BidWinner() const { return nullptr; }
PlayerInfo* GameState::PlayerSelectedToStartGame() const { return nullptr; }
GameState::CardsList GameState::GetExposedCardsList() const { return {}; }
std::shared_ptr<Card> GameState::GetExposedCard(int) const { return nullptr; }
int GameState::GetExposedCardCost(int) const { return 0; }
std::vector<ActionsList> GameState::GetActionsSetsFromSelectedCard() const { return {}; }
int GameState::getNumberOfNotSurrenderedPlayers() const { return 0; }
int GameState::GetNumberOfPlayersInGame() const { return 0; }
std::vector<PlayerInfo*> GameState::GetPlayersInGame() const { return {}; }
int GameState::GetNumberOfHumanPlayersInGame() const { return 0; }
int GameState::GetNumberOfHumanPlayers() const { return 0; }
bool GameState::IsAnyHumanPlayerInGame() const { return false; }
int GameState::GetNumberOfGoodsLeftOfType(GoodType, bool) const { return 0; }
bool GameState::Bid(int, int) { return false; }
int GameState::EndBid(int) { return -1; }
bool GameState::SelectPlayerToStartGameAfterBid(int, int) { return false; }
PlayerInfo* GameState::CurrentPlayer() const { return nullptr; }
std::vector<PlayerInfo*> GameState::GetPlayersThatNotBid() const { return {}; }
int GameState::GetPlayersAmountThatNotBid() const { return 0; }
std::vector<PlayerInfo*> GameState::GetPlayersThatBid() const { return {}; }
std::vector<PlayerInfo*> GameState::GetPlayersThatBidInWinningBidOrder() const { return {}; }
int GameState::GetHighestBidValue() const { return -1; }
int GameState::GetBidLevelOfPlayer(int) const { return -1; }
bool GameState::HasPlayerBid(int) const { return false; }
std::vector<PlayerInfo*> GameState::GetPlayersInOrder() const { return {}; }
PlayerInfo* GameState::GetPlayerBeforePlayerInOrder(int) const { return nullptr; }
std::vector<PlayerInfo*> GameState::GetNextHumanPlayersListInTurnOrder() const { return {}; }
std::vector<PlayerInfoAndOrderPair> GameState::GetHumanPlayersInOrder() const { return {}; }
PlayerInfo* GameState::GetCurrentOrLastHumanPlayer() const { return nullptr; }
void GameState::setupPlayersOrderAfterBid(int) {}
void GameState::moveSurrenderedPlayersToEndInPlayersOrder() {}
void GameState::setCurrentPlayer(int) {}
bool GameState::EndPlayersTurn(int) { return false; }
bool GameState::MarkPlayerAsSurrendered(int) { return false; }
int GameState::GetPlayersVictoryPoinstForRegions(int) const { return 0; }
int GameState::GetPlayersVictoryPointsForContinents(int) const { return 0; }
int GameState::GetPlayersVictoryPoints(int) const { return 0; }
int GameState::GetPlayersVictoryPointsAtBeginningOfHisLastTurn(int) const { return 0; }
std::optional<std::vector<PlayerInfo*>> GameState::GetPlayersInWinOrder(
    int, std::optional<std::vector<std::shared_ptr<PlayerGameResult>>>&) const {
    return std::nullopt;
}
std::vector<PlayerInfo*> GameState::GetPlayerInWinOrderInSet(std::vector<std::shared_ptr<PlayerGameResult>>&) const {
    return {};
}
void GameState::calculateVictoryPoints() {}
void GameState::OnRegionOwnerHasChanged(Region*, int, int) {}
void GameState::OnContinentOwnerHasChanged(Continent*, int, int) {}
std::vector<int> GameState::getPlacesArrayAfterPlayersSortByResults(std::vector<int>&, const std::vector<int>&,
                                                                    const std::vector<int>&, const std::vector<int>&,
                                                                    const std::vector<int>&, const std::vector<bool>&) {
    return {};
}
void GameState::stableSortPlayersOrderByArray(std::vector<int>&, std::vector<int>&) {}
std::vector<int> GameState::setupPlayersOrderAfterEndGame(const std::vector<int>&, const std::vector<int>&,
                                                          const std::vector<int>&) {
    return {};
}
bool GameState::IsCardSelectionOperationExpected() const { return false; }
bool GameState::IsActionsSetSelectionOperationExpected() const { return false; }
std::shared_ptr<ActionInfo> GameState::GetExpectedActionInfo() const { return nullptr; }
bool GameState::CanCurrentPlayerSelectCard(int) const { return false; }
bool GameState::CanPlayerSelectSettlersCard(int, bool) const { return false; }
bool GameState::CanPlayerSelectAddShipToRegularMovement(int, bool) const { return false; }
bool GameState::CanCurrentPlayerAddShipToExposedCard(int, ActionsList&, int&) const { return false; }
bool GameState::HasCurrentPlayerEnougdGoodsToClaimBuilldersCard() const { return false; }
bool GameState::SelectCard(int, int) { return false; }
bool GameState::SelectActionsSet(int, int) { return false; }
bool GameState::MakeMove(std::shared_ptr<MoveInfo>) { return false; }
