/*
 * Runs a set of board games for two to five players. A game starts with a bid, the bid winner
 * names the first player, and rounds of turns follow until the game is scored. In a turn the
 * current player buys a card, its actions form a queue, and MakeMove checks and carries out one
 * move at a time and then shortens that queue. Region and continent events from the board keep
 * points and goods in step, so the object subscribes to its board and must unsubscribe before
 * leaving it. Player IDs double as indexes into the players, bids and points lists, while
 * playersOrder holds the turn order.
 */
#include "rules/GameState.h"

#include <algorithm>
#include <climits>

#include "engine/Log.h"
#include "engine/Random.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/GlobalConsts.h"
#include "rules/Map.h"
#include "rules/Region.h"

namespace {

std::string str(int value) {
    return std::to_string(value);
}

// The value -1 stands for "nobody" or "nothing chosen" across this code, so this test doubles as
// an existence check. The sign is tested first, and the cast then compares two unsigned values.
bool validIndex(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------------------------

GameState::GameState() = default;

// Turns the seats of a new-game form into players and hands them on. A null list or fewer than two
// seats is logged and ends the constructor early, which leaves an object with no players and no
// board.
GameState::GameState(const NewGameData::PlayersList* playersData, std::shared_ptr<::Board> board,
                     bool goodsTokens, int gamesToPlay, bool mountainsBuildersSettlersGame,
                     bool multiplayerGame) {
    if (playersData == nullptr || playersData->size() < 2) {
        logError("Nie można zainicjalizować GameState - Błędna lista graczy.");
        return;
    }
    const int startMoney = GetStartMoneyForPlayersNumber(static_cast<int>(playersData->size()));
    PlayersList seats;
    // The seat index becomes the player ID, as setupNewSetOfGames demands: the third entry gets ID
    // 2 and sits at index 2.
    for (std::size_t i = 0; i < playersData->size(); ++i) {
        const NewGameData::PlayerData& seat = (*playersData)[i];
        seats.push_back(std::make_unique<PlayerInfo>(seat.PlayerName, seat.PlayerColor, static_cast<int>(i),
                                                     startMoney, seat.PlayerType));
    }
    // A constructor cannot return the bool of the set-up, so a refusal shows up in the log and in
    // the object still having no board.
    setupNewSetOfGames(std::move(seats), std::move(board), goodsTokens, gamesToPlay,
                       mountainsBuildersSettlersGame, multiplayerGame);
}

// Takes ownership of ready-made players. Their IDs must equal their positions in the list,
// otherwise setupNewSetOfGames refuses them.
GameState::GameState(PlayersList players, std::shared_ptr<::Board> board, bool goodsTokens, int gamesToPlay,
                     bool mountainsBuildersSettlersGame, bool multiplayerGame) {
    setupNewSetOfGames(std::move(players), std::move(board), goodsTokens, gamesToPlay,
                       mountainsBuildersSettlersGame, multiplayerGame);
}

// Short form for one game with goods tokens, without the mountains rules and not multiplayer. A
// null board is replaced by the default one before the set-up, which would reject null.
GameState::GameState(PlayersList players, std::shared_ptr<::Board> board) {
    if (!board) board = ::Board::CreateDefaultBoard();
    setupNewSetOfGames(std::move(players), std::move(board), true, 1, false, false);
}

// Fills the seats with easy AI players. Names count from 1 while IDs count from 0, so "Player1"
// has ID 0. The number is not checked here: zero or a negative value gives an empty list, which
// setupNewSetOfGames rejects along with one player or six.
GameState::GameState(int numberOfPlayers, std::shared_ptr<::Board> board) {
    PlayersList generated;
    const int startMoney = GetStartMoneyForPlayersNumber(numberOfPlayers);
    for (int id = 0; id < numberOfPlayers; ++id) {
        generated.push_back(std::make_unique<PlayerInfo>("Player" + str(id + 1),
                                                         PlayerInfo::GetPlayerColorFromIndex(id), id,
                                                         startMoney, PlayerType::AIEasy));
    }
    if (!board) board = ::Board::CreateDefaultBoard();
    setupNewSetOfGames(std::move(generated), std::move(board), true, 1, false, false);
}

// Makes an independent copy of a running game, on the given board or on a logic copy of the other
// game's board. instance_ is left alone, so a copy does not become the current game by being made.
// The order of work matters: points and players are copied before the board is subscribed, because
// the event handlers write to both.
GameState::GameState(const GameState& other, std::shared_ptr<::Board> board)
    : pointsForRegions(other.pointsForRegions),
      pointsForContinents(other.pointsForContinents),
      pointsAtBeginningOfLastTurn(other.pointsAtBeginningOfLastTurn),
      playersOrder(other.playersOrder),
      currentOrderNumber(other.currentOrderNumber),
      deck(other.deck),
      exposedCards(other.exposedCards),
      usedCards(other.usedCards),
      buildersCardUsedInCurrentTurn(other.buildersCardUsedInCurrentTurn),
      settlersCardUsedInCurrentTurn(other.settlersCardUsedInCurrentTurn),
      addShipUsedInCurrentTurn(other.addShipUsedInCurrentTurn),
      targetSettlersPlayerId(other.targetSettlersPlayerId),
      bids(other.bids),
      bidWinnerID(other.bidWinnerID),
      playerSelectedToStartGame(other.playerSelectedToStartGame),
      selectedActionCard(other.selectedActionCard),
      selectedActionCardId(other.selectedActionCardId),
      selectedActionSetId(other.selectedActionSetId),
      currentPlayersMoneyAtTurnBeginning(other.currentPlayersMoneyAtTurnBeginning),
      selectedActions(other.selectedActions),
      gameStateLog(other.gameStateLog),
      gamePhase_(other.gamePhase_),
      roundNumber_(other.roundNumber_),
      roundsAmount_(other.roundsAmount_),
      isCurrentGameEnded_(other.isCurrentGameEnded_),
      gameNumber_(other.gameNumber_),
      gamesAmountInSet_(other.gamesAmountInSet_),
      isSetOfGamesEnded_(other.isSetOfGamesEnded_),
      goodsTokenGame_(other.goodsTokenGame_),
      mountainsBuildersSettlersGame_(other.mountainsBuildersSettlersGame_),
      seaMapRulesApplied_(other.seaMapRulesApplied_),
      cityPower_(other.cityPower_),
      builderCardUsed_(other.builderCardUsed_),
      settlersCardUsed_(other.settlersCardUsed_),
      lastCancelledMove_(other.lastCancelledMove_),
      lastCompletedTurn_(other.lastCompletedTurn_),
      multiplayerGame_(other.multiplayerGame_),
      startTimeInMiliseconds_(other.startTimeInMiliseconds_),
      lastMoveTimeInMiliseconds_(other.lastMoveTimeInMiliseconds_) {
    // Cards and journal entries never change, so they are shared; everything the rules change is copied.
    players.reserve(other.players.size());
    // The list owns its players through unique_ptr, so the copy needs PlayerInfo objects of its
    // own. Money spent in the copy then leaves the source game's player as he was.
    for (const auto& player : other.players) players.push_back(std::make_unique<PlayerInfo>(*player));
    // These ActionInfo objects are changed in place during a turn: OnMadeMove lowers Amount and
    // the ship payment rewrites ActionType. They are therefore duplicated one by one. An absent
    // list stays absent and does not become an empty one, and null entries keep their position.
    auto copyActions = [](const std::optional<ActionsList>& list) -> std::optional<ActionsList> {
        if (!list) return std::nullopt;
        ActionsList copy;
        copy.reserve(list->size());
        for (const auto& action : *list)
            copy.push_back(action ? std::make_shared<ActionInfo>(*action) : nullptr);
        return copy;
    };
    expectedActions = copyActions(other.expectedActions);
    skipedActions = copyActions(other.skipedActions);

    // A board passed by the caller is used as it is. It should have the same region IDs as the
    // other game's board, since the moves below are matched by full region ID.
    if (!board && other.board_) board = ::Board::GetLogicCopyOfBoard(other.board_.get());
    board_ = std::move(board);
    subscribeToBoard();

    // The moves of the turn point at regions of this copy's board.
    auto repoint = [this](Region* region) -> Region* {
        return region != nullptr && board_ ? board_->GetRegion(region->GetFullRegionID()) : nullptr;
    };
    doneMoves.reserve(other.doneMoves.size());
    for (const auto& move : other.doneMoves) {
        // Null moves are dropped, so the copied list can be shorter than the source list.
        if (!move) continue;
        auto copy = std::make_shared<MoveInfo>(*move);
        if (copy->ActionData) {
            // The region is looked up through the source move and its ID, since a pointer into the
            // other board is of no use on this one. Where the lookup gives null, as for an action
            // without a target region, the setter is not called and the field stays as it was
            // copied.
            if (Region* target = repoint(move->ActionData->TargetRegion()))
                copy->ActionData->SetTargetRegion(target);
            if (Region* source = repoint(move->ActionData->SourceRegion()))
                copy->ActionData->SetSourceRegion(source);
        }
        doneMoves.push_back(std::move(copy));
    }
}

// Passing a null board asks for a logic copy of this game's board. The caller owns the result.
std::unique_ptr<GameState> GameState::Clone(std::shared_ptr<::Board> board) const {
    return std::make_unique<GameState>(*this, std::move(board));
}

// The handlers on the board hold a raw pointer to this object, and the board is shared and may
// outlive it, so they have to go first. The comparison with instance_ means that destroying a
// clone does not unset the current game.
GameState::~GameState() {
    unsubscribeFromBoard();
    if (instance_ == this) instance_ = nullptr;
}

// ---- The current instance -------------------------------------------------------------------------------

GameState* GameState::GameStateInstance() {
    return instance_;
}

// Detaches the current game from its board and forgets the game, but does not delete it: instance_
// does not own the object. Unsubscribing has to come before the reset, because it reaches the
// regions through board_.
void GameState::CleanInstance() {
    if (instance_ != nullptr && instance_->board_) {
        instance_->unsubscribeFromBoard();
        instance_->board_.reset();
    }
    instance_ = nullptr;
}

// Forgets the pointer and nothing else. The old object keeps its board and its subscriptions,
// unlike after CleanInstance.
void GameState::ResetInstanceForTests() {
    instance_ = nullptr;
}

// Makes this object the current game and, if a board is given, moves the game onto it. The full
// recount is needed after the swap because the event handlers add and subtract differences, and
// the stored totals still describe the old board. With a null board the present one stays.
void GameState::SetThisInstanceAsCurrent(std::shared_ptr<::Board> board) {
    instance_ = this;
    if (board) {
        setNewBoard(std::move(board));
        calculateVictoryPoints();
    }
}

// ---- Tables ---------------------------------------------------------------------------------------------

int GameState::GetStartMoneyForPlayersNumber(int numberOfPlayers) {
    // Fewer players start with more money. Five players reach the default branch and get 8, and so
    // does a count below two.
    switch (numberOfPlayers) {
        case 2:
            return 14;
        case 3:
            return 11;
        case 4:
            return 9;
        default:
            return 8;
    }
}

// More players mean fewer rounds: 2 give 13, 3 give 10, 4 give 8 and 5 give 7. StartNewGameInSet
// passes the number of players who have not surrendered, so a count of 1 is possible and also
// gives 13.
int GameState::GetRoundsAmountForPlayersNumber(int playersNumber) {
    if (playersNumber > 4) return 7;
    if (playersNumber == 4) return 8;
    if (playersNumber < 3) return 13;
    return 10;
}

// What a player must own before the builders card is offered to him. It acts as a threshold and
// not as a price: decideIfClaimBuildersCard takes no goods away.
GoodsCollection GameState::GetBuildersGoodsCollection() {
    return {GoodInfo(GoodType::Tree, 1), GoodInfo(GoodType::Carrot, 2), GoodInfo(GoodType::Iron, 1)};
}

// Ten tokens, two of each of five types. setGoodTokensInRegions draws from this list without
// putting tokens back, so one deal places a type at most twice.
std::vector<GoodType> GameState::getGoodTokensStartSet() {
    return {GoodType::Tree, GoodType::Tree, GoodType::Carrot, GoodType::Carrot, GoodType::Iron,
            GoodType::Iron, GoodType::Coal, GoodType::Coal,   GoodType::Ruby,   GoodType::Ruby};
}

// Hands out a new object on each call. The result goes into expectedActions, where OnMadeMove
// counts its Amount down, and a shared object would be used up after the first claim.
std::shared_ptr<ActionInfo> GameState::BuildersCardAction() {
    return std::make_shared<ActionInfo>(buildersCardAction);
}

std::shared_ptr<ActionInfo> GameState::SettlersCardAction() {
    return std::make_shared<ActionInfo>(::ActionType::AddSettlersToActions, 1);
}

ActionsList GameState::SettlersCardActionsSet() {
    return {SettlersCardAction()};
}

// ---- Error lines and checks -----------------------------------------------------------------------------

std::string GameState::logError(const std::string& message) {
    return RuleChecks::logError(message);
}

std::string GameState::logErrorCardSelection(const std::string& message, int playerId, int cardId) {
    return RuleChecks::logErrorCardSelection(message, playerId, cardId);
}

std::string GameState::logErrorAction(const std::string& message, int playerId, const MoveInfo* moveInfo) {
    return RuleChecks::logErrorAction(message, playerId, moveInfo);
}

std::string GameState::logErrorBid(const std::string& message) {
    return RuleChecks::logErrorBid(message);
}

std::string GameState::logErrorBid(const std::string& message, int playerId, int amount) {
    return RuleChecks::logErrorBid(message, playerId, amount);
}

std::string GameState::logErrorSelectPlayerToStartGame(const std::string& message, int playerId) {
    return RuleChecks::logErrorSelectPlayerToStartGame(message, playerId);
}

// Packs the present state into a value object that does the checking. It is a snapshot, so it is
// built anew for each check and must not be kept across a change of phase, turn or card. The
// current player is read through currentPlayerIdOrNone because CurrentPlayer would log an error
// when there is no phase.
RuleChecks GameState::ruleChecks() const {
    RuleChecks checks;
    checks.gamePhase = gamePhase_;
    checks.numberOfCardSlots = NumberOfExposedCards();
    checks.numberOfPlayers = NumberOfPlayers();
    checks.currentPlayerId = currentPlayerIdOrNone();
    checks.surrendered.reserve(players.size());
    // The flags are pushed in seat order, so the index in this list is the player ID.
    for (const auto& player : players) checks.surrendered.push_back(player->Surrendered);
    checks.cardSelected = selectedActionCard != nullptr;
    return checks;
}

bool GameState::checkGamePhase(::GamePhase expected) const {
    return ruleChecks().checkGamePhase(expected);
}

bool GameState::checkPlayerAndCard(int playerId, int cardId, bool checkCurrentPlayer) const {
    return ruleChecks().checkPlayerAndCard(playerId, cardId, checkCurrentPlayer);
}

bool GameState::checkPlayerAndMove(int playerId, const MoveInfo* moveInfo, bool checkCurrentPlayer,
                                   bool checkMoveInfo) const {
    return ruleChecks().checkPlayerAndMove(playerId, moveInfo, checkCurrentPlayer, checkMoveInfo);
}

// Guards the points getters: an unknown ID is logged and they answer 0 without reading past the
// end of their lists.
bool GameState::checkPlayerId(int playerId) const {
    if (validIndex(playerId, players.size())) return true;
    logError("Podano niepoprawne ID gracza.");
    return false;
}

// ---- Set-up ---------------------------------------------------------------------------------------------

bool GameState::setupNewSetOfGames(PlayersList&& newPlayers, std::shared_ptr<::Board> board, bool goodsTokens,
                                   int gamesToPlay, bool mountainsBuildersSettlersGame,
                                   bool multiplayerGame) {
    // Errors about the player list and the board are collected so that one call reports both. No
    // member is changed until the checks have passed, so a refused call leaves a running game as
    // it was and does not take over the players.
    bool rejected = false;
    if (newPlayers.empty()) {
        logError("Pusta tablica graczy!");
        logError("Niepoprawna ilość graczy!: 0");
        rejected = true;
    } else if (newPlayers.size() < 2 || newPlayers.size() > 5) {
        logError("Niepoprawna ilość graczy!: " + std::to_string(newPlayers.size()));
        rejected = true;
    }
    if (!board) {
        logError("Przekazano null zamiast obiektu planszy!");
        rejected = true;
    }
    // endCurrentGame ends the set when gameNumber_ equals this amount. The first game already has
    // number 1, so a set of zero games would not reach its end by counting.
    if (gamesToPlay <= 0) {
        logError("Niepoprawna ilość gier do rozegrania: " + str(gamesToPlay));
        return false;
    }
    if (rejected) return false;
    // Player IDs are used directly as indexes into players, bids and the points lists, hence this
    // strict rule. A player with ID 1 at index 0 is refused, and a null entry is treated as ID -1
    // and fails in the same way.
    for (std::size_t i = 0; i < newPlayers.size(); ++i) {
        const int id = newPlayers[i] ? newPlayers[i]->ID() : -1;
        if (id != static_cast<int>(i)) {
            logError("ID gracza nie zgadza się z miejscem w podanej tablicy graczy. Id gracza: " + str(id) +
                     " Indeks w tablicy: " + std::to_string(i));
            return false;
        }
    }

    instance_ = this;
    // The size has to be read before the list is moved from, because the lists below are sized
    // with it.
    const std::size_t n = newPlayers.size();
    // This gives the list its length. The zeros are replaced by 0, 1, 2 and so on in
    // initialSetupPlayers, and by the real turn order after the bid.
    playersOrder.assign(n, 0);
    // RestartGame passes this object's own list. Moving a vector onto itself could lose its
    // contents, so in that case the players stay where they are.
    if (&newPlayers != &players) players = std::move(newPlayers);
    gameNumber_ = 0;
    gamesAmountInSet_ = gamesToPlay;
    goodsTokenGame_ = goodsTokens;
    mountainsBuildersSettlersGame_ = mountainsBuildersSettlersGame;
    multiplayerGame_ = multiplayerGame;
    isSetOfGamesEnded_ = false;
    // StartNewGameInSet refuses to run while a game is in progress. Marking the current game as
    // ended, with gameNumber_ at 0, lets it open game 1.
    isCurrentGameEnded_ = true;
    // These lists must have one entry per player before the regions are reset. An owner change
    // runs the handlers, which check the ID against players.size() and then index here.
    pointsForRegions.assign(n, 0);
    pointsForContinents.assign(n, 0);
    pointsAtBeginningOfLastTurn.assign(n, 0);
    setNewBoard(std::move(board));
    return StartNewGameInSet();
}

// Moves the subscriptions to another board and derives the map rules from its maps. Passing the
// board already in use changes nothing and keeps its handlers. Points are not recounted here; both
// callers see to that afterwards.
void GameState::setNewBoard(std::shared_ptr<::Board> board) {
    if (board == board_) return;
    // A handler left on an earlier board would change this game when that board changes.
    unsubscribeFromBoard();
    // Reset to the lowest value first, because the loop below can raise cityPower_ but not lower
    // it. Otherwise a high value from the previous board would stay.
    cityPower_ = 1;
    board_ = std::move(board);
    seaMapRulesApplied_ = false;
    if (!board_) return;
    // One sea map is enough to switch the sea rules on for the whole board, and the strongest map
    // decides the city power: maps with powers 1 and 2 give 2.
    for (const Map* map : board_->Maps()) {
        if (map->IsSeaMap()) seaMapRulesApplied_ = true;
        cityPower_ = std::max(cityPower_, map->CityPower());
        GoodInfo::SetupPointsTiersForMap(map->MapPrefabNumber());
    }
    subscribeToBoard();
}

// Registers handlers that forward owner changes to this object. They capture a raw pointer, and
// the same pointer is passed as the key by which unsubscribeFromBoard finds them again. Call it
// once for a board, after board_ has been set.
void GameState::subscribeToBoard() {
    if (!board_) return;
    for (Region* region : board_->GetRegions()) {
        region->OnRegionOwnerHasChanged.Subscribe(
            [this](Region* r, int newOwnerId, int previousOwnerId) {
                OnRegionOwnerHasChanged(r, newOwnerId, previousOwnerId);
            },
            this);
    }
    for (Continent* continent : board_->GetContinents()) {
        continent->OnContinentOwnerHasChanged.Subscribe(
            [this](Continent* c, int newOwnerId, int previousOwnerId) {
                OnContinentOwnerHasChanged(c, newOwnerId, previousOwnerId);
            },
            this);
    }
}

// Works on the board in board_, so it has to run while that still points to the board that carries
// the handlers.
void GameState::unsubscribeFromBoard() {
    if (!board_) return;
    for (Region* region : board_->GetRegions()) region->OnRegionOwnerHasChanged.UnsubscribeAll(this);
    for (Continent* continent : board_->GetContinents())
        continent->OnContinentOwnerHasChanged.UnsubscribeAll(this);
}

// Opens the next game of the set. It refuses while a game is running and after the set has ended.
// Board and seats stay the same between games; cards, regions, players and bids are prepared
// afresh, in that order.
bool GameState::StartNewGameInSet() {
    if (!isCurrentGameEnded_ || isSetOfGamesEnded_) {
        logError(
            "Nie można rozpocząć nowej gry w aktualnej serii, bo aktualna gra się jeszcze nie zakończyła.");
        return false;
    }
    isCurrentGameEnded_ = false;
    roundNumber_ = 1;
    currentOrderNumber = 0;
    gameNumber_ += 1;
    // Fixed for the whole game from the players still taking part. If one of five has surrendered
    // in an earlier game, the next game has 8 rounds and not 7; a surrender during the game does
    // not change the number.
    roundsAmount_ = GetRoundsAmountForPlayersNumber(getNumberOfNotSurrenderedPlayers());
    lastCancelledMove_.reset();
    lastCompletedTurn_.reset();
    startTimeInMiliseconds_ = GlobalConsts::NowTimeInMilliseconds();
    lastMoveTimeInMiliseconds_ = startTimeInMiliseconds_;
    gameStateLog.clear();
    clearTurn();
    initialSetupCards();
    // Regions are reset before the players are prepared, because initialSetupPlayers puts the
    // first troops on the start region.
    initialSetupRegions(goodsTokenGame_, mountainsBuildersSettlersGame_);
    initialSetupPlayers();
    prepareBid();
    // Owner changes during the set-up may already have run the handlers on totals from an earlier
    // game. Counting from the board gives them a correct base to add differences to.
    calculateVictoryPoints();
    return true;
}

// Builds a new deck, deals the open row and forgets the cards of the previous game.
void GameState::initialSetupCards() {
    deck.emplace(NumberOfPlayers());
    exposedCards = deck->GetCards(ExposedCardsMaxNumber, true);
    usedCards.clear();
    selectedActions.reset();
    selectedActionCard.reset();
    selectedActionCardId = -1;
    selectedActionSetId = -1;
    // Without the mountains rules both special cards count as used from the start, which rules
    // them out. With those rules they begin unused, and taking one sets its flag until the next
    // game is set up.
    builderCardUsed_ = !mountainsBuildersSettlersGame_;
    settlersCardUsed_ = !mountainsBuildersSettlersGame_;
}

// Resets the board for a new game and deals the tokens. The order of the two token steps matters:
// the mountain step removes the regions it picks from this local list, so goods tokens have to be
// dealt while the list is still complete.
void GameState::initialSetupRegions(bool setGoodTokens, bool setMountainTokens) {
    if (!board_) return;
    std::vector<Region*> regions = board_->GetRegions();
    for (Region* region : regions) region->ResetRegion();
    if (setGoodTokens) setGoodTokensInRegions(regions);
    if (setMountainTokens) setMountainsTokensInRegions(regions);
    // Continents are checked after the loop over the regions, so that their owner is worked out
    // from the finished state and not from a half-reset board.
    for (Continent* continent : board_->GetContinents()) continent->CheckForNewOwner();
}

// Gives a random type to the regions that carry a goods token, drawing from a pool of ten without
// putting anything back. If there are more such regions than tokens, the rest keep what they had
// and a line is logged.
void GameState::setGoodTokensInRegions(const std::vector<Region*>& regions) {
    std::vector<GoodType> pool = getGoodTokensStartSet();
    for (Region* region : regions) {
        if (!region->HasGoodToken()) continue;
        if (pool.empty()) {
            engine::Log::Info("Zabrakło tokenów do początkowego rozstawienia!");
            return;
        }
        // The index is used as drawn, so the upper bound has to be exclusive: with ten tokens left
        // it must lie between 0 and 9.
        const int index = engine::Random::Range(0, static_cast<int>(pool.size()));
        region->SetGoodToken(pool[static_cast<std::size_t>(index)]);
        pool.erase(pool.begin() + index);
    }
}

// Marks five different random regions as mountains. A chosen region is erased from the caller's
// list, so it cannot be drawn twice, and the caller gets the list back shortened. With fewer than
// five regions the loop stops when the list is empty.
void GameState::setMountainsTokensInRegions(std::vector<Region*>& regions) {
    int tokens = 5;
    while (tokens > 0 && !regions.empty()) {
        const int index = engine::Random::Range(0, static_cast<int>(regions.size()));
        regions[static_cast<std::size_t>(index)]->SetMountainToken(true);
        regions.erase(regions.begin() + index);
        --tokens;
    }
}

// Resets the players and places their first troops. Without a start region the error is logged and
// the players are still prepared, but no troops go onto the board.
void GameState::initialSetupPlayers() {
    Region* start = board_ ? board_->GetStartRegion() : nullptr;
    if (start == nullptr) logError("Plansza nie ma regionu startowego!");
    // Counted from the players still in the game: four seats with one surrendered player give 11
    // each, not 9.
    const int startMoney = GetStartMoneyForPlayersNumber(getNumberOfNotSurrenderedPlayers());
    for (std::size_t id = 0; id < players.size(); ++id) {
        PlayerInfo& player = *players[id];
        player.PreparePlayerToNewGame(startMoney);
        if (!player.Surrendered && start != nullptr) {
            // The same three troops are added to the region and taken from the player's supply.
            // Change both numbers together, or the board and the supply no longer add up.
            start->AddTroopsOfPlayerToRegion(static_cast<int>(id), 3);
            player.SpendTroops(3);
        }
        // Seat order serves as a placeholder until the bid decides the turn order. Surrendered
        // players keep an entry too, since the list must name each player once.
        playersOrder[id] = static_cast<int>(id);
    }
}

// Opens the bid. NotBidValue marks players who still have to bid. Surrendered players start with a
// bid of 0, so nobody waits for them.
void GameState::prepareBid() {
    bids.assign(players.size(), 0);
    bidWinnerID = -1;
    playerSelectedToStartGame = -1;
    for (std::size_t id = 0; id < players.size(); ++id) bids[id] = players[id]->Surrendered ? 0 : NotBidValue;
    gamePhase_ = ::GamePhase::Bid;
}

// Starts the whole set again with the same players, board and options. The surrender flags must be
// cleared before the set-up, which derives the number of rounds and the start money from the
// players still taking part.
void GameState::RestartGame() {
    const int startMoney = GetStartMoneyForPlayersNumber(NumberOfPlayers());
    for (const auto& player : players) {
        player->PreparePlayerToNewGame(startMoney);
        player->CleanFinishedGamesResults();
        player->Surrendered = false;
    }
    // The std::move is a mere cast here. setupNewSetOfGames notices that it was given its own list
    // and leaves it in place, and the unchanged board keeps its handlers.
    setupNewSetOfGames(std::move(players), board_, goodsTokenGame_, gamesAmountInSet_,
                       mountainsBuildersSettlersGame_, multiplayerGame_);
}

// ---- Simple queries -------------------------------------------------------------------------------------

PlayerInfo* GameState::BidWinner() const {
    return validIndex(bidWinnerID, players.size()) ? players[static_cast<std::size_t>(bidWinnerID)].get()
                                                   : nullptr;
}

PlayerInfo* GameState::PlayerSelectedToStartGame() const {
    return validIndex(playerSelectedToStartGame, players.size())
               ? players[static_cast<std::size_t>(playerSelectedToStartGame)].get()
               : nullptr;
}

GameState::CardsList GameState::GetExposedCardsList() const {
    return exposedCards;
}

// Null has two meanings here: a bad index, which is logged, or a valid slot whose card was bought
// in the current turn. SelectCard empties that slot and EndPlayersTurn removes it.
std::shared_ptr<Card> GameState::GetExposedCard(int index) const {
    if (!validIndex(index, exposedCards.size())) {
        logError("Podano niepoprawny indeks karty.");
        return nullptr;
    }
    return exposedCards[static_cast<std::size_t>(index)];
}

// The price belongs to the slot and not to the card. When a card leaves the row, those behind it
// move down one slot and take over that slot's price. An unknown slot is logged and reported as 0,
// so check the ID before using the result as a price.
int GameState::GetExposedCardCost(int cardId) const {
    if (!validIndex(cardId, exposedCardsCosts.size())) {
        logError("Karta o podanym ID nie istnieje. Podany ID: " + str(cardId));
        return 0;
    }
    return exposedCardsCosts[static_cast<std::size_t>(cardId)];
}

// The position in the result is the set ID that SelectActionsSet expects: 0 for the normal set, 1
// for the alternative one. Without a selected card the result is empty.
std::vector<ActionsList> GameState::GetActionsSetsFromSelectedCard() const {
    std::vector<ActionsList> sets;
    if (!selectedActionCard) return sets;
    sets.push_back(selectedActionCard->ActionsInfo);
    if (selectedActionCard->HasAlternative()) sets.push_back(selectedActionCard->AlternativeActionsInfo);
    return sets;
}

int GameState::getNumberOfNotSurrenderedPlayers() const {
    return static_cast<int>(
        std::count_if(players.begin(), players.end(), [](const auto& p) { return !p->Surrendered; }));
}

int GameState::GetNumberOfPlayersInGame() const {
    return getNumberOfNotSurrenderedPlayers();
}

std::vector<PlayerInfo*> GameState::GetPlayersInGame() const {
    std::vector<PlayerInfo*> result;
    for (const auto& p : players) {
        if (!p->Surrendered) result.push_back(p.get());
    }
    return result;
}

int GameState::GetNumberOfHumanPlayersInGame() const {
    return static_cast<int>(std::count_if(players.begin(), players.end(), [](const auto& p) {
        return !p->Surrendered && p->PlayerType() == PlayerType::Human;
    }));
}

int GameState::GetNumberOfHumanPlayers() const {
    return static_cast<int>(std::count_if(
        players.begin(), players.end(), [](const auto& p) { return p->PlayerType() == PlayerType::Human; }));
}

bool GameState::IsAnyHumanPlayerInGame() const {
    return GetNumberOfHumanPlayersInGame() > 0;
}

// Adds the goods on the open cards to those still in the deck, by amount and not by number of
// cards. An open Tree card of 2 and a Universal card of 1 count as 3 with withUniversal and as 2
// without it. Slots emptied in the current turn are skipped.
int GameState::GetNumberOfGoodsLeftOfType(GoodType goodType, bool withUniversal) const {
    int sum = 0;
    for (const auto& card : exposedCards) {
        if (!card) continue;
        const GoodType type = card->GoodInfo.GoodType;
        if (type == goodType || (withUniversal && type == GoodType::Universal)) sum += card->GoodInfo.Amount;
    }
    if (deck) sum += deck->GetNumberOfGoodsLeftOfType(goodType, withUniversal);
    return sum;
}

// ---- Bid and the first player ---------------------------------------------------------------------------

int GameState::currentPlayerIdOrNone() const {
    // Who is to act depends on the phase: a player with an open bid, then the bid winner, then the
    // player at the current place in the turn order. The result is -1 when there is nobody. Unlike
    // CurrentPlayer this logs nothing, so the checks can call it at will.
    if (players.empty()) return -1;
    auto atOrder = [this]() {
        return validIndex(currentOrderNumber, playersOrder.size())
                   ? playersOrder[static_cast<std::size_t>(currentOrderNumber)]
                   : -1;
    };
    switch (gamePhase_) {
        case ::GamePhase::Bid:
            // Bids may arrive in a different order than the seats, so the lowest ID with an open
            // bid is reported. If player 0 has bid and players 1 and 2 have not, the answer is 1.
            // Once the bids are complete, the turn order decides.
            for (std::size_t id = 0; id < bids.size(); ++id) {
                if (bids[id] == NotBidValue) return static_cast<int>(id);
            }
            return atOrder();
        case ::GamePhase::SelectPlayerToStartGame:
            return validIndex(bidWinnerID, players.size()) ? bidWinnerID : -1;
        default:
            return atOrder();
    }
}

// Asking without a phase is logged, but the lookup still runs. The result can be null, so callers
// have to test it.
PlayerInfo* GameState::CurrentPlayer() const {
    if (gamePhase_ == ::GamePhase::NoPhase)
        logError("Zażądano aktualnego gracza, ale tak naprawdę nie ma takiego.");
    const int id = currentPlayerIdOrNone();
    return validIndex(id, players.size()) ? players[static_cast<std::size_t>(id)].get() : nullptr;
}

// Records one player's bid. It does not have to be that player's turn: whoever has an open bid may
// place it. No money moves here, since EndBid charges the winner alone; the amount may be anything
// from 0 up to what the player owns.
bool GameState::Bid(int playerIndex, int amount) {
    if (!checkGamePhase(::GamePhase::Bid)) return false;
    std::string message;
    // The order of these tests matters: the later ones use playerIndex to read bids and players,
    // so the index has to be checked first.
    if (!validIndex(playerIndex, players.size())) {
        message = "Niepoprawny indeks gracza.";
    } else if (bids[static_cast<std::size_t>(playerIndex)] != NotBidValue) {
        message = "Gracz o podanym ID już licytował.";
    } else if (amount < 0 || amount > players[static_cast<std::size_t>(playerIndex)]->Money()) {
        message = "Niepoprawna ilość monet.";
    }
    if (!message.empty()) {
        logErrorBid(message, playerIndex, amount);
        return false;
    }
    bids[static_cast<std::size_t>(playerIndex)] = amount;
    gameStateLog.push_back(
        std::make_shared<const GameStateLog>(GameStateLogType::PlayerBid, playerIndex, amount));
    lastMoveTimeInMiliseconds_ = GlobalConsts::NowTimeInMilliseconds();
    return true;
}

// Closes the bid and returns the winner's ID, or -1 if it cannot be closed yet. A tie goes to the
// preferred player if he is among the leaders, and otherwise to a random leader. The winner pays
// his bid and the phase moves on to the choice of the first player.
int GameState::EndBid(int preferedWinerIndex) {
    if (!checkGamePhase(::GamePhase::Bid)) return -1;
    int topBid = -1;
    int soleLeader = -1;
    for (std::size_t id = 0; id < players.size(); ++id) {
        int& bid = bids[id];
        if (bid == NotBidValue) {
            if (players[id]->Surrendered) {
                // He counts as having bid 0 from now on, but this scan passes him over.
                bid = 0;
                continue;
            } else {
                logErrorBid("Nie wszyscy gracze zalicytowali. Nie można zakończyć licytacji!",
                            static_cast<int>(id), -1);
                return -1;
            }
        }
        // soleLeader is -1 as long as the top bid is shared. Bids of 3, 5 and 5 make player 0 and
        // then player 1 the leader, and the second 5 clears the field again. A later 6 would set
        // it once more.
        if (bid > topBid) {
            topBid = bid;
            soleLeader = static_cast<int>(id);
        } else if (bid == topBid) {
            soleLeader = -1;
        }
    }
    if (getNumberOfNotSurrenderedPlayers() == 0) {
        // Nobody is left to win the bid, so no turn order can be built.
        logErrorBid("Wszyscy gracze się poddali. Nie można wyłonić zwycięzcy licytacji!", -1, topBid);
        return -1;
    }
    int winner = soleLeader;
    if (winner == -1) {
        // The preferred player must hold the top bid; otherwise the preference is ignored. Passing
        // -1 leaves a tie to chance.
        if (validIndex(preferedWinerIndex, players.size()) &&
            bids[static_cast<std::size_t>(preferedWinerIndex)] == topBid) {
            winner = preferedWinerIndex;
        } else {
            std::vector<int> candidates;
            for (std::size_t id = 0; id < players.size(); ++id) {
                // Surrendered players hold a bid of 0, so they would be among the leaders when
                // nobody offers more than 0. They are filtered out here.
                if (!players[id]->Surrendered && bids[id] == topBid)
                    candidates.push_back(static_cast<int>(id));
            }
            winner = candidates[static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(candidates.size())))];
        }
    }
    // The winner is made current explicitly. setupPlayersOrderAfterBid keeps whoever stands at the
    // old currentOrderNumber in the rebuilt order, and that need not be the winner.
    setupPlayersOrderAfterBid(winner);
    setCurrentPlayer(winner);
    players[static_cast<std::size_t>(winner)]->SpendMoney(topBid);
    bidWinnerID = winner;
    gamePhase_ = ::GamePhase::SelectPlayerToStartGame;
    gameStateLog.push_back(std::make_shared<const GameStateLog>(GameStateLogType::EndBid, winner, -1));
    lastMoveTimeInMiliseconds_ = GlobalConsts::NowTimeInMilliseconds();
    return winner;
}

// Builds the turn order by going round the table from the given player: with four players and
// player 2 first it is 2, 3, 0, 1. Surrendered players are then moved behind the others. An
// invalid index leaves the order untouched.
void GameState::setupPlayersOrderAfterBid(int firstPlayerIndex) {
    const int n = NumberOfPlayers();
    if (!validIndex(firstPlayerIndex, players.size())) return;
    playersOrder.resize(static_cast<std::size_t>(n));
    for (int position = 0; position < n; ++position) {
        playersOrder[static_cast<std::size_t>(position)] = (firstPlayerIndex + position) % n;
    }
    moveSurrenderedPlayersToEndInPlayersOrder();
}

// Moves surrendered players to the end and keeps the relative order within both groups. With 0 and
// 2 surrendered, 0, 1, 2, 3 becomes 0, 1, 3, 2 and then 1, 3, 0, 2. Positions shift on the way, so
// the current player is remembered by ID and looked up again at the end.
void GameState::moveSurrenderedPlayersToEndInPlayersOrder() {
    const int current = currentPlayerIdOrNone();
    auto surrenderedAt = [this](std::size_t position) {
        const int id = playersOrder[position];
        return validIndex(id, players.size()) && players[static_cast<std::size_t>(id)]->Surrendered;
    };
    const std::size_t n = playersOrder.size();
    // Starts at the last but one place, as the last has nothing behind it, and works towards the
    // front. A surrendered player then stops in front of those already moved. For fewer than two
    // entries the start value is 0 and the loop does not run.
    for (std::size_t i = n >= 2 ? n - 1 : 0; i-- > 0;) {
        if (!surrenderedAt(i)) continue;
        for (std::size_t j = i; j + 1 < n && !surrenderedAt(j + 1); ++j)
            std::swap(playersOrder[j], playersOrder[j + 1]);
    }
    setCurrentPlayer(current);
}

// Translates an ID into a place in the turn order. An ID that is not in the list, such as -1,
// leaves currentOrderNumber as it is.
void GameState::setCurrentPlayer(int playerId) {
    const auto it = std::find(playersOrder.begin(), playersOrder.end(), playerId);
    if (it != playersOrder.end()) currentOrderNumber = static_cast<int>(it - playersOrder.begin());
}

// Lets the bid winner name the first player, who may be himself, and opens the action phase. The
// choice can be made once for a game.
bool GameState::SelectPlayerToStartGameAfterBid(int playerWhoMakeChoiceID, int selectedPlayerID) {
    if (!checkGamePhase(::GamePhase::SelectPlayerToStartGame)) return false;
    if (playerSelectedToStartGame != -1) {
        logErrorSelectPlayerToStartGame("Wybrano już gracza rozpoczynajacego.", playerSelectedToStartGame);
        return false;
    }
    if (!validIndex(selectedPlayerID, players.size())) {
        logErrorSelectPlayerToStartGame("Niepoprawny indeks wybranego gracza.", selectedPlayerID);
        return false;
    }
    if (bidWinnerID == -1 || playerWhoMakeChoiceID != bidWinnerID) {
        logErrorSelectPlayerToStartGame(
            "Niepoprawny indeks gracza decydującego o wyborze gracza rozpoczynającego.",
            playerWhoMakeChoiceID);
        return false;
    }
    playerSelectedToStartGame = selectedPlayerID;
    gameStateLog.push_back(std::make_shared<const GameStateLog>(GameStateLogType::SelectPlayerToStartAfterBid,
                                                                selectedPlayerID, -1));
    setupPlayersOrderAfterBid(selectedPlayerID);
    // This must follow the call above. The phase is still the selection phase there, so that call
    // leaves currentOrderNumber on the bid winner and not on the chosen player.
    currentOrderNumber = 0;
    // The phase has to change before the next line, because in the selection phase
    // currentPlayerIdOrNone would answer with the bid winner.
    gamePhase_ = ::GamePhase::Action;
    const int current = currentPlayerIdOrNone();
    if (validIndex(current, players.size())) {
        // Both values are frozen as the turn begins. CanCurrentPlayerSelectCard compares prices
        // with this money, so its answers stay the same after the player has paid for a card.
        currentPlayersMoneyAtTurnBeginning = players[static_cast<std::size_t>(current)]->Money();
        pointsAtBeginningOfLastTurn[static_cast<std::size_t>(current)] = GetPlayersVictoryPoints(current);
    }
    lastMoveTimeInMiliseconds_ = GlobalConsts::NowTimeInMilliseconds();
    return true;
}

// Outside the bid phase the answer is an empty list, whatever the old bids say.
std::vector<PlayerInfo*> GameState::GetPlayersThatNotBid() const {
    std::vector<PlayerInfo*> result;
    if (gamePhase_ != ::GamePhase::Bid) return result;
    for (std::size_t id = 0; id < bids.size(); ++id) {
        if (bids[id] == NotBidValue) result.push_back(players[id].get());
    }
    return result;
}

int GameState::GetPlayersAmountThatNotBid() const {
    return static_cast<int>(GetPlayersThatNotBid().size());
}

// Surrendered players are in this list as well, because their bid counts as 0 and not as open.
std::vector<PlayerInfo*> GameState::GetPlayersThatBid() const {
    std::vector<PlayerInfo*> result;
    for (std::size_t id = 0; id < bids.size() && id < players.size(); ++id) {
        if (bids[id] != NotBidValue) result.push_back(players[id].get());
    }
    return result;
}

// Repeatedly takes the highest remaining bid. The strict comparison keeps the lower ID in front on
// equal bids: bids of 2, 5 and 5 give players 1, 2, 0.
std::vector<PlayerInfo*> GameState::GetPlayersThatBidInWinningBidOrder() const {
    std::vector<PlayerInfo*> remaining = GetPlayersThatBid();
    std::vector<PlayerInfo*> result;
    while (!remaining.empty()) {
        std::size_t best = 0;
        int bestBid = -1;
        for (std::size_t i = 0; i < remaining.size(); ++i) {
            const int bid = bids[static_cast<std::size_t>(remaining[i]->ID())];
            if (bid > bestBid) {
                bestBid = bid;
                best = i;
            }
        }
        result.push_back(remaining[best]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return result;
}

int GameState::GetHighestBidValue() const {
    int highest = -1;
    for (const int bid : bids) highest = std::max(highest, bid);
    return highest;
}

int GameState::GetBidLevelOfPlayer(int playerId) const {
    return validIndex(playerId, bids.size()) && validIndex(playerId, players.size())
               ? bids[static_cast<std::size_t>(playerId)]
               : -1;
}

bool GameState::HasPlayerBid(int playerId) const {
    return GetBidLevelOfPlayer(playerId) != NotBidValue;
}

std::vector<PlayerInfo*> GameState::GetPlayersInOrder() const {
    std::vector<PlayerInfo*> result;
    for (const int id : playersOrder) {
        if (validIndex(id, players.size())) result.push_back(players[static_cast<std::size_t>(id)].get());
    }
    return result;
}

// Goes round the end of the list: in the order 2, 0, 1 the player before 2 is 1. An ID that is not
// in the order gives null.
PlayerInfo* GameState::GetPlayerBeforePlayerInOrder(int playerID) const {
    const auto it = std::find(playersOrder.begin(), playersOrder.end(), playerID);
    if (it == playersOrder.end()) return nullptr;
    const int before = it == playersOrder.begin() ? playersOrder.back() : *(it - 1);
    return validIndex(before, players.size()) ? players[static_cast<std::size_t>(before)].get() : nullptr;
}

// Lists the human players by their next turn, beginning with the current place. With four humans
// in the order 0, 1, 2, 3 and place 2 current, the result is 2, 3, 0, 1. Players who have
// surrendered are left out.
std::vector<PlayerInfo*> GameState::GetNextHumanPlayersListInTurnOrder() const {
    std::vector<PlayerInfo*> result;
    auto addRange = [&](int from, int to) {
        for (int position = std::max(from, 0); position < to && validIndex(position, playersOrder.size());
             ++position) {
            const int id = playersOrder[static_cast<std::size_t>(position)];
            if (!validIndex(id, players.size())) continue;
            PlayerInfo* player = players[static_cast<std::size_t>(id)].get();
            if (player->PlayerType() == PlayerType::Human && !player->Surrendered) result.push_back(player);
        }
    };
    const int n = static_cast<int>(playersOrder.size());
    addRange(currentOrderNumber, n);
    // The players in front of the current place act again in the next round. In the last round of
    // the action phase there is none, so they are left out and the example above shrinks to 2, 3.
    if (!(gamePhase_ == ::GamePhase::Action && roundNumber_ >= roundsAmount_))
        addRange(0, currentOrderNumber);
    return result;
}

std::vector<PlayerInfoAndOrderPair> GameState::GetHumanPlayersInOrder() const {
    std::vector<PlayerInfoAndOrderPair> result;
    switch (gamePhase_) {
        case ::GamePhase::SelectPlayerToStartGame:
        case ::GamePhase::Action: {
            const std::vector<PlayerInfo*> next = GetNextHumanPlayersListInTurnOrder();
            // The number is the position in the waiting list: 0 is the human whose turn comes
            // first.
            for (std::size_t i = 0; i < next.size(); ++i) result.emplace_back(next[i], static_cast<int>(i));
            break;
        }
        case ::GamePhase::Bid: {
            // During the bid, humans who still have to act share the number 0, ahead of the
            // players who have already bid.
            for (std::size_t id = 0; id < players.size(); ++id) {
                PlayerInfo* player = players[id].get();
                if (player->PlayerType() == PlayerType::Human && !player->Surrendered &&
                    bids[id] == NotBidValue) {
                    result.emplace_back(player, 0);
                }
            }
            const std::vector<PlayerInfo*> ranked = GetPlayersThatBidInWinningBidOrder();
            int order = 1;
            // Equal bids share a number: three humans with bids of 5, 5 and 3 get 1, 1 and 2. The
            // comparison looks at the previous player in the ranking, so it depends on the list
            // being sorted from high to low.
            for (std::size_t i = 0; i < ranked.size(); ++i) {
                PlayerInfo* player = ranked[i];
                if (i > 0 && player->PlayerType() == PlayerType::Human && !player->Surrendered &&
                    bids[static_cast<std::size_t>(player->ID())] <
                        bids[static_cast<std::size_t>(ranked[i - 1]->ID())]) {
                    ++order;
                }
                result.emplace_back(player, order);
            }
            break;
        }
        case ::GamePhase::NoPhase:
            break;
    }
    return result;
}

// Finds the human who is acting now or was the last to act. It walks back from the current place
// to the front, then from the end of the order down to just behind the current place. With place 1
// current and a human at place 3 alone, it looks at 1, 0 and then 3. Null means no human is left
// in the game.
PlayerInfo* GameState::GetCurrentOrLastHumanPlayer() const {
    auto humanAt = [this](int position) -> PlayerInfo* {
        const int id = playersOrder[static_cast<std::size_t>(position)];
        if (!validIndex(id, players.size())) return nullptr;
        PlayerInfo* player = players[static_cast<std::size_t>(id)].get();
        return player->PlayerType() == PlayerType::Human && !player->Surrendered ? player : nullptr;
    };
    const int n = static_cast<int>(playersOrder.size());
    // The limit n - 1 guards against a current place beyond the end of the list; with an empty
    // order neither loop runs.
    for (int position = std::min(currentOrderNumber, n - 1); position >= 0; --position) {
        if (PlayerInfo* player = humanAt(position)) return player;
    }
    for (int position = n - 1; position > currentOrderNumber; --position) {
        if (PlayerInfo* player = humanAt(position)) return player;
    }
    return nullptr;
}

// ---- End of turn, end of game, results, surrender -------------------------------------------------------

void GameState::clearTurn() {
    // Forgets what belongs to a single turn. EndPlayersTurn has to copy the moves, the card and
    // the flags into its turn record before calling this.
    doneMoves.clear();
    addShipUsedInCurrentTurn = false;
    buildersCardUsedInCurrentTurn = false;
    settlersCardUsedInCurrentTurn = false;
    targetSettlersPlayerId = -1;
    selectedActions.reset();
    selectedActionCard.reset();
    selectedActionCardId = -1;
    selectedActionSetId = -1;
    expectedActions.reset();
    skipedActions.reset();
}

// Closes the current player's turn in a fixed order: record it, discard the card, clear the turn,
// find the next player, end the round or the game if needed, and refill the row. MakeMove gets
// here on NoAction, and MarkPlayerAsSurrendered when the current player gives up.
bool GameState::EndPlayersTurn(int playerId) {
    if (!checkGamePhase(::GamePhase::Action)) return false;
    if (isCurrentGameEnded_) {
        logErrorAction("Aktualna gra już się zakończyła.", playerId, nullptr);
        return false;
    }
    if (!checkPlayerAndMove(playerId, nullptr, true, false)) return false;
    PlayerInfo& player = *players[static_cast<std::size_t>(playerId)];

    // Taken before clearTurn, which resets these members. A turn in which no card was bought is
    // stored as the last completed turn too.
    auto completed = std::make_shared<ComplexPlayerTurnInfo>(
        playerId, selectedActionCardId, selectedActionSetId, settlersCardUsedInCurrentTurn,
        addShipUsedInCurrentTurn, targetSettlersPlayerId, doneMoves);
    lastCompletedTurn_ = completed;

    for (const auto& move : doneMoves) {
        if (!move || !move->ActionInfo) continue;
        const ::ActionType type = move->ActionInfo->ActionType;
        // The action type alone does not set the flag: the two regions must also be water
        // neighbours.
        if (type == ::ActionType::MoveArmiesOverWater && move->ActionData) {
            const Region* source = move->ActionData->SourceRegion();
            const Region* target = move->ActionData->TargetRegion();
            if (source != nullptr && target != nullptr && source->IsRegionWaterNeighbourOfRegion(target)) {
                player.PlayerUsedWaterConnection = true;
                break;
            }
        } else if (type == ::ActionType::AddShipToActions) {
            player.PlayerUsedAddShipToRegularMovementAction = true;
        }
    }

    // A turn without a card adds no journal entry and discards nothing.
    if (selectedActionCard) {
        gameStateLog.push_back(std::make_shared<const GameStateLog>(*completed));
        usedCards.push_back(selectedActionCard);
        if (validIndex(selectedActionCardId, exposedCards.size())) {
            // Removes the slot that SelectCard emptied. The cards behind it move one slot down:
            // after card 2 is taken, the card with ID 3 gets ID 2 and its price.
            exposedCards.erase(exposedCards.begin() + selectedActionCardId);
        }
    }

    clearTurn();

    const int n = NumberOfPlayers();
    auto surrenderedAt = [this](int position) {
        const int id = playersOrder[static_cast<std::size_t>(position)];
        return validIndex(id, players.size()) && players[static_cast<std::size_t>(id)]->Surrendered;
    };
    // Takes at least one step and then passes over surrendered players. The bound is tested before
    // the list is read, and reaching n means the round is over.
    do {
        ++currentOrderNumber;
    } while (currentOrderNumber < n && surrenderedAt(currentOrderNumber));

    const bool lastPlayerStanding = getNumberOfNotSurrenderedPlayers() <= 1;
    if (currentOrderNumber >= n || lastPlayerStanding) {
        currentOrderNumber = 0;
        // In a game of 10 rounds, round 9 leaves a difference of 1 and play goes on, while round
        // 10 leaves 0 and ends the game. With one player or none left it ends at once, whatever
        // the round.
        if (roundsAmount_ - roundNumber_ < 1 || lastPlayerStanding) {
            endCurrentGame();
        } else {
            ++roundNumber_;
        }
    }

    // Runs after the bought card has been erased. New cards join the end of the row, so those
    // already lying there keep their lower slots. If the deck gives fewer cards than asked for,
    // the row stays shorter.
    if (!isCurrentGameEnded_ && deck && NumberOfExposedCards() < ExposedCardsMaxNumber) {
        const CardsList drawn = deck->GetCards(ExposedCardsMaxNumber - NumberOfExposedCards(), true);
        exposedCards.insert(exposedCards.end(), drawn.begin(), drawn.end());
    }

    const int next = currentPlayerIdOrNone();
    if (validIndex(next, players.size())) {
        currentPlayersMoneyAtTurnBeginning = players[static_cast<std::size_t>(next)]->Money();
        pointsAtBeginningOfLastTurn[static_cast<std::size_t>(next)] = GetPlayersVictoryPoints(next);
    }
    lastMoveTimeInMiliseconds_ = GlobalConsts::NowTimeInMilliseconds();
    return true;
}

// Counts region and continent points from scratch. The handlers keep the totals current between
// calls; this is for moments when the base itself changes, such as a new game or another board. A
// region without a valid owner counts for nobody. Goods are not moved here.
void GameState::calculateVictoryPoints() {
    pointsForRegions.assign(players.size(), 0);
    pointsForContinents.assign(players.size(), 0);
    if (!board_) return;
    for (const Region* region : board_->GetRegions()) {
        const int owner = region->GetWinningPlayerInRegion();
        if (validIndex(owner, players.size())) {
            pointsForRegions[static_cast<std::size_t>(owner)] +=
                region->GetVictoryPointsNumberForControllingRegion();
        }
    }
    for (const Continent* continent : board_->GetContinents()) {
        const int owner = continent->GetWinningPlayerOnContinent();
        if (validIndex(owner, players.size())) {
            pointsForContinents[static_cast<std::size_t>(owner)] +=
                continent->GetVictoryPointsNumberForControllingContinent();
        }
    }
}

// Carries the points of a region, and its goods token if it has one, from the old owner to the new
// one. Either ID may be invalid, meaning nobody, and that half is then skipped. When a region
// worth 1 point passes from player 0 to player 2, the first loses 1 and the second gains 1.
void GameState::OnRegionOwnerHasChanged(Region* region, int newOwnerId, int previousOwnerId) {
    if (region == nullptr) return;
    std::optional<GoodInfo> good;
    if (region->HasGoodToken()) good = GoodInfo(region->GoodToken(), 1);
    // Goods outside these types stay with the region: points change hands but no player's goods
    // do.
    const bool movesGood = good && GoodInfo::IsGoodTypeBasicOrUniversal(good->GoodType);
    const int points = region->GetVictoryPointsNumberForControllingRegion();
    if (validIndex(previousOwnerId, players.size())) {
        pointsForRegions[static_cast<std::size_t>(previousOwnerId)] -= points;
        if (movesGood) players[static_cast<std::size_t>(previousOwnerId)]->TakeGoodsFromPlayer(*good, true);
    }
    if (validIndex(newOwnerId, players.size())) {
        pointsForRegions[static_cast<std::size_t>(newOwnerId)] += points;
        if (movesGood) players[static_cast<std::size_t>(newOwnerId)]->AddGoodsToPlayer(*good, true);
    }
}

// The continent counterpart: the points change hands in the same way, but there are no goods to
// move.
void GameState::OnContinentOwnerHasChanged(Continent* continent, int newOwnerId, int previousOwnerId) {
    if (continent == nullptr) return;
    const int points = continent->GetVictoryPointsNumberForControllingContinent();
    if (validIndex(previousOwnerId, players.size()))
        pointsForContinents[static_cast<std::size_t>(previousOwnerId)] -= points;
    if (validIndex(newOwnerId, players.size()))
        pointsForContinents[static_cast<std::size_t>(newOwnerId)] += points;
}

int GameState::GetPlayersVictoryPoinstForRegions(int playerId) const {
    return checkPlayerId(playerId) ? pointsForRegions[static_cast<std::size_t>(playerId)] : 0;
}

int GameState::GetPlayersVictoryPointsForContinents(int playerId) const {
    return checkPlayerId(playerId) ? pointsForContinents[static_cast<std::size_t>(playerId)] : 0;
}

// Sums a stored part and a live part: region and continent points come from the running totals,
// goods points are worked out from what the player owns now. With 4, 2 and 5 the result is 11.
int GameState::GetPlayersVictoryPoints(int playerId) const {
    if (!checkPlayerId(playerId)) return 0;
    const auto id = static_cast<std::size_t>(playerId);
    return pointsForRegions[id] + pointsForContinents[id] + players[id]->GetVictoryPointFromOwnedGoods(true);
}

// The value was frozen when the player's latest turn began, so for the current player it refers to
// the turn now running.
int GameState::GetPlayersVictoryPointsAtBeginningOfHisLastTurn(int playerId) const {
    return checkPlayerId(playerId) ? pointsAtBeginningOfLastTurn[static_cast<std::size_t>(playerId)] : 0;
}

// Scores the game and stores one result for each player. Regions and continents are counted again
// from the board, and the running totals are neither read nor changed.
void GameState::endCurrentGame() {
    isCurrentGameEnded_ = true;
    const std::size_t n = players.size();
    std::vector<int> regionPoints(n, 0), continentPoints(n, 0), ownedRegions(n, 0), troopsOnBoard(n, 0);
    if (board_) {
        for (const Region* region : board_->GetRegions()) {
            const int owner = region->GetWinningPlayerInRegion();
            if (validIndex(owner, n)) {
                regionPoints[static_cast<std::size_t>(owner)] +=
                    region->GetVictoryPointsNumberForControllingRegion();
                ownedRegions[static_cast<std::size_t>(owner)] += 1;
            }
            // Troops are counted wherever they stand, also in regions that belong to another
            // player.
            for (std::size_t id = 0; id < n; ++id) {
                troopsOnBoard[id] += region->GetNumberOfTroopsOfPlayerInRegion(static_cast<int>(id));
            }
        }
        for (const Continent* continent : board_->GetContinents()) {
            const int owner = continent->GetWinningPlayerOnContinent();
            if (validIndex(owner, n)) {
                continentPoints[static_cast<std::size_t>(owner)] +=
                    continent->GetVictoryPointsNumberForControllingContinent();
            }
        }
    }
    std::vector<int> goodsPoints(n, 0), total(n, 0), money(n, 0);
    std::vector<bool> surrendered(n, false);
    for (std::size_t id = 0; id < n; ++id) {
        goodsPoints[id] = players[id]->GetVictoryPointFromOwnedGoods(true);
        total[id] = regionPoints[id] + continentPoints[id] + goodsPoints[id];
        money[id] = players[id]->Money();
        surrendered[id] = players[id]->Surrendered;
    }
    // The ranking goes into a local order: the turn order stays as it is.
    std::vector<int> ranking;
    const std::vector<int> places = getPlacesArrayAfterPlayersSortByResults(
        ranking, total, money, ownedRegions, troopsOnBoard, surrendered);
    for (std::size_t id = 0; id < n; ++id) {
        // Games are numbered from 1 but results are stored from 0, so the first game goes to index
        // 0, the ID GetPlayersInWinOrder takes.
        players[id]->AddGameResult(gameNumber_ - 1, places[id], total[id], regionPoints[id],
                                   continentPoints[id], goodsPoints[id], ownedRegions[id], troopsOnBoard[id]);
    }
    // The set ends with its last game, or earlier if at most one player is left to play on.
    if (gameNumber_ == gamesAmountInSet_ || getNumberOfNotSurrenderedPlayers() <= 1)
        isSetOfGamesEnded_ = true;
}

// Sorts player IDs by their keys, highest first, and keeps the existing order for equal keys: IDs
// 0, 1, 2 with keys 3, 7, 7 become 1, 2, 0. The key list is overwritten with -1 on the way, so
// pass a copy. Keys must be greater than INT_MIN, where the search for the highest begins.
void GameState::stableSortPlayersOrderByArray(std::vector<int>& playersOrderArray, std::vector<int>& array) {
    const std::vector<int> snapshot = playersOrderArray;
    std::vector<bool> taken(snapshot.size(), false);
    // An ID without a key counts as -1 and so ends up behind players whose keys are zero or more.
    auto key = [&array](int id) {
        return validIndex(id, array.size()) ? array[static_cast<std::size_t>(id)] : -1;
    };
    for (std::size_t position = 0; position < snapshot.size(); ++position) {
        std::size_t best = snapshot.size();
        int bestKey = INT_MIN;
        for (std::size_t i = 0; i < snapshot.size(); ++i) {
            // The strict comparison is what makes the sort stable: on equal keys the entry found
            // first wins.
            if (!taken[i] && key(snapshot[i]) > bestKey) {
                bestKey = key(snapshot[i]);
                best = i;
            }
        }
        taken[best] = true;
        playersOrderArray[position] = snapshot[best];
        if (validIndex(snapshot[best], array.size())) array[static_cast<std::size_t>(snapshot[best])] = -1;
    }
}

// Ranks the players and returns their places by ID, with the ranking itself in playersOrder.
// Players still in the game come first; then points, money, troops on the board and owned regions
// decide, in that order. Lists of different lengths are logged and give an empty ranking and no
// places.
std::vector<int> GameState::getPlacesArrayAfterPlayersSortByResults(std::vector<int>& playersOrder,
                                                                    const std::vector<int>& pointsTotal,
                                                                    const std::vector<int>& money,
                                                                    const std::vector<int>& ownedRegions,
                                                                    const std::vector<int>& troopsOnBoard,
                                                                    const std::vector<bool>& surrenderFlags) {
    const std::size_t n = pointsTotal.size();
    if (money.size() != n || ownedRegions.size() != n || troopsOnBoard.size() != n ||
        surrenderFlags.size() != n) {
        logError("Niezgodne długości tablic wyników graczy.");
        playersOrder.clear();
        return {};
    }
    playersOrder.resize(n);
    std::vector<int> stillIn(n);
    for (std::size_t i = 0; i < n; ++i) {
        playersOrder[i] = static_cast<int>(i);
        stillIn[i] = surrenderFlags[i] ? 0 : 1;
    }
    // Sorts by the least important key first and the most important last. As the sort is stable,
    // each pass keeps the earlier order among equals. Points of 20, 20, 15 and money of 3, 5, 9
    // give 2, 1, 0 after the money pass and 1, 0, 2 after the points pass.
    for (const std::vector<int>* keys : {&ownedRegions, &troopsOnBoard, &money, &pointsTotal,
                                         static_cast<const std::vector<int>*>(&stillIn)}) {
        // The sort destroys its key list, and the comparison further down still needs the original
        // values.
        std::vector<int> copy = *keys;
        stableSortPlayersOrderByArray(playersOrder, copy);
    }
    std::vector<int> places(n, 0);
    for (std::size_t position = 0; position < n; ++position) {
        const auto id = static_cast<std::size_t>(playersOrder[position]);
        if (position == 0) {
            places[id] = 1;
            continue;
        }
        const auto before = static_cast<std::size_t>(playersOrder[position - 1]);
        // Players share a place when they are equal in all five criteria, and the place after them
        // is skipped: two winners and one other player get 1, 1 and 3. Comparing with the player
        // just in front is enough because equal players stand next to each other.
        const bool equal = pointsTotal[id] == pointsTotal[before] && money[id] == money[before] &&
                           troopsOnBoard[id] == troopsOnBoard[before] &&
                           ownedRegions[id] == ownedRegions[before] &&
                           surrenderFlags[id] == surrenderFlags[before];
        places[id] = equal ? places[before] : static_cast<int>(position) + 1;
    }
    return places;
}

// Ranks the players and, unlike endCurrentGame, also adopts the ranking as the turn order. Money
// and surrender flags come from the players themselves.
std::vector<int> GameState::setupPlayersOrderAfterEndGame(const std::vector<int>& pointsTotal,
                                                          const std::vector<int>& ownedRegions,
                                                          const std::vector<int>& troopsOnBoard) {
    std::vector<int> money;
    std::vector<bool> surrendered;
    for (const auto& player : players) {
        money.push_back(player->Money());
        surrendered.push_back(player->Surrendered);
    }
    std::vector<int> ranking;
    std::vector<int> places = getPlacesArrayAfterPlayersSortByResults(
        ranking, pointsTotal, money, ownedRegions, troopsOnBoard, surrendered);
    // A length mismatch leaves the ranking empty; the turn order is then kept.
    if (ranking.size() == players.size()) playersOrder = ranking;
    return places;
}

// Returns the players of one game from first to last place. The results come back through the
// second parameter in seat order, not in ranking order. A game ID outside the set gives nullopt
// and no results.
std::optional<std::vector<PlayerInfo*>> GameState::GetPlayersInWinOrder(
    int gameId, std::optional<std::vector<std::shared_ptr<PlayerGameResult>>>& playersResults) const {
    playersResults.reset();
    if (gameId < 0 || gameId >= gamesAmountInSet_) {
        logError("Podano Id gry z poza dopuszczalnego zakresu");
        return std::nullopt;
    }
    std::vector<std::shared_ptr<PlayerGameResult>> results;
    std::vector<PlayerInfo*> ordered;
    for (const auto& player : players) {
        results.push_back(player->GetGameResult(gameId));
        ordered.push_back(player.get());
    }
    playersResults = results;
    // Game IDs start at 0 and game numbers at 1. While game 2 is running, ID 0 is finished and ID
    // 1 is not; ID 1 becomes finished once that game has ended. For an unfinished game the players
    // come back in seat order.
    const bool finished = gameId + 1 < gameNumber_ || (gameId + 1 == gameNumber_ && isCurrentGameEnded_);
    if (!finished) return ordered;
    auto placeOf = [&results](const PlayerInfo* player) {
        const auto& result = results[static_cast<std::size_t>(player->ID())];
        // A player without a stored result sorts behind those who have one. The stable sort leaves
        // players with equal places in seat order.
        return result ? result->Place : INT_MAX;
    };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const PlayerInfo* a, const PlayerInfo* b) { return placeOf(a) < placeOf(b); });
    return ordered;
}

// Ranks the players over the whole set by their summed results, with the same tie rules as a
// single game. playersResults is in seat order and the returned list in ranking order, so an index
// into one does not fit the other.
std::vector<PlayerInfo*> GameState::GetPlayerInWinOrderInSet(
    std::vector<std::shared_ptr<PlayerGameResult>>& playersResults) const {
    playersResults.clear();
    std::vector<int> total, money, ownedRegions, troops;
    std::vector<bool> surrendered;
    for (const auto& player : players) {
        auto sum = player->GetSummedGamesResult();
        total.push_back(sum->TotalVPs);
        money.push_back(sum->Money);
        ownedRegions.push_back(sum->OwnedRegions);
        troops.push_back(sum->TroopsOnBoard);
        surrendered.push_back(player->Surrendered);
        // Moved away last, since the lines above still read the sum.
        playersResults.push_back(std::move(sum));
    }
    std::vector<int> ranking;
    const std::vector<int> places =
        getPlacesArrayAfterPlayersSortByResults(ranking, total, money, ownedRegions, troops, surrendered);
    std::vector<PlayerInfo*> ordered;
    // The places from the set ranking replace whatever place the summed result held.
    for (std::size_t id = 0; id < players.size(); ++id) playersResults[id]->Place = places[id];
    for (const int id : ranking) ordered.push_back(players[static_cast<std::size_t>(id)].get());
    return ordered;
}

// Takes a player out of the game and finishes the step the others would otherwise wait for: his
// turn, his choice of first player or his open bid. Returns false for an unknown or already
// surrendered player, and also if that follow-up step failed.
bool GameState::MarkPlayerAsSurrendered(int playerId) {
    if (!validIndex(playerId, players.size())) return false;
    PlayerInfo& player = *players[static_cast<std::size_t>(playerId)];
    if (player.Surrendered) return false;
    // Set before the follow-up steps, because these count the remaining players and pass over the
    // surrendered ones.
    player.Surrendered = true;

    // The automatic follow-up step is not journalled: replaying the surrender repeats it.
    auto dropEntryWrittenSince = [this](std::size_t sizeBefore, GameStateLogType type) {
        // The size check matters because EndPlayersTurn writes no entry for a turn without a card.
        // Without it, an older turn entry at the end of the journal would be removed.
        if (gameStateLog.size() > sizeBefore && gameStateLog.back()->LogType == type) gameStateLog.pop_back();
    };
    bool followUpDone = true;
    switch (gamePhase_) {
        case ::GamePhase::Action:
            // An ended game has no turn left to end.
            if (!isCurrentGameEnded_ && currentPlayerIdOrNone() == playerId) {
                const std::size_t sizeBefore = gameStateLog.size();
                followUpDone = EndPlayersTurn(playerId);
                if (followUpDone) dropEntryWrittenSince(sizeBefore, GameStateLogType::PlayerTurn);
            }
            // Needed also when somebody else is on turn. The current player keeps his turn, since
            // the reordering restores him by ID.
            if (!isCurrentGameEnded_) moveSurrenderedPlayersToEndInPlayersOrder();
            break;
        case ::GamePhase::SelectPlayerToStartGame:
            if (playerId == bidWinnerID) {
                const std::size_t sizeBefore = gameStateLog.size();
                // A surrendering bid winner is made to choose himself. setupPlayersOrderAfterBid
                // then moves him to the end, so the next remaining player round the table starts.
                followUpDone = SelectPlayerToStartGameAfterBid(playerId, playerId);
                if (followUpDone)
                    dropEntryWrittenSince(sizeBefore, GameStateLogType::SelectPlayerToStartAfterBid);
            }
            break;
        case ::GamePhase::Bid:
            // Counts as a bid of 0, even if the player had bid more. If his was the last open bid,
            // the bid is closed at once, with ties left to chance.
            bids[static_cast<std::size_t>(playerId)] = 0;
            if (getNumberOfNotSurrenderedPlayers() == 0) {
                // Nobody is left to win the bid: the game is over.
                endCurrentGame();
            } else if (GetPlayersAmountThatNotBid() == 0) {
                const std::size_t sizeBefore = gameStateLog.size();
                followUpDone = EndBid(-1) != -1;
                if (followUpDone) dropEntryWrittenSince(sizeBefore, GameStateLogType::EndBid);
            }
            break;
        case ::GamePhase::NoPhase:
            break;
    }
    // Written after the follow-up step has been dropped from the journal, and written even if that
    // step failed.
    gameStateLog.push_back(
        std::make_shared<const GameStateLog>(GameStateLogType::PlayerSurrendered, playerId, -1));
    if (!followUpDone) {
        logError("Gracz się poddał, ale nie udało się dokończyć jego kroku gry. ID Gracza: " + str(playerId));
        return false;
    }
    return true;
}

// ---- Card and action-set choice -------------------------------------------------------------------------

bool GameState::IsCardSelectionOperationExpected() const {
    // A turn goes through three states, read from two pointers: no card yet, a card without a
    // chosen action set, and both. This is the first state; IsActionsSetSelectionOperationExpected
    // is the second.
    return gamePhase_ == ::GamePhase::Action && !isCurrentGameEnded_ && !selectedActionCard;
}

bool GameState::IsActionsSetSelectionOperationExpected() const {
    return gamePhase_ == ::GamePhase::Action && !isCurrentGameEnded_ && selectedActionCard &&
           !selectedActions;
}

std::shared_ptr<ActionInfo> GameState::GetExpectedActionInfo() const {
    // Returns a copy, so a caller cannot alter the queue through it. The question whether anything
    // is expected comes first because front() needs a non-empty list.
    if (!IsAnyActionExpected() || !expectedActions->front()) return nullptr;
    return std::make_shared<ActionInfo>(*expectedActions->front());
}

// Compares the price with the money held when the turn began, not with the present amount, so
// buying a card does not change the answers for the rest of the row. SelectCard itself checks the
// present amount.
bool GameState::CanCurrentPlayerSelectCard(int cardId) const {
    if (isCurrentGameEnded_ || gamePhase_ != ::GamePhase::Action) return false;
    if (!checkPlayerAndCard(currentPlayerIdOrNone(), cardId, false)) return false;
    return currentPlayersMoneyAtTurnBeginning >= GetExposedCardCost(cardId);
}

// Names the first rule that forbids the settlers card. No bought card is required, so it can come
// before the card choice. Pass logErrors as false to ask without writing to the log.
bool GameState::CanPlayerSelectSettlersCard(int playerId, bool logErrors) const {
    std::string message;
    if (!mountainsBuildersSettlersGame_) {
        message = "Obecna gra nie jest grą z aktywnymi zasadami rozszerzenia Mountains.";
    } else if (isCurrentGameEnded_) {
        message = "Aktualna gra już się zakończyła.";
    } else if (playerId != currentPlayerIdOrNone()) {
        message = "Teraz jest tura innego gracza.";
    } else if (settlersCardUsed_) {
        message = "Karta Settlers już została wykorzystana.";
    } else if (!validIndex(playerId, players.size()) ||
               players[static_cast<std::size_t>(playerId)]->Money() < SettlersCost) {
        message = "Tego gracza nie stać by opłacić kartę Settlers.";
    }
    if (message.empty()) return true;
    if (logErrors) logErrorCardSelection(message, playerId, -1);
    return false;
}

// Paying for a ship needs a sea map, the player's own turn, a chosen card and action set, enough
// money and a land movement in that set, and it works once a turn. The test for selectedActions
// comes before the last one, which dereferences it.
bool GameState::CanPlayerSelectAddShipToRegularMovement(int playerId, bool logErrors) const {
    std::string message;
    if (!seaMapRulesApplied_) {
        message = "Obecna gra nie jest grą z aktywnymi zasadami mapy morskiej.";
    } else if (playerId != currentPlayerIdOrNone()) {
        message = "Teraz jest tura innego gracza.";
    } else if (addShipUsedInCurrentTurn) {
        message = "Ten gracz już zapłacił za transformację ruchu na morski w tej trurze.";
    } else if (!selectedActionCard) {
        message =
            "Ten Gracz nie wybrał jeszcze karty. Żeby móc dodać statek do normalnego trzeba najpierw wybrać "
            "podstawową kartę i zestaw akcji.";
    } else if (!selectedActions) {
        message =
            "Ten Gracz nie wybrał jeszcze zestawu akcji z wybranej karty. Żeby móc dodać statek do "
            "normalnego "
            "trzeba najpierw wybrać podstawową kartę i zestaw akcji.";
    } else if (!validIndex(playerId, players.size()) ||
               players[static_cast<std::size_t>(playerId)]->Money() < AddShipCost) {
        message = "Tego gracza nie stać by opłacić transformację akcji na ruch morski.";
    } else if (!ActionInfo::IncludesActionType(::ActionType::MoveArmies, *selectedActions)) {
        message =
            "Aktualnie wybrany zestaw akcji z karty nie zawiera akcji ruchu wojsk. Statek można dodać tylko "
            "to "
            "kacji normalnego przemieszczania jednostek.";
    }
    if (message.empty()) return true;
    if (logErrors) logErrorCardSelection(message, playerId, -1);
    return false;
}

// Previews what a card would offer with a ship added, without changing the game. The result says
// whether the player can pay for the slot and the ship together. On a lack of money it is false
// although both output parameters are filled in.
bool GameState::CanCurrentPlayerAddShipToExposedCard(int exposedCardId, ActionsList& actionsSetAfterChange,
                                                     int& actionSetId) const {
    // Cleared first, so that an early return leaves an empty list and set ID -1 and not values
    // from a previous call.
    actionsSetAfterChange.clear();
    actionSetId = -1;
    const int current = currentPlayerIdOrNone();
    if (!seaMapRulesApplied_ || !checkPlayerAndCard(current, exposedCardId, false)) return false;
    // The slot of the card already bought is empty, so that card is taken from selectedActionCard.
    const std::shared_ptr<Card> card = exposedCardId == selectedActionCardId
                                           ? selectedActionCard
                                           : exposedCards[static_cast<std::size_t>(exposedCardId)];
    if (!card) return false;
    const ActionsList* set = nullptr;
    int setId = -1;
    if (!card->DoesCardIncludeActionType(::ActionType::MoveArmies, set, setId) || set == nullptr)
        return false;
    for (const auto& action : *set) {
        // The actions belong to the card, which copies of the game share, so the type is changed
        // on duplicates.
        auto copy = std::make_shared<ActionInfo>(*action);
        if (copy->ActionType == ::ActionType::MoveArmies)
            copy->ActionType = ::ActionType::MoveArmiesOverWater;
        actionsSetAfterChange.push_back(std::move(copy));
    }
    actionSetId = setId;
    return players[static_cast<std::size_t>(current)]->Money() >=
           GetExposedCardCost(exposedCardId) + AddShipCost;
}

bool GameState::HasCurrentPlayerEnougdGoodsToClaimBuilldersCard() const {
    const int current = currentPlayerIdOrNone();
    if (!validIndex(current, players.size())) return false;
    return GoodInfo::DoesGoodsCollectionContainsGoodsCollection(
        players[static_cast<std::size_t>(current)]->OwnedGoods(), GetBuildersGoodsCollection());
}

// Buys a card: the player pays the slot's price, gets the card's goods and holds the card until
// the turn ends. The checks come before the first change, so a refusal costs nothing.
bool GameState::SelectCard(int playerId, int cardId) {
    if (!IsCardSelectionOperationExpected()) return false;
    if (!checkPlayerAndCard(playerId, cardId, true)) return false;
    PlayerInfo& player = *players[static_cast<std::size_t>(playerId)];
    const std::shared_ptr<Card> card = exposedCards[static_cast<std::size_t>(cardId)];
    if (!card) {
        logErrorCardSelection("Niepoprawne ID karty.", playerId, cardId);
        return false;
    }
    const int cost = GetExposedCardCost(cardId);
    if (player.Money() < cost) {
        logErrorCardSelection("Ten gracz nie ma wystarczającej ilości monet by wybrać tę kartę", playerId,
                              cardId);
        return false;
    }
    selectedActionCard = card;
    selectedActionCardId = cardId;
    player.SpendMoney(cost);
    player.AddGoodsToPlayer(card->GoodInfo, false);
    // The slot is emptied but not erased, so that the other cards keep their IDs and prices until
    // the turn ends.
    exposedCards[static_cast<std::size_t>(cardId)] = nullptr;
    engine::Log::Info("Gracz: " + str(playerId) + " wybrał kartę: " + str(cardId));
    // A card with an alternative waits for the player to call SelectActionsSet. Otherwise there is
    // nothing to choose and set 0 is taken at once.
    if (card->HasAlternative()) return true;
    return SelectActionsSet(playerId, 0);
}

// Chooses one of the card's action sets and fills the queue of expected actions from it. The
// choice cannot be changed within the turn.
bool GameState::SelectActionsSet(int playerId, int setId) {
    if (!checkPlayerAndMove(playerId, nullptr, true, false)) return false;
    std::string message;
    if (!selectedActionCard) {
        message = "Gracz nie wybrał jeszcze karty.";
    } else if (selectedActions) {
        message = "Gracz wybrał już wczesniej zestaw akcji do wykonania";
    } else if (setId != 0 && !(setId == 1 && selectedActionCard->HasAlternative())) {
        message = "Brak zestawu akcji o podanym Id";
    }
    if (!message.empty()) {
        logErrorAction(message, playerId, nullptr);
        return false;
    }
    selectedActionSetId = setId;
    const ActionsList& set =
        setId == 0 ? selectedActionCard->ActionsInfo : selectedActionCard->AlternativeActionsInfo;
    // This pointer refers to a list inside the card but shares ownership of the card itself, so
    // the list stays valid as long as the pointer is held.
    selectedActions = std::shared_ptr<const ActionsList>(selectedActionCard, &set);
    generateExpectedActionsFromSelectedActions();
    engine::Log::Info("Gracz: " + str(playerId) + " wybrał zestaw akcji: " + str(setId));
    return true;
}

// The queue gets its own copies, because amounts are counted down and types may change during the
// turn while the card must keep its printed values. Without a chosen set the queue exists but is
// empty.
void GameState::generateExpectedActionsFromSelectedActions() {
    expectedActions.emplace();
    if (!selectedActions) return;
    for (const auto& action : *selectedActions) {
        if (action) expectedActions->push_back(std::make_shared<ActionInfo>(*action));
    }
}

// Pays another player for the use of his cities in this turn; placeNewArmies then takes
// targetSettlersPlayerId into account. The target must be a valid player other than the mover.
bool GameState::selectSettlersCard(MoveInfo& move) {
    const int mover = move.PlayerID;
    const int target = move.ActionData ? move.ActionData->TargetId : -1;
    if (!validIndex(target, players.size())) {
        logErrorCardSelection("Podano niepoprawne ID gracza (" + str(target) +
                                  "), z krtórego miasta ten gracz chciałby skorzystać.",
                              mover, -1);
        return false;
    }
    if (target == mover) {
        logErrorCardSelection(
            "Podano niepoprawne ID gracza (" + str(target) + "), nie można wybrać samego siebie", mover, -1);
        return false;
    }
    // Payment comes first: if it is refused, nothing else has changed. The same amount then goes
    // to the chosen player.
    if (!players[static_cast<std::size_t>(mover)]->SpendMoney(SettlersCost)) return false;
    targetSettlersPlayerId = target;
    players[static_cast<std::size_t>(target)]->AddAvailableMoney(SettlersCost);
    // Two flags with different lifetimes: this one blocks the card for the rest of the game, the
    // next one is cleared at the end of the turn.
    settlersCardUsed_ = true;
    settlersCardUsedInCurrentTurn = true;
    engine::Log::Info("Gracz: " + str(mover) + " wybrał kartę: Settlers i zapłacił graczowi: " + str(target));
    return true;
}

bool GameState::selectAddShipToRegularMovement(MoveInfo& move) {
    if (!players[static_cast<std::size_t>(move.PlayerID)]->SpendMoney(AddShipCost)) return false;
    addShipUsedInCurrentTurn = true;
    // Rewrites the land movements still in the queue. From now on such a move has to be requested
    // as MoveArmiesOverWater, because the requested type is compared with the head of the queue.
    if (expectedActions) {
        for (const auto& action : *expectedActions) {
            if (action && action->ActionType == ::ActionType::MoveArmies) {
                action->ActionType = ::ActionType::MoveArmiesOverWater;
            }
        }
    }
    engine::Log::Info(
        "Gracz: " + str(move.PlayerID) +
        " zapłacił za transformację akcji normlanego przemieszczania jednostek na ruch morski.");
    return true;
}

// Answers the offer that OnMadeMove placed in the queue. A refusal is a valid move and returns
// true without using up the card, so the offer can come again in a later turn.
bool GameState::decideIfClaimBuildersCard(MoveInfo& move) {
    if (!mountainsBuildersSettlersGame_ || builderCardUsed_) return false;
    if (!move.ActionData || !move.ActionData->Decision) return true;
    if (!expectedActions) expectedActions.emplace();
    // Added behind the question, which is still at the head. OnMadeMove then takes the question
    // off and the builders action moves up.
    expectedActions->push_back(BuildersCardAction());
    buildersCardUsedInCurrentTurn = true;
    builderCardUsed_ = true;
    return true;
}

// ---- Moves ----------------------------------------------------------------------------------------------

bool GameState::MakeMove(std::shared_ptr<MoveInfo> moveInfo) {
    // The single entry for moves in a turn. It checks the phase, the player, the data and the
    // queue, passes the move to the handler for its type, and lets OnMadeMove do the bookkeeping.
    // A null move is treated as coming from player -1.
    engine::Log::Info("Tura " + str(roundNumber_) + " z " + str(roundsAmount_) +
                      ". Counter AI: " + str(aiPathListsPeak));
    const int mover = moveInfo ? moveInfo->PlayerID : -1;
    if (!checkGamePhase(::GamePhase::Action)) return false;
    if (isCurrentGameEnded_) {
        logErrorAction("Aktualna gra już się zakończyła.", mover, moveInfo.get());
        return false;
    }
    if (!checkPlayerAndMove(mover, moveInfo.get(), true, true)) return false;
    // A surrendered player passes the checks above with any request; only his pass means anything.
    if (!moveInfo || !moveInfo->ActionInfo) return false;
    MoveInfo& move = *moveInfo;
    const ::ActionType type = move.ActionInfo->ActionType;
    // Passing ends the turn before the queue is looked at, so a player may stop with actions left
    // over.
    if (type == ::ActionType::NoAction) return EndPlayersTurn(mover);
    // A negative amount would pass the later test against the expected amount, and OnMadeMove
    // would then raise the remaining amount.
    if (ActionInfo::IsActionTypeCardActionType(type) && move.ActionInfo->Amount < 1) {
        logErrorAction("Niepoprawna ilość akcji do wykonania: " + str(move.ActionInfo->Amount), mover, &move);
        return false;
    }
    // The handlers use ActionData and its regions without testing them again, so they depend on
    // this check having passed.
    if (!checkActionDataForActionType(mover, move) || !checkIfActionIsExpectedForCurrentPlayer(move))
        return false;
    bool done = false;
    switch (type) {
        case ::ActionType::PlaceNewArmies:
            done = placeNewArmies(move);
            break;
        case ::ActionType::MoveArmies:
            done = moveArmies(move, false);
            break;
        case ::ActionType::MoveArmiesOverWater:
            done = moveArmies(move, true);
            break;
        case ::ActionType::BuildCity:
            done = buildCity(move);
            break;
        case ::ActionType::DestroyArmies:
            done = destroyArmies(move);
            break;
        case ::ActionType::SkipAction:
            done = skipAction(move);
            break;
        case ::ActionType::AddShipToActions:
            done = selectAddShipToRegularMovement(move);
            break;
        case ::ActionType::AddSettlersToActions:
            done = selectSettlersCard(move);
            break;
        case ::ActionType::DecideIfClaimBuilders:
            done = decideIfClaimBuildersCard(move);
            break;
        default:
            logError("Podano nieznany typ akcji.");
            return false;
    }
    // A move that failed leaves the queue and the list of done moves untouched, and the player can
    // try another.
    if (!done) return false;
    OnMadeMove(moveInfo);
    return true;
}

// Checks that a move carries the data its type needs. Passing, skipping and paying for a ship need
// none. Armies and cities need a target region, movements a source region as well, and destroying
// armies or using settlers a valid player ID.
bool GameState::checkActionDataForActionType(int playerId, const MoveInfo& move) const {
    const ::ActionType type = move.ActionInfo->ActionType;
    if (type == ::ActionType::NoAction || type == ::ActionType::SkipAction ||
        type == ::ActionType::AddShipToActions) {
        return true;
    }
    std::string message;
    const ActionData* data = move.ActionData.get();
    if (data == nullptr) {
        message = "Brak obiektu ActionData, gdy jest potrzebny.";
    } else if (type != ::ActionType::AddSettlersToActions && type != ::ActionType::DecideIfClaimBuilders &&
               data->TargetRegion() == nullptr) {
        message = "Nie zdefiniowano docelowego regionu akcji.";
    } else if (type == ::ActionType::AddSettlersToActions && data->TargetId == playerId) {
        message = "Przy tej akcji nie możemy wskazać samego siebie. Trzeba wskazać innego gracza.";
    } else if ((type == ::ActionType::AddSettlersToActions || type == ::ActionType::DestroyArmies) &&
               !validIndex(data->TargetId, players.size())) {
        message = "Podano niepoprawne ID gracza, którego armia ma być zniszczona, lub Settlers .";
    } else if ((type == ::ActionType::MoveArmies || type == ::ActionType::MoveArmiesOverWater) &&
               data->SourceRegion() == nullptr) {
        message = "Nie wskazano regionu, z którego armia ma być przemieszczona.";
    }
    if (message.empty()) return true;
    logErrorAction(message, playerId, &move);
    return false;
}

bool GameState::checkIfActionIsExpectedForCurrentPlayer(const MoveInfo& move) const {
    const int current = currentPlayerIdOrNone();
    const ::ActionType type = move.ActionInfo->ActionType;
    // Settlers do not wait in the queue, so they are handled before the test for an empty one.
    if (type == ::ActionType::AddSettlersToActions) return CanPlayerSelectSettlersCard(current, true);
    if (!IsAnyActionExpected()) {
        logErrorAction("W tym momencie nie jest oczekiwana żanda akcja ze strony aktualnego gracza.", current,
                       &move);
        return false;
    }
    if (type == ::ActionType::SkipAction) return true;
    // The head of the queue alone decides, so actions are done in the card's order. They may be
    // split: with 3 expected, a move of 2 is accepted and leaves 1, while a move of 4 is refused.
    const ActionInfo& head = *expectedActions->front();
    if (type == head.ActionType) {
        if (move.ActionInfo->Amount <= head.Amount) return true;
        logErrorAction(
            "Typ akcji jest oczekiwany ze strony aktualnego gracza, ale przekracza oczekwianą ilość akcji "
            "tego typu "
            "do wykonania. Oczekwiano: " +
                str(head.Amount) + ", Zarządano: " + str(move.ActionInfo->Amount),
            current, &move);
        return false;
    }
    // Reached when the head has another type. A ship can thus be bought while something is still
    // expected, even if the movement it is for comes later in the queue.
    if (type == ::ActionType::AddShipToActions) return CanPlayerSelectAddShipToRegularMovement(current, true);
    logErrorAction("W tym momencie jest oczekiwany inny rodzaj akcji (ActionType: " +
                       ActionTypeName(head.ActionType) + ") ze strony aktualnego gracza.",
                   current, &move);
    return false;
}

// Recruits troops from the player's supply into a region. Passing -1 as the second player means
// that no foreign cities count; after settlers were paid for, their owner is passed instead.
bool GameState::placeNewArmies(MoveInfo& move) {
    Region* target = move.ActionData->TargetRegion();
    const int mover = move.PlayerID;
    const int n = move.ActionInfo->Amount;
    PlayerInfo& player = *players[static_cast<std::size_t>(mover)];
    std::string message;
    if (!settlersCardUsedInCurrentTurn) {
        if (!target->CanPlayerRecruitInRegion(mover, -1)) {
            message = "Gracz nie może rekrutować jednostek w tym regionie. Region: " + target->GetStringId();
        }
    } else if (!target->CanPlayerRecruitInRegion(mover, targetSettlersPlayerId)) {
        message =
            "Gracz nie może rekrutować jednostek w tym regionie (Uwzględniając również wykorzystanie karty "
            "Settlers i miasta gracza " +
            str(targetSettlersPlayerId) + "). Region: " + target->GetStringId();
    }
    // An earlier message is kept, so the region rule is reported before a lack of troops.
    if (message.empty() && player.AvailableTroops() < n) {
        message =
            "Gracz nie ma wystarczającej ilości wolnych wojsk do przeprowadzenia rekrutacji. Wolne wojska "
            "gracza: " +
            str(player.AvailableTroops()) + ", wartość rekrutacji: " + str(n);
    }
    if (!message.empty()) {
        logErrorAction(message, mover, &move);
        return false;
    }
    // The supply is reduced before the region grows. A refusal therefore leaves the board
    // unchanged; with 5 free troops and an amount of 3, the region gains 3 and 2 remain.
    if (!player.SpendTroops(n)) return false;
    target->AddTroopsOfPlayerToRegion(mover, n);
    engine::Log::Info("Gracz " + str(mover) + " zrekrutował " + str(n) +
                      " jednostkę/jednostek w regionie: " + target->GetStringId());
    return true;
}

// Moves troops between neighbouring regions and collects the coins lying in the target. A ship
// paid for in this turn allows water connections even if the move itself is of the land type.
bool GameState::moveArmies(MoveInfo& move, bool moveOverWater) {
    Region* source = move.ActionData->SourceRegion();
    Region* target = move.ActionData->TargetRegion();
    const int mover = move.PlayerID;
    const int n = move.ActionInfo->Amount;
    const bool overWater = moveOverWater || addShipUsedInCurrentTurn;
    int movable = source->GetNumberOfTroopsOfPlayerInRegion(mover);
    // On a mountain one unit has to stay behind: of 4 troops 3 can move, and a request for 4 is
    // refused.
    if (source->MountainToken()) movable -= 1;
    if (movable < n || !source->CanPlayerMoveTroopsFromRegion(mover, overWater)) {
        logErrorAction(
            "Gracz nie ma wystarczającej ilości wolnych wojsk w regionie do wykonania żądanego "
            "przemieszczenia. Lub "
            "region nie ma sąsiada, do którego można by przemieścić wojska. Region: " +
                source->GetStringId(),
            mover, &move);
        return false;
    }
    if (!source->IsRegionNeighbourOfRegion(target, overWater)) {
        const std::string reason =
            !overWater && source->IsRegionWaterNeighbourOfRegion(target)
                ? "pownieważ sąsiadują ze sobą przez morze podczas gdy wybrano akcję ruchu "
                  "lądowego. "
                : "pownieważ nie sąsiadują ze sobą. ";
        logErrorAction("Nie można przemieścić wojsk pomiędzy regionami, " + reason + "Region Startowy: " +
                           source->GetStringId() + " Region Docelowey: " + target->GetStringId(),
                       mover, &move);
        return false;
    }
    source->RemoveTroopsOfPlayerFromRegion(mover, n);
    target->AddTroopsOfPlayerToRegion(mover, n);
    // Records in the move whether coins were found. It has to be read before the next line takes
    // them away.
    move.ActionData->Decision = target->HasAnyCoin();
    players[static_cast<std::size_t>(mover)]->AddAvailableMoney(target->TakeAllCoins());
    engine::Log::Info("Gracz " + str(mover) + " przesunął " + str(n) + " jednostkę/jednostek z regionu " +
                      source->GetStringId() + ", do regioniu: " + target->GetStringId());
    return true;
}

// Places cities from the player's supply. The region's rules and the supply are both checked
// before anything changes.
bool GameState::buildCity(MoveInfo& move) {
    Region* target = move.ActionData->TargetRegion();
    const int mover = move.PlayerID;
    const int n = move.ActionInfo->Amount;
    PlayerInfo& player = *players[static_cast<std::size_t>(mover)];
    if (!target->CanPlayerBuildCityInRegion(mover)) {
        logErrorAction("Gracz nie może wybudować miasta w tym regionie. Region: " + target->GetStringId(),
                       mover, &move);
        return false;
    }
    if (player.AvailableCities() < n) {
        logErrorAction("Gracz nie ma wystarczającej ilości wolnych miast do wybudowania.", mover, &move);
        return false;
    }
    if (!player.SpendCities(n)) return false;
    target->AddCityOfPlayerToRegion(mover, n);
    engine::Log::Info("Gracz " + str(mover) + " wybudował " + str(n) +
                      " miasto/miast w regionie: " + target->GetStringId());
    return true;
}

// Removes another player's troops from a region and returns them to his supply, so they can be
// recruited again. If the supply refuses them, the region keeps its troops and the move fails.
bool GameState::destroyArmies(MoveInfo& move) {
    Region* target = move.ActionData->TargetRegion();
    const int mover = move.PlayerID;
    const int victim = move.ActionData->TargetId;
    const int n = move.ActionInfo->Amount;
    if (target->GetNumberOfTroopsOfPlayerInRegion(victim) < n) {
        logErrorAction(
            "Docelowy gracz nie ma wystarczającej ilości wojsk w regionie do zniszczenia w regionie. "
            "Region: " +
                target->GetStringId(),
            mover, &move);
        return false;
    }
    if (!players[static_cast<std::size_t>(victim)]->AddAvailableTroops(n)) return false;
    target->RemoveTroopsOfPlayerFromRegion(victim, n);
    engine::Log::Info("Gracz " + str(mover) + " zniszczył " + str(n) + " jednostkę/jednostek gracza " +
                      str(victim) + " w regionie: " + target->GetStringId());
    return true;
}

// Drops the whole head of the queue, with whatever amount is left: if 1 of 4 units was moved, the
// remaining 3 are skipped as one entry.
bool GameState::skipAction(MoveInfo& move) {
    if (!IsAnyActionExpected()) return false;
    if (!skipedActions) skipedActions.emplace();
    // A shared copy of the pointer, because erasing the queue entry would otherwise release the
    // action that is still stored and logged below.
    const std::shared_ptr<ActionInfo> head = expectedActions->front();
    expectedActions->erase(expectedActions->begin());
    skipedActions->push_back(head);
    engine::Log::Info("Gracz " + str(move.PlayerID) + " pominał wykonywanie akcji " +
                      ActionTypeName(head->ActionType) + " w ilości " + str(head->Amount));
    return true;
}

// Books a move that succeeded: it lowers the expected amount, records the move and may add the
// offer of the builders card. Settlers and ship payments differ in type from the head, so they are
// recorded without using up an action. skipAction has already removed its own entry.
void GameState::OnMadeMove(const std::shared_ptr<MoveInfo>& move) {
    const ::ActionType type = move->ActionInfo->ActionType;
    if (type != ::ActionType::SkipAction && IsAnyActionExpected() &&
        expectedActions->front()->ActionType == type) {
        const std::shared_ptr<ActionInfo> head = expectedActions->front();
        // A request may name the right type but another origin. The move then gets a copy of the
        // expected action with the requested amount, so the record shows where the action came
        // from. It must be a copy, as the head itself is counted down next.
        if (move->ActionInfo->OriginActionType != head->OriginActionType) {
            auto replacement = std::make_shared<ActionInfo>(*head);
            replacement->Amount = move->ActionInfo->Amount;
            move->ActionInfo = replacement;
        }
        // With 3 expected, a move of 2 leaves 1 at the head; a further move of 1 brings it to 0
        // and the next action comes up.
        head->Amount -= move->ActionInfo->Amount;
        if (head->Amount <= 0) expectedActions->erase(expectedActions->begin());
    }
    doneMoves.push_back(move);
    // Once the queue has run empty, a player with enough goods is asked about the builders card,
    // provided it is still free in this game. The answer itself is excluded, otherwise a refusal
    // would bring the same question back at once.
    if (expectedActions && expectedActions->empty() && mountainsBuildersSettlersGame_ && !builderCardUsed_ &&
        HasCurrentPlayerEnougdGoodsToClaimBuilldersCard() && type != ::ActionType::DecideIfClaimBuilders) {
        expectedActions->push_back(std::make_shared<ActionInfo>(decideIfClaimBuildersActionInfo));
    }
}
