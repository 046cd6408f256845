/*
 * Runs two bid dialogs of the HUD. One holds a bid level for a single player, moves it by one
 * between 0 and his coins, and hands it out through OnBidClicked on confirmation. The other fills
 * a table of results, a column per player, in the order the players are given. Both are shown and
 * hidden through the alpha and raycast blocking of their canvas group, so their objects stay
 * active meanwhile.
 */
#include "match/hud/BidWindows.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "frame/SoundEffects.h"
#include "rules/GlobalConsts.h"

void BidWindow::PresentBidWindow(const HudPlayerView& playerInfo) {
    currentBidLevel = 0;
    currentPlayer = playerInfo;
    if (PlayerNameLabel) {
        PlayerNameLabel->text = playerInfo.name;
        PlayerNameLabel->color = GlobalConsts::GetColorFromPlayerColor(playerInfo.color);
    }
    refresh();
    setShown(true);
}

void BidWindow::OnIncreaseBidLevelClicked() {
    // The player's coins are the cap: with 3 coins the level climbs 0, 1, 2, 3 and stays there.
    // Until a player has been presented the level doesn't move.
    if (currentPlayer) currentBidLevel = std::min(currentBidLevel + 1, currentPlayer->coins);
    refresh();
}

void BidWindow::OnDecreaseBidLevelClicked() {
    currentBidLevel = std::max(currentBidLevel - 1, 0);
    refresh();
}

void BidWindow::OnConfirmBidLevelClicked() {
    // The window is hidden before the event goes out, so a handler that presents it again leaves
    // it shown. The id is -1 if no player was presented.
    setShown(false);
    OnBidClicked.Raise(this, currentPlayer ? currentPlayer->id : -1, currentBidLevel);
}

// Must follow each change of the level or the player, as the buttons' limits depend on both. A
// player with 0 coins gets both buttons off, which leaves 0 as his only bid.
void BidWindow::refresh() {
    if (CurrentBidLevelLabel) CurrentBidLevelLabel->text = std::to_string(currentBidLevel);
    if (DecreaseBidLevelButton) DecreaseBidLevelButton->SetInteractable(currentBidLevel > 0);
    if (IncreaseBidLevelButton) {
        IncreaseBidLevelButton->SetInteractable(currentPlayer && currentBidLevel < currentPlayer->coins);
    }
}

void BidWindow::setShown(bool shown) {
    if (!BidWindowCanvasGroup) return;
    BidWindowCanvasGroup->alpha = shown ? 1.0f : 0.0f;
    BidWindowCanvasGroup->blocksRaycasts = shown;
}

void PlayerBidResultColumnView::Setup(const HudPlayerView& playerInfo, int place, int moneyBid,
                                      int costValue) {
    if (PlayerNameLabel) {
        PlayerNameLabel->text = playerInfo.name;
        engine::Color color = GlobalConsts::GetColorFromPlayerColor(playerInfo.color);
        color.a = playerInfo.surrendered ? 0.4f : 1.0f;
        PlayerNameLabel->color = color;
    }
    if (PlaceLabel) PlaceLabel->text = std::to_string(place);
    if (MoneyBidLabel) MoneyBidLabel->text = std::to_string(moneyBid);
    if (CostValueLabel) CostValueLabel->text = std::to_string(costValue);
}

void EndBidWindow::PresentBidResults(const std::vector<HudPlayerView>& playersInOrder,
                                     const std::vector<int>& bidsById) {
    // Columns are made while there are none and reused afterwards. A null from the template is not
    // stored.
    if (playersBidResultsColumns.empty() && playerBidResultColumnTemplate) {
        for (std::size_t i = 0; i < playersInOrder.size(); ++i) {
            PlayerBidResultColumnView* column = playerBidResultColumnTemplate(
                playersBidResultsContainer ? playersBidResultsContainer.get() : gameObject());
            if (column != nullptr) playersBidResultsColumns.emplace_back(column);
        }
    }
    for (std::size_t i = 0; i < playersInOrder.size() && i < playersBidResultsColumns.size(); ++i) {
        const HudPlayerView& player = playersInOrder[i];
        const auto id = static_cast<std::size_t>(player.id);
        // Bids are looked up by player id, not by place, and an id outside the list or a -1 counts
        // as 0. With players 2, 0, 1 in order and bids {2, -1, 4}, the columns show bids 4, 2, 0
        // and costs 4, 0, 0, since only the first player pays.
        const int bid = player.id >= 0 && id < bidsById.size() ? std::max(bidsById[id], 0) : 0;
        if (playersBidResultsColumns[i]) {
            playersBidResultsColumns[i]->Setup(player, static_cast<int>(i) + 1, bid, i == 0 ? bid : 0);
        }
    }
    SoundEffects::PlayFx(SoundType::EndBid);
    ShowWindow();
}

void EndBidWindow::ShowWindow() {
    if (!EndBidWindowCanvasGroup) return;
    EndBidWindowCanvasGroup->alpha = 1;
    EndBidWindowCanvasGroup->blocksRaycasts = true;
}

void EndBidWindow::CloseWindow() {
    if (EndBidWindowCanvasGroup) {
        EndBidWindowCanvasGroup->alpha = 0;
        EndBidWindowCanvasGroup->blocksRaycasts = false;
    }
    // Raised even if there is no canvas group to hide.
    OnCloseEndBidWindow.Raise(this);
}

bool EndBidWindow::IsWindowVisbile() const {
    return EndBidWindowCanvasGroup && EndBidWindowCanvasGroup->alpha > 0;
}
