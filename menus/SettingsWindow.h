#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/PointerEvents.h"
#include "menus/MainMenuWindowTemplate.h"

namespace engine::ui {
class Button;
class Image;
class Slider;
class Toggle;
}  // namespace engine::ui

// Tells when the pointer lets go of the slider it sits on: the effects slider plays its test sound then.
class SliderReleaseDetector : public engine::Component, public engine::ui::IPointerUpHandler {
  public:
    engine::Event<> onRelease;
    void OnPointerUp(engine::ui::PointerEventData& data) override;
};

// The user's preferences: both volumes (written while the slider moves), 60 frames, instructor
// messages, card descriptions and colour-blind mode, and the way to the language window. Every change
// goes to the preference store at once; its events make music, effects and frame rate follow.
class SettingsWindow : public MainMenuWindowTemplate {
  public:
    engine::Ref<engine::ui::Slider> musicSlider, soundFxSlider;
    engine::Ref<engine::ui::Toggle> force60FPSToggle, gameInstructorMessagesToggle,
        actionsCardsDescriptionsToggle, colorblindModeToggle;
    engine::Ref<engine::ui::Button> manageAccountButton, chooseLanguageButton;
    engine::Ref<engine::ui::Image> musicHandleImage, soundFxHandleImage;
    engine::Ref<MainMenuWindowTemplate> languageSelectionWindow;

    void updateControls();
    void OnSliderValueChange(engine::ui::Slider* sender);
    void OnToggleCheckChange(engine::ui::Toggle* sender);
    void updateSlidersIcons();
    void PlayTestFxSound();
    void OnLanguageButtonClicked();

    // The handlers of the sliders and toggles, and the test sound on letting go of the effects slider, as
    // the scene binds them.
    void BindControls();

  protected:
    void Awake() override;
    void OnEnable() override;
};
