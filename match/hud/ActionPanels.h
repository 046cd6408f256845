#pragma once

// Two panels of the action phase. The expected-actions panel slides down from the top edge while the
// player still has card actions to do, one icon each with its amount, and carries the add-ship and skip
// buttons. The choose-player pop-up asks for one player (whose armies to destroy, or whom the Settlers
// card pays).
//
//   ExpectedActionsPanel* expected = BuildExpectedActionsPanel(hudCanvas);
//   expected->OnSkipActionSelected.Subscribe([] { ... });
//   if (state->IsAnyActionExpected()) expected->IsVisbile()
//       ? expected->SetupWindow(state->GetExpectedActions(), color, usable)
//       : expected->ShowAndSetupWindow(state->GetExpectedActions(), color, usable);
//   else if (expected->IsVisbile()) expected->CloseWindow();
//
//   ChoosePlayerPanel* choose = BuildChoosePlayerPanel(hudCanvas);
//   choose->OnPlayerSelected.Subscribe([](int playerId) { ... });   // -1: not one offered
//   choose->ShowWindowAndSetupPlayersToChoose({1, 3}, hudView.players);

#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "frame/ui/EdgePinedPanel.h"
#include "frame/ui/PopUpWindow.h"
#include "match/hud/CardViews.h"
#include "match/hud/HudView.h"
#include "rules/ActionInfo.h"
#include "rules/Enums.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class GridLayoutGroup;
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

class PlayerResultHeader;

class ExpectedActionsPanel : public EdgePinedPanel {
  public:
    static constexpr float iconsMoveDuration = 0.7f;

    engine::Ref<engine::ui::Image> currentPlayerCrestIcon;
    engine::Ref<engine::ui::Button> addSettlersButton, addShipButton, skipButton;
    engine::Ref<engine::GameObject> expectedActionsContainer;
    engine::Ref<engine::ui::RectTransform> extraCardsContainerRectTransform;
    std::function<ActionView*(engine::GameObject* container)> expectedActionTemplate;

    engine::Event<> OnSettlersSelected, OnAddShipOptionSelected, OnSkipActionSelected;

    void ShowAndSetupWindow(const ActionsList& actionsInfo, PlayerColor currentPlayerColor,
                            bool buttonsInteractable);
    void SetupWindow(const ActionsList& actionsInfo, PlayerColor currentPlayerColor = PlayerColor::NoColor,
                     bool buttonsInteractable = false);
    void CloseWindow();
    void OnAddShipClicked();
    void OnSkipActionClicked();
    void OnSettlersClicked();
    bool SettlersButtonInteractable() const;
    void SetSettlersButtonInteractable(bool value);
    bool AddShipButtonAvailable() const;
    void SetAddShipButtonAvailable(bool value);

    const std::vector<engine::Ref<ActionView>>& ActionViews() const { return actionViews; }

  protected:
    void Start() override;
    void recalculatePinedPositions() override;

  private:
    void refreshActionViewsPositionsForActionsAmount(int actionsAmount, bool animated);

    std::vector<engine::Ref<ActionView>> actionViews;
    bool startedUp_ = false;
};

class ChoosePlayerPanel : public PopUpWindow {
  public:
    std::vector<engine::Ref<engine::ui::Button>> playersButtons;  // by player id 0..4
    engine::Ref<engine::ui::GridLayoutGroup> playersButtonsLayoutGroup;

    engine::Event<int> OnPlayerSelected;

    // The players are looked up by id (the HUD view's list, in any order).
    void ShowWindowAndSetupPlayersToChoose(const std::vector<int>& playersIds,
                                           const std::vector<HudPlayerView>& players);
    void SetupPlayersToChoose(const std::vector<int>& playersIds, const std::vector<HudPlayerView>& players);
    void SelectPlayer(int id);
    const std::vector<int>& DisplayedPlayers() const { return displayedPlayers; }

  private:
    std::vector<int> displayedPlayers;
};

// At the top edge, left of the banner of the player on turn.
ExpectedActionsPanel* BuildExpectedActionsPanel(engine::GameObject* canvas);
// Full-screen over the HUD, hidden until shown.
ChoosePlayerPanel* BuildChoosePlayerPanel(engine::GameObject* canvas);
