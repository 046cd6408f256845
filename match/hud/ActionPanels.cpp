/*
 * Drives two panels that turn clicks of the player on turn into events for the match driver. The
 * expected-actions panel maps a list of card actions onto a row of reused icons aligned to the
 * right, reads the game state for stock and ship rules, and sets which buttons may be used. The
 * choose-player pop-up shows one button per offered id, remembers those ids and checks the answer
 * against them. Neither panel changes the game state; they only raise their events.
 */
#include "match/hud/ActionPanels.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "frame/ui/TweenUI.h"
#include "match/hud/HudArt.h"
#include "match/hud/PlayerResultHeader.h"
#include "rules/GameState.h"
#include "rules/GlobalConsts.h"
#include "rules/PlayerInfo.h"

using engine::Vector2;

// ---- ExpectedActionsPanel ----

void ExpectedActionsPanel::Start() {
    // The edge is set before the base class starts up, and recalculatePinedPositions checks it
    // too.
    pinedEdge = PinedEdge::Up;
    EdgePinedPanel::Start();
    setPanelPosition(false);
    // A repeated Start must not subscribe the buttons again, or one click would raise its event
    // twice.
    if (startedUp_) return;
    startedUp_ = true;
    if (addShipButton)
        addShipButton->onClick.Subscribe([this](engine::ui::Button*) { OnAddShipClicked(); }, this);
    if (skipButton)
        skipButton->onClick.Subscribe([this](engine::ui::Button*) { OnSkipActionClicked(); }, this);
    if (addSettlersButton)
        addSettlersButton->onClick.Subscribe([this](engine::ui::Button*) { OnSettlersClicked(); }, this);
}

void ExpectedActionsPanel::recalculatePinedPositions() {
    if (!panelRectTransform) panelRectTransform = GetComponent<engine::ui::RectTransform>();
    if (!panelRectTransform) return;
    // While the extra cards container is active, the panel moves left by that container's width to
    // leave it room; otherwise it keeps a margin of 10 units.
    const float x = extraCardsContainerRectTransform &&
                            extraCardsContainerRectTransform->gameObject()->activeInHierarchy()
                        ? -extraCardsContainerRectTransform->size().x
                        : -10.0f;
    if (pinedEdge != PinedEdge::Up) {
        engine::Log::Error(
            "Jak ta funkcja była pisana panel akcji był przyczepiony do górnej krawędzi. Jeżeli to się "
            "zmieniło "
            "trzeba ją przepisać!");
    }
    // Only x changes here. It is written before the base class recalculates the pinned positions,
    // so that those are worked out with the new x.
    panelRectTransform->SetAnchoredPosition({x, panelRectTransform->anchoredPosition().y});
    EdgePinedPanel::recalculatePinedPositions();
}

void ExpectedActionsPanel::ShowAndSetupWindow(const ActionsList& actionsInfo, PlayerColor currentPlayerColor,
                                              bool buttonsInteractable) {
    // A hidden panel is positioned first, because the extra cards container may have changed since
    // the last showing. A panel already on screen skips this and only has its contents renewed.
    if (!IsVisbile()) {
        recalculatePinedPositions();
        startPanelVisibleAnimation(true);
        // Icons left from an earlier showing jump to their places for the new amount, so they
        // don't slide across while the panel itself comes in. On the first showing there are none
        // yet, and SetupWindow creates them.
        refreshActionViewsPositionsForActionsAmount(
            ActionInfo::GetAmountOfCardActionTypesOnActionInfoList(actionsInfo), false);
    }
    SetupWindow(actionsInfo, currentPlayerColor, buttonsInteractable);
}

// Fills the icons from the right end of the row and never removes one. With 5 icons and 2 actions,
// j starts at 3, so icons 3 and 4 are set up and 0 to 2 are moved out of view by the refresh. With
// 1 icon and 3 actions, j starts at 0 and two icons are added.
void ExpectedActionsPanel::SetupWindow(const ActionsList& actionsInfo, PlayerColor currentPlayerColor,
                                       bool buttonsInteractable) {
    const int count = static_cast<int>(actionsInfo.size());
    const int n = ActionInfo::GetAmountOfCardActionTypesOnActionInfoList(actionsInfo);
    const GameState* state = GameState::GameStateInstance();
    const PlayerInfo* current = state ? state->CurrentPlayer() : nullptr;
    std::size_t j = static_cast<std::size_t>(std::max(0, static_cast<int>(actionViews.size()) - n));
    for (int i = 0; i < count; ++i) {
        const auto& entry = actionsInfo[static_cast<std::size_t>(i)];
        // Skipped entries don't advance j, so the icons stay without gaps even when the list holds
        // empty entries or other kinds of action.
        if (!entry || !ActionInfo::IsActionTypeCardActionType(entry->ActionType)) continue;
        if (j >= actionViews.size()) {
            ActionView* view = expectedActionTemplate && expectedActionsContainer
                                   ? expectedActionTemplate(expectedActionsContainer.get())
                                   : nullptr;
            if (view == nullptr) return;
            actionViews.emplace_back(view);
            auto* rect = view->GetComponent<engine::ui::RectTransform>();
            // Entry i starts as many widths from the right as there are entries after it. When the
            // list holds only card actions, this is already the place the refresh below gives it,
            // so a new icon does not move.
            rect->SetAnchoredPosition({-rect->size().x * static_cast<float>(count - 1 - i), 0});
        }
        // The flag is set when the player has none of the needed pieces left: no troops for
        // placing armies, or no cities for building one.
        bool glow = false;
        if (current != nullptr && entry->ActionType == ActionType::PlaceNewArmies)
            glow = current->AvailableTroops() == 0;
        if (current != nullptr && entry->ActionType == ActionType::BuildCity)
            glow = current->AvailableCities() == 0;
        actionViews[j]->Setup(*entry, glow);
        ++j;
    }
    refreshActionViewsPositionsForActionsAmount(n, true);
    // The scene's choice: the crest in the player's colour, the buttons only while the player may act.
    if (currentPlayerCrestIcon && currentPlayerColor != PlayerColor::NoColor)
        currentPlayerCrestIcon->SetSprite(
            HudArt::Share(GlobalConsts::GetSmallCrestIconSptiteFromPlayerColor(currentPlayerColor)));
    if (skipButton) skipButton->SetInteractable(buttonsInteractable);
    if (addShipButton) {
        // A true value here also means that the state exists, which the call on state below relies
        // on through the order of the && chain.
        const bool sea = state != nullptr && state->SeaMapRulesApplied();
        addShipButton->gameObject()->SetActive(sea);
        SetAddShipButtonAvailable(buttonsInteractable && sea && current != nullptr &&
                                  state->CanPlayerSelectAddShipToRegularMovement(current->ID(), false));
    }
}

// Lays the row out from the right, the last icon at x = 0 and the surplus ones at the front sent
// to the hidden height. With 5 icons and 2 actions, icons 3 and 4 stand at -1 and 0 widths.
void ExpectedActionsPanel::refreshActionViewsPositionsForActionsAmount(int actionsAmount, bool animated) {
    const int v = static_cast<int>(actionViews.size());
    const int hidden = std::max(0, v - actionsAmount);
    // When more actions are coming than there are icons, room is kept for those still to be made:
    // 1 icon for 3 actions goes to -2 widths.
    int k = std::max(v, actionsAmount) - 1;
    for (int i = 0; i < v; ++i, --k) {
        ActionView* view = actionViews[static_cast<std::size_t>(i)].get();
        // The loop header still lowers k for a missing icon, so the others keep their own places.
        if (view == nullptr) continue;
        auto* rect = view->GetComponent<engine::ui::RectTransform>();
        const Vector2 to{-rect->size().x * static_cast<float>(std::max(0, k)),
                         i < hidden ? hiddenPosition.y : 0.0f};
        // The slide needs an active panel to run its routine; otherwise the icons are put at their
        // targets at once.
        if (animated && isActiveAndEnabled()) {
            StartRoutine(TweenUI::MoveRectTransformToAnchoredPosition(rect, to, iconsMoveDuration, this,
                                                                      engine::Ease::InOutCubic));
        } else {
            rect->SetAnchoredPosition(to);
        }
    }
}

void ExpectedActionsPanel::CloseWindow() {
    // The check keeps a closed panel from starting its hiding animation again.
    if (IsVisbile()) startPanelVisibleAnimation(false);
}

void ExpectedActionsPanel::OnAddShipClicked() {
    OnAddShipOptionSelected.Raise();
}

void ExpectedActionsPanel::OnSkipActionClicked() {
    OnSkipActionSelected.Raise();
}

void ExpectedActionsPanel::OnSettlersClicked() {
    OnSettlersSelected.Raise();
}

bool ExpectedActionsPanel::SettlersButtonInteractable() const {
    return addSettlersButton && addSettlersButton->interactable();
}

void ExpectedActionsPanel::SetSettlersButtonInteractable(bool value) {
    if (addSettlersButton) addSettlersButton->SetInteractable(value);
}

bool ExpectedActionsPanel::AddShipButtonAvailable() const {
    // Availability is kept in the button itself, with no separate flag; a missing button counts as
    // not available.
    return addShipButton && addShipButton->interactable();
}

void ExpectedActionsPanel::SetAddShipButtonAvailable(bool value) {
    if (addShipButton) addShipButton->SetInteractable(value);
}

// ---- ChoosePlayerPanel ----

void ChoosePlayerPanel::ShowWindowAndSetupPlayersToChoose(const std::vector<int>& playersIds,
                                                          const std::vector<HudPlayerView>& players) {
    showWindow();
    // Set at every opening, so that the buttons take clicks whatever state the group was left in.
    if (popUpCanvasGroup) popUpCanvasGroup->interactable = true;
    SetupPlayersToChoose(playersIds, players);
}

void ChoosePlayerPanel::SetupPlayersToChoose(const std::vector<int>& playersIds,
                                             const std::vector<HudPlayerView>& players) {
    // The grid's constraint count is 2 for one or two players and 3 for three or more.
    if (playersButtonsLayoutGroup) playersButtonsLayoutGroup->constraintCount = playersIds.size() > 2 ? 3 : 2;
    // Every button is hidden first, so players offered in an earlier choice don't stay on screen.
    for (const auto& button : playersButtons)
        if (button) button->gameObject()->SetActive(false);
    displayedPlayers.clear();
    for (const int id : playersIds) {
        // The id is recorded before the button check, so SelectPlayer accepts an offered player
        // even when no button exists for it.
        displayedPlayers.push_back(id);
        if (id < 0 || id >= static_cast<int>(playersButtons.size()) ||
            !playersButtons[static_cast<std::size_t>(id)])
            continue;
        engine::ui::Button* button = playersButtons[static_cast<std::size_t>(id)].get();
        button->gameObject()->SetActive(true);
        const auto player =
            std::find_if(players.begin(), players.end(), [id](const HudPlayerView& p) { return p.id == id; });
        // The search includes inactive children. If the id is not in the player list, the button
        // is still shown, with its header left as it was.
        if (auto* header = button->gameObject()->GetComponentInChildren<PlayerResultHeader>(true);
            header != nullptr && player != players.end()) {
            header->Setup(*player);
        }
        button->SetInteractable(true);
    }
}

// Closes before raising, so a handler that opens the pop-up again for another choice is not closed
// afterwards. The window also closes when nobody listens.
void ChoosePlayerPanel::SelectPlayer(int id) {
    Close();
    engine::Log::Info("Selecting player " + std::to_string(id));
    if (!OnPlayerSelected.HasSubscribers()) return;
    const bool offered =
        std::find(displayedPlayers.begin(), displayedPlayers.end(), id) != displayedPlayers.end();
    // An id that was not offered is reported as -1: after offering 1 and 3, selecting 3 raises 3
    // and selecting 2 raises -1.
    OnPlayerSelected.Raise(offered ? id : -1);
}
