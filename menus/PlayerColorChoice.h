#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "frame/ui/PopUpWindow.h"
#include "rules/Enums.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui
class PlayerAvatar;

// One colour to pick: the colour's face (the still picture while the animated face shows nothing), crest
// and tinted frame; a click tells its colour.
class PlayerColorButton : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> playerCharacterIconImage;
    engine::Ref<PlayerAvatar> playerAvatar;
    engine::Ref<engine::ui::Image> playerCharacterBackgroundFrameImage;
    engine::Ref<engine::ui::Image> playerCrestIconImage;
    engine::Ref<engine::ui::Button> mainButton;
    engine::Event<::PlayerColor> OnPlayerColorButtonClicked;

    ::PlayerColor PlayerColor() const { return playerColor; }
    void SetPlayerColor(::PlayerColor color);
    bool Interactable() const;
    void SetInteractable(bool on);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    ::PlayerColor playerColor = ::PlayerColor::NoColor;
};

// The row of the five colours with their availability (flag i for colour i + 1); a click selects one.
class PlayerColorSelectionPanel : public engine::Component {
  public:
    // Makes one button under the panel (the scene's template).
    std::function<PlayerColorButton*(engine::GameObject* parent)> colorButtonPrefab;
    std::vector<engine::Ref<PlayerColorButton>> colorsButtons;
    engine::Event<::PlayerColor> OnPlayerColorSelected;

    ::PlayerColor SelectedPlayerColor() const { return selected_; }
    void Setup(const std::vector<bool>& avaiableColors);

  protected:
    void OnEnable() override;

  private:
    void makeMissingButtons();
    ::PlayerColor selected_ = ::PlayerColor::NoColor;
};

// The colour prompt around the panel: picking a colour confirms at once; the handlers get (confirmed,
// colour); Close alone (Escape) runs none.
class ColorSelectionPopUp : public PopUpWindow {
  public:
    using OnCloseWindowWithConfirmOptionHandler =
        std::function<void(bool userConfirmedAction, ::PlayerColor color)>;

    engine::Ref<PlayerColorSelectionPanel> playerColorSelectionPanel;
    engine::Event<bool, ::PlayerColor> OnCloseWindowWithConfirmOption;

    static ColorSelectionPopUp* Instance();

    void Show(const std::vector<bool>& availableColors, OnCloseWindowWithConfirmOptionHandler handler);
    void OnConfirmButtonClicked() override;
    void OnCancelButtonClicked() override;
    void Close() override;

  protected:
    void StartUp() override;
    void TearDown() override;

  private:
    void closeWith(bool confirmed);
};
