#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "frame/ui/PopUpWindow.h"

namespace engine::ui {
class Button;
class Image;
class Text;
class Toggle;
}  // namespace engine::ui

// The in-game menu: back to the menu, start again, surrender, replay, help and settings. A click raises
// its event with the menu as sender and closes the menu; the driver does the rest.
//
// Usage (the driver, on the menu button's event or Escape):
//   PopUpGameplayMenu::Instance()->OnSurrenderClicked.Subscribe([](void*) { /* "SurrenderConfirmation" */ });
//   PopUpGameplayMenu::Instance()->Show(state.MultiplayerGame(),
//                                       state.GamePhase() == GamePhase::Action && !replaying,
//                                       !state.IsSetOfGamesEnded());
class PopUpGameplayMenu : public PopUpWindow {
  public:
    using OnGameplayMenuButtonClickedHandler = engine::Event<void*>;

    engine::Ref<engine::ui::Button> backToMainMenuButton, startAgainButton, surrenderButton, replayButton,
        helpButton, settingsButton;
    OnGameplayMenuButtonClickedHandler OnBackToMenuClicked, OnRestartGameClicked, OnSurrenderClicked,
        OnReplayClicked, OnHelpClicked, OnSettingsClicked;

    // The menu of the current match scene, set at its first run.
    static PopUpGameplayMenu* Instance();

    void Show(bool multiplayerGame, bool replayAvailable, bool surrenderAvailable);
    void updateToggles() {}
    void OnToggleCheckChange(engine::ui::Toggle*) {}

  protected:
    void StartUp() override;
    void TearDown() override;

  private:
    void clicked(OnGameplayMenuButtonClickedHandler& event);
};

// The button that opens the menu; it shows the round counter ("{0}/{1}") and a gauge filled to the
// share of rounds played. An animated refresh fades the new number in behind a glow.
//
// Usage: menuButton->OnMenuButtonClicked.Subscribe(...); menuButton->Refresh(false) at the scene's
// set-up and after a restart, Refresh(true) when a new turn begins.
class MenuButton : public engine::Component {
  public:
    static constexpr float fadeAnimationDuration = 2.0f;

    engine::Ref<engine::ui::Text> roundNumberLabel;
    engine::Ref<engine::ui::Image> timerImage, glowImage;
    engine::Ref<engine::ui::Button> button;
    engine::Event<MenuButton*> OnMenuButtonClicked;

    // Reads the current game state; without one nothing changes.
    void Refresh(bool animated);
    void OnClicked();

    static std::string RoundText(int round, int rounds);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine fadeText(std::string text);
};

namespace engine {
class GameObject;
}
PopUpGameplayMenu* BuildPopUpGameplayMenu(engine::GameObject* parent);
// At the top left corner of the HUD canvas.
MenuButton* BuildMenuButton(engine::GameObject* canvas);
