/*
 * Runs the bid window as three steps: taking a bid, showing the results and choosing who starts. A
 * Present call sets the title, seats the players in the order view, leaves one of the three
 * controls active, hands it a player and slides the window in if needed. Clicks travel the other
 * way: a button calls a virtual handler, which updates the control's own state, redraws it and
 * raises an event, and BidAndOrderPanel turns that into an event of its own with player ids. The
 * controls hold copies of the player data, so new data shows after the next Present call.
 */
#include "match/hud/BidAndOrderPanel.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/Localization.h"
#include "frame/Localize.h"
#include "frame/ui/SmallBehaviours.h"
#include "match/hud/HudArt.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"

namespace {

// Widgets are optional throughout: a button that was not assigned is skipped.
void SetInteractable(const engine::Ref<engine::ui::Button>& button, bool on) {
    if (button) button->SetInteractable(on);
}

std::string Text(const char* key) {
    return LocalizationTable::Current().Get(key);
}

// The list must not be empty, as front() is read first; both callers check that. Ids 3, 1, 4 give
// 1.
int LowestId(const std::vector<HudPlayerView>& players) {
    int lowest = players.front().id;
    for (const HudPlayerView& p : players) lowest = std::min(lowest, p.id);
    return lowest;
}

}  // namespace

// ---- PlayerOrderControlsPanel ----

void PlayerOrderControlsPanel::Start() {
    // The handlers are virtual, so a click on a BidControlPanel reaches its overrides, which
    // change the bid before the base version redraws and reports.
    if (confirmButton)
        confirmButton->onClick.Subscribe([this](engine::ui::Button*) { OnConfirmButtonClicked(); }, this);
    if (decreaseButton) {
        decreaseButton->onClick.Subscribe([this](engine::ui::Button*) { OnDecreaseButtonClicked(); }, this);
    }
    if (increaseButton) {
        increaseButton->onClick.Subscribe([this](engine::ui::Button*) { OnIncreaseButtonClicked(); }, this);
    }
}

void PlayerOrderControlsPanel::SetupWithPlayer(const HudPlayerView* playerInfo, bool isInteractable) {
    // Keeps a copy, so the caller's player need not outlive the call. Null means nobody is being
    // asked: the crests are switched off and the buttons are disabled.
    currentPlayer = playerInfo != nullptr ? std::optional<HudPlayerView>(*playerInfo) : std::nullopt;
    interactable = isInteractable;
    for (const auto& crest : playerCrestIconImages) {
        if (!crest) continue;
        crest->SetEnabled(currentPlayer.has_value());
        if (currentPlayer) {
            crest->SetSprite(
                HudArt::Share(GlobalConsts::GetCrestIconSptiteFromPlayerColor(currentPlayer->color)));
        }
    }
    // Must come last: the refresh, which subclasses replace, reads both the player and the
    // interactable flag.
    refreshLabelsAndButtons();
}

void PlayerOrderControlsPanel::OnIncreaseButtonClicked() {
    refreshLabelsAndButtons();
    OnIncreaseClicked.Raise(this);
}

void PlayerOrderControlsPanel::OnDecreaseButtonClicked() {
    refreshLabelsAndButtons();
    OnDecreaseClicked.Raise(this);
}

// Confirming changes no state here, so the buttons stay enabled until SetupWithPlayer is called
// with other values.
void PlayerOrderControlsPanel::OnConfirmButtonClicked() {
    refreshLabelsAndButtons();
    OnConfirmClicked.Raise(this);
}

void PlayerOrderControlsPanel::refreshLabelsAndButtons() {
    if (playerLabel) {
        if (currentPlayer) {
            playerLabel->text = currentPlayer->name;
        } else {
            playerLabel->text.clear();
        }
    }
    const bool on = currentPlayer && interactable;
    SetInteractable(confirmButton, on);
    SetInteractable(decreaseButton, on);
    SetInteractable(increaseButton, on);
}

// ---- BidControlPanel ----

void BidControlPanel::SetupWithPlayer(const HudPlayerView* playerInfo, bool isInteractable) {
    // The same player presented again keeps the level he has dialled in; another player, or none,
    // starts at 0. This has to run before the base call, which overwrites currentPlayer and draws
    // the level.
    if (playerInfo == nullptr || !currentPlayer || currentPlayer->id != playerInfo->id) currentBidLevel = 0;
    PlayerOrderControlsPanel::SetupWithPlayer(playerInfo, isInteractable);
}

void BidControlPanel::OnIncreaseButtonClicked() {
    // Capped at the player's coins: with 4 coins, a level of 4 stays 4.
    if (currentPlayer) currentBidLevel = std::min(currentBidLevel + 1, currentPlayer->coins);
    // Called after the change, so the labels and the listeners see the new level.
    PlayerOrderControlsPanel::OnIncreaseButtonClicked();
}

void BidControlPanel::OnDecreaseButtonClicked() {
    currentBidLevel = std::max(currentBidLevel - 1, 0);
    PlayerOrderControlsPanel::OnDecreaseButtonClicked();
}

// Needed because SetupWithPlayer keeps the level for an unchanged player: without it, his bid from
// one round would still stand in the next. Just the level label is rewritten; the other widgets
// follow at the next refresh.
void BidControlPanel::ResetBidLevel() {
    currentBidLevel = 0;
    if (currentBidLevelLabel) currentBidLevelLabel->text = std::to_string(0);
}

// Affects the minus and plus buttons; the confirm button keeps its sound. A button without the
// sound component is left alone.
void BidControlPanel::DisableBidSounds(bool disable) {
    for (const auto& button : {decreaseButton, increaseButton}) {
        if (!button) continue;
        if (auto* sound = button->GetComponent<PlaySoundOnClick>()) sound->SetSilentButton(disable);
    }
}

// Replaces the base refresh instead of extending it, as the buttons depend on the level. With 5
// coins and a bid of 3, 2 are left and both arrows work; at a bid of 5, 0 are left, the glow is on
// and plus is disabled. Confirm works at any level, 0 included.
void BidControlPanel::refreshLabelsAndButtons() {
    if (currentBidLevelLabel) currentBidLevelLabel->text = std::to_string(currentBidLevel);
    const int left = currentPlayer ? currentPlayer->coins - currentBidLevel : 0;
    if (playerMoneyLabel) playerMoneyLabel->text = std::to_string(left);
    if (moneyRedGlow) moneyRedGlow->SetEnabled(currentPlayer && left < 1);
    if (playerLabel) {
        if (currentPlayer) {
            playerLabel->text = currentPlayer->name;
        } else {
            playerLabel->text = Text("BidWaiting");
        }
    }
    const bool on = currentPlayer && interactable;
    SetInteractable(decreaseButton, on && currentBidLevel > 0);
    SetInteractable(increaseButton, on && currentPlayer && currentBidLevel < currentPlayer->coins);
    SetInteractable(confirmButton, on);
}

// ---- the results and the first-player controls ----

void BidResultControlsPanel::refreshLabelsAndButtons() {
    // The base writes the bare name and sets the buttons; the sentence then replaces the name.
    // Without a player the label stays empty.
    PlayerOrderControlsPanel::refreshLabelsAndButtons();
    if (!currentPlayer || !playerLabel) return;
    playerLabel->text = onlyHumanPlayerWonBid
                            ? Text("BidResultDesc2")
                            : Localization::Format(Text("BidResultDesc"), {currentPlayer->name});
}

void SelectFirstPlayerControlsPanel::refreshLabelsAndButtons() {
    PlayerOrderControlsPanel::refreshLabelsAndButtons();
    if (!currentPlayer || !playerLabel) return;
    // The wording depends on whether the player can choose here or is merely being watched.
    playerLabel->text =
        Localization::Format(Text(interactable ? "PlayerSelectFirstPlayerDesc" : "AISelectFirstPlayerDesc"),
                             {currentPlayer->name});
}

// ---- BidAndOrderPanel ----

void BidAndOrderPanel::Start() {
    EdgePinedPanel::Start();
    if (bidControlPanel) {
        bidControlPanel->OnConfirmClicked.Subscribe(
            [this](PlayerOrderControlsPanel*) {
                OnBidLevelConfirmed.Raise(this, bidControlPanel->CurrentPlayerID(),
                                          bidControlPanel->CurrentBidLevel());
            },
            this);
    }
    if (bidResultControlPanel) {
        bidResultControlPanel->OnConfirmClicked.Subscribe(
            [this](PlayerOrderControlsPanel*) { onResultsConfirmed(-1); }, this);
    }
    if (selectingFirstPlayerControlPanel) {
        selectingFirstPlayerControlPanel->OnConfirmClicked.Subscribe(
            [this](PlayerOrderControlsPanel*) {
                // The choice lives in the order view, which the arrows and token clicks change; it
                // is read at the moment of confirming.
                OnSelectFirtPlayerConfirmed.Raise(this, orderView ? orderView->StartPlayerID() : -1);
            },
            this);
        selectingFirstPlayerControlPanel->OnIncreaseClicked.Subscribe(
            [this](PlayerOrderControlsPanel*) {
                if (orderView) orderView->RotateBidOrder(true);
            },
            this);
        selectingFirstPlayerControlPanel->OnDecreaseClicked.Subscribe(
            [this](PlayerOrderControlsPanel*) {
                if (orderView) orderView->RotateBidOrder(false);
            },
            this);
    }
    if (orderView) {
        orderView->OnPlayerOrderViewClickedInBidResultState.Subscribe(
            [this](BidOrderView*, int playerId) { onResultsConfirmed(playerId); }, this);
    }
    setPanelPosition(false);
}

void BidAndOrderPanel::onResultsConfirmed(int suggestedFirstPlayerID) {
    // Set before the event, so listeners already see it; PresentBidResults clears it again.
    BidResultConfirmedAsReaded = true;
    OnBidResultsConfirmed.Raise(this, suggestedFirstPlayerID);
}

void BidAndOrderPanel::setTitle(const char* key) {
    if (windowTitleLabelLocalization) windowTitleLabelLocalization->SetKey(key);
}

// Passing null deactivates all three controls. The casts give the list one common element type.
void BidAndOrderPanel::activateOnly(PlayerOrderControlsPanel* panel) {
    for (PlayerOrderControlsPanel* p :
         {static_cast<PlayerOrderControlsPanel*>(bidControlPanel.get()),
          static_cast<PlayerOrderControlsPanel*>(bidResultControlPanel.get()),
          static_cast<PlayerOrderControlsPanel*>(selectingFirstPlayerControlPanel.get())}) {
        if (p != nullptr) p->gameObject()->SetActive(p == panel);
    }
}

void BidAndOrderPanel::PresentBidControl(const std::vector<HudPlayerView>& playersInBid,
                                         std::vector<int> bidValues, const HudPlayerView* bidingPlayer,
                                         bool interactable, bool moreThanOneHumanLocalPlayer) {
    setTitle("BidTitle");
    if (!playersInBid.empty()) {
        if (orderView) {
            // The lowest id goes to the top seat. bidValues is this method's own copy, so Setup
            // may pad it without touching the caller's list. Tokens are not clickable while bids
            // are taken.
            orderView->Setup(&playersInBid, &bidValues, LowestId(playersInBid), BidOrderViewState::Bid,
                             false);
            // An id that matches nobody, which clears the winner's glow left from an earlier
            // round.
            orderView->HighlightPlayer(-1);
        }
        activateOnly(bidControlPanel.get());
        if (bidControlPanel) {
            bidControlPanel->SetupWithPlayer(bidingPlayer, interactable);
            bidControlPanel->DisableBidSounds(moreThanOneHumanLocalPlayer);
        }
    }
    // A window that is already visible is updated in place, without starting the slide again.
    if (!IsVisbile()) startPanelVisibleAnimation(true);
}

void BidAndOrderPanel::PresentBidResults(const std::vector<HudPlayerView>& playersInBid,
                                         std::vector<int> bidValues, const HudPlayerView& bidWinner,
                                         bool onlyHumanPlayerWonBid) {
    setTitle("BidResultTitle");
    BidResultConfirmedAsReaded = false;
    if (orderView && !playersInBid.empty()) {
        orderView->Setup(&playersInBid, &bidValues, LowestId(playersInBid), BidOrderViewState::BidResult,
                         true);
        // Relies on Setup having sized bidValues to one entry per player; a list of another length
        // is ignored.
        orderView->RefreshBidValues(&bidValues);
        orderView->HighlightPlayer(bidWinner.id);
        // Setup has just placed the lowest id on top without animation, so this turn brings the
        // winner up from there.
        orderView->SetPlayerAsFirst(bidWinner.id, true);
    }
    if (bidControlPanel) bidControlPanel->ResetBidLevel();
    activateOnly(bidResultControlPanel.get());
    if (bidResultControlPanel) {
        // The flag comes first, because SetupWithPlayer writes the label from it.
        bidResultControlPanel->SetOnlyHumanPlayerWonBid(onlyHumanPlayerWonBid);
        bidResultControlPanel->SetupWithPlayer(&bidWinner, true);
    }
    if (!IsVisbile()) startPanelVisibleAnimation(true);
}

void BidAndOrderPanel::PresentSelectFirstPlayer(const std::vector<HudPlayerView>& playersInBid,
                                                const HudPlayerView& bidWinner, int suggestedFirstPlayerID,
                                                bool interactable) {
    setTitle("SelectingFirstPlayer");
    if (orderView) {
        // Without bid values each player gets -1, and the bid badges are hidden in this state
        // anyway. The circle starts from the winner and then turns to the suggested player, if
        // there is one.
        orderView->Setup(&playersInBid, nullptr, bidWinner.id, BidOrderViewState::SelectingFirstPlayer,
                         interactable);
        orderView->HighlightPlayer(bidWinner.id);
        orderView->SetPlayerAsFirst(suggestedFirstPlayerID == -1 ? bidWinner.id : suggestedFirstPlayerID,
                                    true);
    }
    activateOnly(selectingFirstPlayerControlPanel.get());
    if (selectingFirstPlayerControlPanel)
        selectingFirstPlayerControlPanel->SetupWithPlayer(&bidWinner, interactable);
    if (!IsVisbile()) startPanelVisibleAnimation(true);
}

void BidAndOrderPanel::SelectPlayerAsFirstWithAnimation(int playerID) {
    if (orderView) orderView->SetPlayerAsFirst(playerID, true);
}

void BidAndOrderPanel::Show() {
    if (!IsVisbile()) startPanelVisibleAnimation(true);
}

void BidAndOrderPanel::Hide() {
    if (IsVisbile()) startPanelVisibleAnimation(false);
}
