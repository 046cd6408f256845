#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/ActionInfo.h"
#include "rules/Card.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/Deck.h"
#include "rules/Enums.h"
#include "rules/GameStateLog.h"
#include "rules/GoodInfo.h"
#include "rules/MoveInfo.h"
#include "rules/NewGameData.h"
#include "rules/PlayerGameResult.h"
#include "rules/PlayerInfo.h"
#include "rules/PlayerInfoAndOrderPair.h"
#include "rules/RuleChecks.h"

class Board;
class Continent;
class Region;

// The complete state of one set of games (one game or three in a row) and the rules engine that changes
// it: set-up, bid, choice of the first player, card and action-set choice, moves, end of turn and of game,
// results and surrender. Owns its players, deck, card lists, per-turn lists and journal; refers to the
// board it is played on (shared with the match scene) and follows the owner changes of its regions and
// continents. Exactly one instance is current per thread (the game uses only its main thread; parallel
// self-play runs one game per thread). Copies for the computer players are made
// with the copy constructor over a board of their own (usually the logic copy of this game's board).
class GameState {
    // The saved form restores the private state of a game read from a record.
    friend class SavedGameCodecReader;

  public:
    using PlayersList = std::vector<std::unique_ptr<PlayerInfo>>;
    using CardsList = std::vector<std::shared_ptr<Card>>;
    using MovesList = std::vector<std::shared_ptr<MoveInfo>>;
    using JournalList = std::vector<std::shared_ptr<const GameStateLog>>;

    static constexpr int ExposedCardsMaxNumber = 6;
    static constexpr std::array<int, ExposedCardsMaxNumber> exposedCardsCosts{0, 1, 1, 2, 2, 3};
    static constexpr int NotBidValue = -1;
    static constexpr int SettlersCost = 2;
    static constexpr int AddShipCost = 1;
    static inline const ActionInfo buildersCardAction{::ActionType::BuildCity, 1};
    static inline const ActionInfo decideIfClaimBuildersActionInfo{::ActionType::DecideIfClaimBuilders, 1};
    // The most path lists the computer players' search held at once, printed in the move log line. The
    // computer players write it (main thread only); the rules only read it.
    static inline int aiPathListsPeak = 0;

    // ---- Construction -----------------------------------------------------------------------------------
    // No players, phase NoPhase, not current (the base of a game read from a saved record).
    GameState();
    // From the seat list of the new-game settings; a missing list or fewer than 2 seats is refused.
    GameState(const NewGameData::PlayersList* playersData, std::shared_ptr<::Board> board, bool goodsTokens,
              int gamesToPlay, bool mountainsBuildersSettlersGame, bool multiplayerGame);
    // Takes over the given players.
    GameState(PlayersList players, std::shared_ptr<::Board> board, bool goodsTokens, int gamesToPlay,
              bool mountainsBuildersSettlersGame, bool multiplayerGame);
    // A missing board is replaced by the default board; one game, good tokens, no Mountains rules.
    GameState(PlayersList players, std::shared_ptr<::Board> board);
    // Computer players "Player1".."PlayerN".
    GameState(int numberOfPlayers, std::shared_ptr<::Board> board);
    // A deep copy of other that refers to the given board, which must have the same shape as other's
    // (a logic copy of it, typically). Never becomes current. A null board makes a logic copy of other's.
    GameState(const GameState& other, std::shared_ptr<::Board> board);
    // The same as the copy constructor, on the heap.
    std::unique_ptr<GameState> Clone(std::shared_ptr<::Board> board = nullptr) const;
    ~GameState();

    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // ---- The current instance ---------------------------------------------------------------------------
    // Not owning: the object's owner keeps it alive; destroying the current object clears the slot.
    static GameState* GameStateInstance();
    // Clears the current instance and lets go of its board.
    static void CleanInstance();
    // Tests: forget the current instance without touching it.
    static void ResetInstanceForTests();
    void SetThisInstanceAsCurrent(std::shared_ptr<::Board> board);

    // ---- Tables -----------------------------------------------------------------------------------------
    static int GetStartMoneyForPlayersNumber(int numberOfPlayers);
    static int GetRoundsAmountForPlayersNumber(int playersNumber);
    static GoodsCollection GetBuildersGoodsCollection();
    static std::vector<GoodType> getGoodTokensStartSet();
    static std::shared_ptr<ActionInfo> BuildersCardAction();
    static std::shared_ptr<ActionInfo> SettlersCardAction();
    static ActionsList SettlersCardActionsSet();

    // ---- Error lines (forwarded to RuleChecks) -----------------------------------------------------------
    static std::string logError(const std::string& message);
    static std::string logErrorCardSelection(const std::string& message, int playerId, int cardId);
    static std::string logErrorAction(const std::string& message, int playerId, const MoveInfo* moveInfo);
    static std::string logErrorBid(const std::string& message);
    static std::string logErrorBid(const std::string& message, int playerId, int amount);
    static std::string logErrorSelectPlayerToStartGame(const std::string& message, int playerId);
    bool checkGamePhase(::GamePhase expected) const;
    bool checkPlayerAndCard(int playerId, int cardId, bool checkCurrentPlayer) const;
    bool checkPlayerAndMove(int playerId, const MoveInfo* moveInfo, bool checkCurrentPlayer,
                            bool checkMoveInfo) const;
    bool checkPlayerId(int playerId) const;

    // ---- The set and its games --------------------------------------------------------------------------
    bool StartNewGameInSet();
    void RestartGame();

    // ---- Read-only properties ---------------------------------------------------------------------------
    const std::shared_ptr<::Board>& Board() const { return board_; }
    ::GamePhase GamePhase() const { return gamePhase_; }
    int RoundNumber() const { return roundNumber_; }
    int RoundsAmount() const { return roundsAmount_; }
    bool IsCurrentGameEnded() const { return isCurrentGameEnded_; }
    int GameNumber() const { return gameNumber_; }
    int GamesAmountInSet() const { return gamesAmountInSet_; }
    bool IsSetOfGamesEnded() const { return isSetOfGamesEnded_; }
    bool GoodsTokenGame() const { return goodsTokenGame_; }
    bool MountainsBuildersSettlersGame() const { return mountainsBuildersSettlersGame_; }
    bool SeaMapRulesApplied() const { return seaMapRulesApplied_; }
    int CityPower() const { return cityPower_; }
    bool BuilderCardUsed() const { return builderCardUsed_; }
    bool SettlersCardUsed() const { return settlersCardUsed_; }
    const std::shared_ptr<const MoveInfo>& LastCancelledMove() const { return lastCancelledMove_; }
    const std::shared_ptr<const ComplexPlayerTurnInfo>& LastCompletedTurn() const {
        return lastCompletedTurn_;
    }
    bool MultiplayerGame() const { return multiplayerGame_; }
    std::int64_t StartTimeInMiliseconds() const { return startTimeInMiliseconds_; }
    std::int64_t LastMoveTimeInMiliseconds() const { return lastMoveTimeInMiliseconds_; }

    // ---- Simple queries ---------------------------------------------------------------------------------
    const PlayersList& Players() const { return players; }
    int NumberOfPlayers() const { return static_cast<int>(players.size()); }
    PlayerInfo* BidWinner() const;
    PlayerInfo* PlayerSelectedToStartGame() const;
    int NumberOfExposedCards() const { return static_cast<int>(exposedCards.size()); }
    int RemainingRoundsAmount() const { return roundsAmount_ - roundNumber_; }
    int RemainingGamesAmount() const { return gamesAmountInSet_ - gameNumber_; }
    CardsList GetExposedCardsList() const;
    std::shared_ptr<Card> GetExposedCard(int index) const;
    int GetExposedCardCost(int cardId) const;
    std::vector<ActionsList> GetActionsSetsFromSelectedCard() const;
    int getNumberOfNotSurrenderedPlayers() const;
    int GetNumberOfPlayersInGame() const;
    std::vector<PlayerInfo*> GetPlayersInGame() const;
    int GetNumberOfHumanPlayersInGame() const;
    int GetNumberOfHumanPlayers() const;
    bool IsAnyHumanPlayerInGame() const;
    int GetNumberOfGoodsLeftOfType(GoodType goodType, bool withUniversal) const;

    // ---- Bid and the first player -----------------------------------------------------------------------
    bool Bid(int playerIndex, int amount);
    int EndBid(int preferedWinerIndex);
    bool SelectPlayerToStartGameAfterBid(int playerWhoMakeChoiceID, int selectedPlayerID);
    // The player whose input the game waits for; null only when there are no players.
    PlayerInfo* CurrentPlayer() const;
    std::vector<PlayerInfo*> GetPlayersThatNotBid() const;
    int GetPlayersAmountThatNotBid() const;
    std::vector<PlayerInfo*> GetPlayersThatBid() const;
    std::vector<PlayerInfo*> GetPlayersThatBidInWinningBidOrder() const;
    int GetHighestBidValue() const;
    int GetBidLevelOfPlayer(int playerId) const;
    bool HasPlayerBid(int playerId) const;
    std::vector<PlayerInfo*> GetPlayersInOrder() const;
    PlayerInfo* GetPlayerBeforePlayerInOrder(int playerID) const;
    std::vector<PlayerInfo*> GetNextHumanPlayersListInTurnOrder() const;
    std::vector<PlayerInfoAndOrderPair> GetHumanPlayersInOrder() const;
    PlayerInfo* GetCurrentOrLastHumanPlayer() const;
    bool IsCurrentGamePhaseConcurrent() const { return gamePhase_ == ::GamePhase::Bid; }
    void setupPlayersOrderAfterBid(int firstPlayerIndex);
    void moveSurrenderedPlayersToEndInPlayersOrder();
    void setCurrentPlayer(int playerId);

    // ---- End of turn, end of game, results, surrender ---------------------------------------------------
    bool EndPlayersTurn(int playerId);
    bool MarkPlayerAsSurrendered(int playerId);
    int GetPlayersVictoryPoinstForRegions(int playerId) const;
    int GetPlayersVictoryPointsForContinents(int playerId) const;
    int GetPlayersVictoryPoints(int playerId) const;
    int GetPlayersVictoryPointsAtBeginningOfHisLastTurn(int playerId) const;
    // None for a game index outside the set; playersResults by player id (null where a player has none).
    std::optional<std::vector<PlayerInfo*>> GetPlayersInWinOrder(
        int gameId, std::optional<std::vector<std::shared_ptr<PlayerGameResult>>>& playersResults) const;
    std::vector<PlayerInfo*> GetPlayerInWinOrderInSet(
        std::vector<std::shared_ptr<PlayerGameResult>>& playersResults) const;
    void calculateVictoryPoints();
    void OnRegionOwnerHasChanged(Region* region, int newOwnerId, int previousOwnerId);
    void OnContinentOwnerHasChanged(Continent* continent, int newOwnerId, int previousOwnerId);
    // Places by player id; playersOrder (the caller's array, not the turn order) receives the ranking.
    static std::vector<int> getPlacesArrayAfterPlayersSortByResults(std::vector<int>& playersOrder,
                                                                    const std::vector<int>& pointsTotal,
                                                                    const std::vector<int>& money,
                                                                    const std::vector<int>& ownedRegions,
                                                                    const std::vector<int>& troopsOnBoard,
                                                                    const std::vector<bool>& surrenderFlags);
    // Stable, largest key first; consumes the key array.
    static void stableSortPlayersOrderByArray(std::vector<int>& playersOrderArray, std::vector<int>& array);
    std::vector<int> setupPlayersOrderAfterEndGame(const std::vector<int>& pointsTotal,
                                                   const std::vector<int>& ownedRegions,
                                                   const std::vector<int>& troopsOnBoard);

    // ---- Card and action-set choice ---------------------------------------------------------------------
    bool IsCardSelectionOperationExpected() const;
    bool IsActionsSetSelectionOperationExpected() const;
    bool AddShipUsedInCurrentTurn() const { return addShipUsedInCurrentTurn; }
    bool SettlersCardUsedInCurrentTurn() const { return settlersCardUsedInCurrentTurn; }
    int SettlersTargetPlayerId() const { return settlersCardUsedInCurrentTurn ? targetSettlersPlayerId : -1; }
    bool IsAnyActionExpected() const { return expectedActions && !expectedActions->empty(); }
    int NumberOfExpectedActions() const {
        return expectedActions ? static_cast<int>(expectedActions->size()) : 0;
    }
    // The queue's records themselves.
    ActionsList GetExpectedActions() const { return expectedActions ? *expectedActions : ActionsList{}; }
    // A copy of the head of the queue, or null.
    std::shared_ptr<ActionInfo> GetExpectedActionInfo() const;
    bool CanCurrentPlayerSelectCard(int cardId) const;
    bool CanPlayerSelectSettlersCard(int playerId, bool logErrors) const;
    bool CanPlayerSelectAddShipToRegularMovement(int playerId, bool logErrors) const;
    bool CanCurrentPlayerAddShipToExposedCard(int exposedCardId, ActionsList& actionsSetAfterChange,
                                              int& actionSetId) const;
    bool HasCurrentPlayerEnougdGoodsToClaimBuilldersCard() const;
    bool SelectCard(int playerId, int cardId);
    bool SelectActionsSet(int playerId, int setId);

    // ---- Moves ------------------------------------------------------------------------------------------
    // The move becomes part of the game: the rules write into it and keep it in the turn's moves.
    bool MakeMove(std::shared_ptr<MoveInfo> moveInfo);

    // ---- Undo and revert --------------------------------------------------------------------------------
    bool IsAnyMoveToUdno() const { return !doneMoves.empty(); }
    std::shared_ptr<MoveInfo> FirstMoveToUndo() const;
    bool CanPlayerUndoActionsSetSelection() const;
    bool CanPlayerUndoCardSelection() const;
    bool UndoLastMove();
    bool UndoActionSetSelection();
    bool UndoCardSelection();
    // The entries undone, oldest first. All or nothing: when some entry cannot be undone, the game is left
    // as it was, an error line is written and the list is empty; reverted (when given) tells which. An id
    // that no entry carries walks the whole journal.
    JournalList RevertGameStateToLastActivityOfPlayer(int playerID, bool* reverted = nullptr);

    // ---- State (the names the rules use; read freely, change only through the operations above) ---------
    PlayersList players;
    std::vector<int> pointsForRegions;
    std::vector<int> pointsForContinents;
    std::vector<int> pointsAtBeginningOfLastTurn;
    std::vector<int> playersOrder;  // position -> player id
    int currentOrderNumber = 0;
    std::optional<::Deck> deck;
    CardsList exposedCards;  // slot -> card; the slot of the card taken in this turn holds null
    CardsList usedCards;
    bool buildersCardUsedInCurrentTurn = false;
    bool settlersCardUsedInCurrentTurn = false;
    bool addShipUsedInCurrentTurn = false;
    int targetSettlersPlayerId = -1;
    std::vector<int> bids;
    int bidWinnerID = -1;
    int playerSelectedToStartGame = -1;
    std::shared_ptr<Card> selectedActionCard;
    int selectedActionCardId = -1;
    int selectedActionSetId = -1;
    int currentPlayersMoneyAtTurnBeginning = 0;
    // The chosen set: the selected card's own list (it keeps the card alive).
    std::shared_ptr<const ActionsList> selectedActions;
    MovesList doneMoves;
    std::optional<ActionsList> expectedActions;
    std::optional<ActionsList> skipedActions;
    JournalList gameStateLog;

  private:
    // Set-up.
    bool setupNewSetOfGames(PlayersList&& newPlayers, std::shared_ptr<::Board> board, bool goodsTokens,
                            int gamesToPlay, bool mountainsBuildersSettlersGame, bool multiplayerGame);
    void setNewBoard(std::shared_ptr<::Board> board);
    void initialSetupCards();
    void initialSetupRegions(bool setGoodTokens, bool setMountainTokens);
    void initialSetupPlayers();
    void prepareBid();
    // Forgets what the current turn chose and did: card, action set, expected and skipped actions, moves,
    // the option cards of the turn.
    void clearTurn();
    void setGoodTokensInRegions(const std::vector<Region*>& regions);
    void setMountainsTokensInRegions(std::vector<Region*>& regions);
    void subscribeToBoard();
    void unsubscribeFromBoard();
    RuleChecks ruleChecks() const;
    int currentPlayerIdOrNone() const;

    // End of a game.
    void endCurrentGame();

    // Cards and options.
    bool selectSettlersCard(MoveInfo& move);
    bool selectAddShipToRegularMovement(MoveInfo& move);
    bool decideIfClaimBuildersCard(MoveInfo& move);
    void generateExpectedActionsFromSelectedActions();

    // Moves.
    bool checkActionDataForActionType(int playerId, const MoveInfo& move) const;
    bool checkIfActionIsExpectedForCurrentPlayer(const MoveInfo& move) const;
    bool placeNewArmies(MoveInfo& move);
    bool moveArmies(MoveInfo& move, bool moveOverWater);
    bool buildCity(MoveInfo& move);
    bool destroyArmies(MoveInfo& move);
    bool skipAction(MoveInfo& move);
    void OnMadeMove(const std::shared_ptr<MoveInfo>& move);

    // Undo and revert.
    bool revertPlaceNewArmies(const MoveInfo& move);
    bool revertMoveArmies(const MoveInfo& move);
    bool revertBuildCity(const MoveInfo& move);
    bool revertDestroyArmies(const MoveInfo& move);
    bool revertSkipAction(const MoveInfo& move);
    bool undoAddShipToRegularMovement();
    bool undoSettlersCardSelection();
    bool undoDecideIfClaimBuilderCard(const MoveInfo* move);
    bool revertLastPlayerTurn(const ComplexPlayerTurnInfo& turn);
    bool revertAllPlayerActionsInCurrentTurn();
    bool revertJournalToLastActivityOfPlayer(int playerID, JournalList& undone);
    bool revertSurrender(const GameStateLog& entry, std::size_t entryIndex);
    void revertEndBid();
    void revertSelectPlayerToStart();
    bool journalHasEntryBefore(std::size_t entryIndex, GameStateLogType type) const;
    bool isRebookableMove(const MoveInfo* move, int playerId) const;
    void repointToThisBoard(MoveInfo& move) const;
    int setIdForUnrecordedSet(const Card& card, const ComplexPlayerTurnInfo& turn) const;
    void offerBuildersAgainAfterUndo();

    std::shared_ptr<::Board> board_;
    ::GamePhase gamePhase_ = ::GamePhase::NoPhase;
    int roundNumber_ = 0;
    int roundsAmount_ = 0;
    bool isCurrentGameEnded_ = false;
    int gameNumber_ = 0;
    int gamesAmountInSet_ = 0;
    bool isSetOfGamesEnded_ = false;
    bool goodsTokenGame_ = false;
    bool mountainsBuildersSettlersGame_ = false;
    bool seaMapRulesApplied_ = false;
    int cityPower_ = 1;
    bool builderCardUsed_ = false;
    bool settlersCardUsed_ = false;
    std::shared_ptr<const MoveInfo> lastCancelledMove_;
    std::shared_ptr<const ComplexPlayerTurnInfo> lastCompletedTurn_;
    bool multiplayerGame_ = false;
    std::int64_t startTimeInMiliseconds_ = 0;
    std::int64_t lastMoveTimeInMiliseconds_ = 0;

    static inline thread_local GameState* instance_ = nullptr;
};
