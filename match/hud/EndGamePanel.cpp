/*
 * Fills the end-of-game window with the players' results, for one game or for a whole set, and
 * reports the user's choice as events. PresentEndGamePanel opens the window, picks the buttons and
 * tabs that fit the game state, and goes on to ShowGameResult; a click on the last tab leads to
 * ShowSetResult instead. Both hide the other's rows, build their own on first use and pass the
 * players in win order to showPlayersResultsInViews. There WalkTieBreaks decides which tie-break
 * cells each row shows and highlights. Closing runs in two steps, and the closed event is raised
 * once the window is no longer visible.
 */
#include "match/hud/EndGamePanel.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/hud/GoodsViews.h"
#include "match/hud/PlayerResultHeader.h"
#include "match/hud/PlayerViewOf.h"
#include "match/hud/PlayersPanel.h"
#include "rules/GameState.h"
#include "rules/GlobalConsts.h"
#include "rules/PlayerGameResult.h"
#include "rules/PlayerInfo.h"

// ---- one tie-break cell ----

bool PlayerResultDrawObject::Highlighted() const {
    // The outline alone holds the state: a cell without one reports false even while its glow is
    // on.
    return valueLabelOutline && valueLabelOutline->enabled();
}

void PlayerResultDrawObject::SetHighlighted(bool highlighted) {
    if (valueLabelOutline) valueLabelOutline->SetEnabled(highlighted);
    if (iconGlowImage) iconGlowImage->gameObject()->SetActive(highlighted);
}

void PlayerResultDrawObject::Setup(PlayerColor playerColor, int value) {
    if (iconImage) iconImage->color = GlobalConsts::GetColorFromPlayerColor(playerColor);
    if (valueLabel) valueLabel->text = std::to_string(value);
}

// ---- rows ----

void PlayerResultDataView::SetupLabels(const PlayerInfo& playerInfo,
                                       const PlayerGameResult* playerGameResult) {
    if (playerResultHeader) playerResultHeader->Setup(HudPlayerOf(playerInfo));
    // A player without a result gets the values of a default PlayerGameResult, so the lines below
    // need no null check.
    const PlayerGameResult none;
    const PlayerGameResult& result = playerGameResult != nullptr ? *playerGameResult : none;
    const PlayerColor color = playerInfo.PlayerColor();
    if (moneyDrawObject) moneyDrawObject->Setup(color, result.Money);
    if (troopsOnBoardDrawObject) troopsOnBoardDrawObject->Setup(color, result.TroopsOnBoard);
    if (ownedRegionsDrawObject) ownedRegionsDrawObject->Setup(color, result.OwnedRegions);
    if (TotalPointsLabel) TotalPointsLabel->text = std::to_string(result.TotalVPs);
    SetPlace(result.Place);
    if (backgroundImage) {
        backgroundImage->color = GlobalConsts::GetBackgroundColorForSurrenderedState(playerInfo.Surrendered);
    }
}

// Place 1 lights the winner's glow and any other place puts it out. Rows are reused from game to
// game, so the glow has to be set both ways.
void PlayerResultDataView::SetPlace(int place) {
    if (PlaceLabel) PlaceLabel->text = GlobalConsts::ConvertToRomanNumeral(place);
    if (playerResultHeader) playerResultHeader->SetWinnerGlowOn(place == 1);
}

void PlayerResultDataView::SetDrawObjectsVisible(bool moneyVisible, bool troopsOnBoardVisible,
                                                 bool ownedRegionsVisible) {
    if (moneyDrawObject) moneyDrawObject->gameObject()->SetActive(moneyVisible);
    if (troopsOnBoardDrawObject) troopsOnBoardDrawObject->gameObject()->SetActive(troopsOnBoardVisible);
    if (ownedRegionsDrawObject) ownedRegionsDrawObject->gameObject()->SetActive(ownedRegionsVisible);
    // The band goes away with its last visible cell, so a row without a tie leaves no empty strip.
    if (tieBreaksBand)
        tieBreaksBand->gameObject()->SetActive(moneyVisible || troopsOnBoardVisible || ownedRegionsVisible);
}

void PlayerResultDataView::SetDrawObjectsHighlight(bool moneyHighlight, bool troopsOnBoardHighlight,
                                                   bool ownedRegionsHighlight) {
    if (moneyDrawObject) moneyDrawObject->SetHighlighted(moneyHighlight);
    if (troopsOnBoardDrawObject) troopsOnBoardDrawObject->SetHighlighted(troopsOnBoardHighlight);
    if (ownedRegionsDrawObject) ownedRegionsDrawObject->SetHighlighted(ownedRegionsHighlight);
}

void PlayerGameResultDataView::SetupLabels(const PlayerInfo& playerInfo,
                                           const PlayerGameResult* playerGameResult) {
    PlayerResultDataView::SetupLabels(playerInfo, playerGameResult);
    if (playerGoodsAndVictoryPointsView) {
        // Set before Refresh, so that the final goods appear without animation.
        playerGoodsAndVictoryPointsView->Animated = false;
        if (playerGameResult != nullptr) {
            playerGoodsAndVictoryPointsView->Refresh(playerGameResult->OwnedGoods,
                                                     playerGameResult->OwnedGoodsFromTokens,
                                                     GoodsViewVisibleState::AllGoods);
        } else {
            // Refreshing with empty collections, rather than skipping the call, clears the goods a
            // reused row still shows from an earlier game.
            playerGoodsAndVictoryPointsView->Refresh(GoodsCollection{}, GoodsCollection{},
                                                     GoodsViewVisibleState::AllGoods);
        }
    }
    if (victoryPointsView) {
        if (playerGameResult != nullptr) {
            victoryPointsView->Refresh(playerGameResult->RegionsVPs, playerGameResult->ContinentsVPs,
                                       playerGameResult->GoodsVPs);
        } else {
            victoryPointsView->Refresh(0, 0, 0);
        }
    }
}

void PlayerSetResultDataView::SetupLabels(const PlayerInfo& playerInfo,
                                          const PlayerGameResult* playerGameResult) {
    PlayerResultDataView::SetupLabels(playerInfo, playerGameResult);
    const auto finished = playerInfo.ResultsFromFinishedGames();
    for (std::size_t i = 0; i < gamesPointsResults.size(); ++i) {
        if (!gamesPointsResults[i]) continue;
        // A label shows "--" when its game lies beyond the list or has a null entry. With three
        // labels and two finished games, the third reads "--".
        const bool played = i < finished.size() && finished[i] != nullptr;
        gamesPointsResults[i]->text = played ? std::to_string(finished[i]->TotalVPs) : "--";
    }
}

// ---- the tie-break walk ----

namespace {

// Compares a row with a neighbour on equal points, criterion by criterion, in the order the rules
// break ties.
void CompareWithNeighbour(const TieBreakEntry& cur, const TieBreakEntry& other, TieBreakCells& cells) {
    // A neighbour with other points needs no tie-break, and one who surrendered does not count as
    // a rival. Otherwise a criterion is shown as soon as it is compared, and the first one that
    // differs is highlighted and ends the walk. Two rows with 50 points and 7 money each, but 3
    // and 5 troops, both show money and troops, with troops highlighted and regions left hidden.
    if (other.totalVPs != cur.totalVPs || other.surrendered) return;
    cells.moneyVisible = true;
    if (other.money != cur.money) {
        cells.moneyHighlight = true;
        return;
    }
    cells.troopsVisible = true;
    if (other.troopsOnBoard != cur.troopsOnBoard) {
        cells.troopsHighlight = true;
        return;
    }
    cells.regionsVisible = true;
    cells.regionsHighlight = other.ownedRegions != cur.ownedRegions;
}

}  // namespace

// Expects the rows in win order: only direct neighbours are compared, so players on equal points
// must stand next to each other. The result has one entry per row, at the same index; an empty
// list gives an empty result.
std::vector<TieBreakCells> WalkTieBreaks(const std::vector<TieBreakEntry>& rows) {
    std::vector<TieBreakCells> out(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TieBreakCells& cells = out[i];
        if (i > 0) CompareWithNeighbour(rows[i], rows[i - 1], cells);
        if (i + 1 < rows.size()) CompareWithNeighbour(rows[i], rows[i + 1], cells);
        // A surrendered row shows no cells, even on equal points. Its highlight flags may stay
        // set, which does not show while the cells are hidden.
        if (rows[i].surrendered) cells.moneyVisible = cells.troopsVisible = cells.regionsVisible = false;
    }
    return out;
}

// ---- the panel ----

void EndGamePanel::TearDown() {
    // Drops the listeners of all four events, so a later raise no longer reaches them.
    OnNextGameClicked.Clear();
    OnRestartGameClicked.Clear();
    OnBackToMenuClicked.Clear();
    OnEndGamePanelClosed.Clear();
}

void EndGamePanel::PresentEndGamePanel(int gameId) {
    showWindow();
    const GameState* state = GameState::GameStateInstance();
    // Tabs make sense only with more than one game in the set; a single game gets the plain title
    // in their place.
    const bool set = state != nullptr && state->GamesAmountInSet() > 1;
    if (TabsContainer) TabsContainer->SetActive(set);
    if (WindowTitleObject) WindowTitleObject->SetActive(!set);
    const bool setEnded = state != nullptr && state->IsSetOfGamesEnded();
    // Start again and next game exclude each other: the first needs the whole set ended, the
    // second an ended game in a set that goes on. While a game is still running, or without a game
    // state, neither is shown.
    if (startAgainButton) startAgainButton->gameObject()->SetActive(setEnded);
    if (nextGameButton) {
        nextGameButton->gameObject()->SetActive(state != nullptr && state->IsCurrentGameEnded() && !setEnded);
    }
    ShowGameResult(gameId);
}

void EndGamePanel::ensureRows(std::vector<engine::Ref<PlayerResultDataView>>& rows, const RowTemplate& make,
                              const GameState& state) {
    // Rows are built once and then reused, so later calls return here. Without a template the list
    // stays empty, and a template that returns null adds no row.
    if (!rows.empty() || !make) return;
    engine::GameObject* container =
        PlayersResultsContainer ? PlayersResultsContainer->gameObject() : gameObject();
    for (int i = 0; i < state.NumberOfPlayers(); ++i) {
        if (PlayerResultDataView* row = make(container)) rows.emplace_back(row);
    }
}

void EndGamePanel::ShowGameResult(int gameId) {
    const GameState* state = GameState::GameStateInstance();
    if (state != nullptr) ensureRows(playersGameResultDataViewList, playerGameResultDataViewTemplate, *state);
    // Both kinds of row are built into the same container, so the set's rows must be hidden before
    // the game's rows are shown.
    for (auto& row : playersSetResultDataViewList) {
        if (row) row->gameObject()->SetActive(false);
    }
    std::optional<std::vector<std::shared_ptr<PlayerGameResult>>> results;
    std::optional<std::vector<PlayerInfo*>> players;
    // An index outside the set is no error to the user: the panel just has nothing to show.
    if (state != nullptr && gameId >= 0 && gameId < state->GamesAmountInSet()) {
        players = state->GetPlayersInWinOrder(gameId, results);
    }
    // Without a game state or with an index outside the set, both optionals are still empty. The
    // null results pointer then makes the callee hide the rows and show the "no result yet"
    // object.
    showPlayersResultsInViews(playersGameResultDataViewList, players ? *players : std::vector<PlayerInfo*>{},
                              results ? &*results : nullptr);
    highlightTab(gameId);
}

void EndGamePanel::ShowSetResult() {
    const GameState* state = GameState::GameStateInstance();
    for (auto& row : playersGameResultDataViewList) {
        if (row) row->gameObject()->SetActive(false);
    }
    if (state == nullptr) {
        showPlayersResultsInViews(playersSetResultDataViewList, {}, nullptr);
    } else {
        ensureRows(playersSetResultDataViewList, playerSetResultDataViewTemplate, *state);
        std::vector<std::shared_ptr<PlayerGameResult>> results;
        const std::vector<PlayerInfo*> players = state->GetPlayerInWinOrderInSet(results);
        showPlayersResultsInViews(playersSetResultDataViewList, players, &results);
    }
    // The set result belongs to the last tab. Without tabs this is -1, which matches no button.
    highlightTab(static_cast<int>(tabsButtons.size()) - 1);
}

void EndGamePanel::showPlayersResultsInViews(std::vector<engine::Ref<PlayerResultDataView>>& rows,
                                             const std::vector<PlayerInfo*>& playersInOrder,
                                             const std::vector<std::shared_ptr<PlayerGameResult>>* results) {
    // Results are indexed by player ID, not by place, so entry 0 is that of the player with ID 0.
    // If it is null, the whole list counts as not there yet.
    const bool none = results == nullptr || results->empty() || (*results)[0] == nullptr;
    if (NoResultYetObject) NoResultYetObject->SetActive(none);
    if (none) {
        for (auto& row : rows) {
            if (row) row->gameObject()->SetActive(false);
        }
    } else {
        // Looks a player's result up by ID and gives null for an ID that is negative or past the
        // end. The sign is tested before the index is used, since a negative ID would turn into a
        // huge unsigned one.
        auto recordOf = [results](const PlayerInfo* p) -> const PlayerGameResult* {
            const auto id = static_cast<std::size_t>(p->ID());
            return p->ID() >= 0 && id < results->size() ? (*results)[id].get() : nullptr;
        };
        std::vector<TieBreakEntry> entries;
        for (const PlayerInfo* p : playersInOrder) {
            TieBreakEntry e;
            e.surrendered = p->Surrendered;
            if (const PlayerGameResult* r = recordOf(p)) {
                e.totalVPs = r->TotalVPs;
                e.money = r->Money;
                e.troopsOnBoard = r->TroopsOnBoard;
                e.ownedRegions = r->OwnedRegions;
            }
            // A player without a result still gets an entry, so cells[i] belongs to
            // playersInOrder[i] and, below, to rows[i].
            entries.push_back(e);
        }
        const std::vector<TieBreakCells> cells = WalkTieBreaks(entries);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i]) continue;
            if (i >= playersInOrder.size() || playersInOrder[i] == nullptr) {
                // More rows than players (a row kept from a bigger game): they stay out of sight.
                rows[i]->gameObject()->SetActive(false);
                continue;
            }
            rows[i]->gameObject()->SetActive(true);
            rows[i]->SetupLabels(*playersInOrder[i], recordOf(playersInOrder[i]));
            // Comes after the size check above, which also keeps i inside cells. Both calls pass
            // every flag, so nothing is left over from the game the row showed before.
            rows[i]->SetDrawObjectsVisible(cells[i].moneyVisible, cells[i].troopsVisible,
                                           cells[i].regionsVisible);
            rows[i]->SetDrawObjectsHighlight(cells[i].moneyHighlight, cells[i].troopsHighlight,
                                             cells[i].regionsHighlight);
        }
    }
    if (PlayersResultsContainer) {
        // Takes the list back to x 0 but leaves its height on the screen as it is.
        PlayersResultsContainer->SetAnchoredPosition({0, PlayersResultsContainer->anchoredPosition().y});
    }
}

// The button of the shown tab is disabled, which marks it and stops a second click on it. An ID
// that matches no button leaves all of them clickable.
void EndGamePanel::highlightTab(int tabId) {
    shownTab_ = tabId;
    for (std::size_t i = 0; i < tabsButtons.size(); ++i) {
        if (tabsButtons[i]) tabsButtons[i]->SetInteractable(static_cast<int>(i) != tabId);
    }
}

void EndGamePanel::HideEndPanelGame() {
    Close();
}

// Tab i shows game i, except for the last, which shows the set. With four tabs, 0 to 2 are games
// and 3 is the set.
void EndGamePanel::OnTabClicked(int tabId) {
    if (tabId == static_cast<int>(tabsButtons.size()) - 1) {
        ShowSetResult();
    } else {
        ShowGameResult(tabId);
    }
}

void EndGamePanel::OnNextGameButtonClicked() {
    OnNextGameClicked.Raise(this);
}

void EndGamePanel::OnStartAgainButtonClicked() {
    OnRestartGameClicked.Raise(this);
}

void EndGamePanel::OnBackToMenuButtonClicked() {
    OnBackToMenuClicked.Raise(this);
}

// Closing the window is all it takes to get back to the map; no separate event tells of this
// choice.
void EndGamePanel::OnShowMapButtonClicked() {
    Close();
}

void EndGamePanel::OnBackgroundClicked(engine::GameObject*) {
    Close();
}

void EndGamePanel::Close() {
    // A second click while the window is still going away ends here, so each closing starts one
    // routine and raises one event.
    if (!IsVisbile() || closing_) return;
    closing_ = true;
    // Named with its class, because a plain Close() would call this method again.
    PopUpWindow::Close();
    StartRoutine(closeThenReport());
}

engine::Routine EndGamePanel::closeThenReport() {
    // The window may stay visible for a while after PopUpWindow::Close, so listeners hear of the
    // closing only when it is really gone.
    co_await engine::WaitWhile([this] { return IsVisbile(); });
    // Cleared before the event, so a listener that opens the panel again can also close it again.
    closing_ = false;
    OnEndGamePanelClosed.Raise(this);
}
