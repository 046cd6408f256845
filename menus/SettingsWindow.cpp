/*
 * Carries values between the settings controls and GlobalPrefs, in two directions. Each time the
 * window is enabled, updateControls reads the stored preferences into the sliders, toggles and
 * language icon. Once BindControls has subscribed the handlers, a moved slider or flipped toggle
 * is written straight back, and no pending copy is kept here. The slider icons are derived from
 * the slider values, so updateSlidersIcons runs after either direction has changed them.
 */
#include "menus/SettingsWindow.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "frame/FrameArt.h"
#include "frame/GlobalPrefs.h"
#include "frame/SoundEffects.h"
#include "rules/GlobalConsts.h"

using engine::ui::Slider;
using engine::ui::Toggle;

void SliderReleaseDetector::OnPointerUp(engine::ui::PointerEventData&) {
    onRelease.Raise();
}

void SettingsWindow::Awake() {
    MainMenuWindowTemplate::Awake();
    if (chooseLanguageButton) {
        chooseLanguageButton->onClick.Subscribe([this](engine::ui::Button*) { OnLanguageButtonClicked(); },
                                                this);
    }
}

void SettingsWindow::OnEnable() {
    MainMenuWindowTemplate::OnEnable();
    updateControls();
}

// One handler serves both sliders and another the four toggles, so each lambda captures its own
// control for the handler to tell them apart. Controls the scene leaves unset are skipped.
void SettingsWindow::BindControls() {
    for (Slider* slider : {musicSlider.get(), soundFxSlider.get()}) {
        if (slider == nullptr) continue;
        slider->onValueChanged.Subscribe([this, slider](float) { OnSliderValueChange(slider); }, this);
    }
    for (Toggle* toggle : {force60FPSToggle.get(), gameInstructorMessagesToggle.get(),
                           actionsCardsDescriptionsToggle.get(), colorblindModeToggle.get()}) {
        if (toggle == nullptr) continue;
        toggle->onValueChanged.Subscribe([this, toggle](bool) { OnToggleCheckChange(toggle); }, this);
    }
    if (soundFxSlider) {
        // The value changes continually during a drag, so the test sound hangs on the pointer's
        // release instead; a detector already on the slider's object is reused rather than
        // doubled.
        auto* release = soundFxSlider->gameObject()->GetComponent<SliderReleaseDetector>();
        if (release == nullptr) release = soundFxSlider->gameObject()->AddComponent<SliderReleaseDetector>();
        release->onRelease.Subscribe([this] { PlayTestFxSound(); }, this);
    }
}

void SettingsWindow::updateControls() {
    if (musicSlider) musicSlider->SetValue(GlobalPrefs::MusicVolume());
    if (soundFxSlider) soundFxSlider->SetValue(GlobalPrefs::SoundFxVolume());
    if (force60FPSToggle) {
        force60FPSToggle->SetIsOn(GlobalPrefs::Force60FPS());
        force60FPSToggle->gameObject()->SetActive(true);
    }
    if (gameInstructorMessagesToggle)
        gameInstructorMessagesToggle->SetIsOn(GlobalPrefs::GameInstructorMessagesEnabled());
    if (actionsCardsDescriptionsToggle)
        actionsCardsDescriptionsToggle->SetIsOn(GlobalPrefs::ActionCardsDescriptionsEnabled());
    if (colorblindModeToggle) colorblindModeToggle->SetIsOn(GlobalPrefs::ColorblindModeOn());
    if (chooseLanguageButton) {
        // The button may have no image of its own; the icon is then left alone and the rest of the
        // refresh goes on.
        if (auto* image = chooseLanguageButton->gameObject()->GetComponent<engine::ui::Image>()) {
            image->SetSprite(FrameArt::Get(
                "LangugagesAtlas", GlobalConsts::GetGraphicsNameOfLanguageIcon(GlobalPrefs::Language())));
        }
    }
    // Must come last, because the icons are chosen from the slider values set above.
    updateSlidersIcons();
}

// The sender is matched by identity to choose which volume to store; a slider that is neither of
// the two stores nothing.
void SettingsWindow::OnSliderValueChange(Slider* sender) {
    if (sender == nullptr) return;
    if (sender == musicSlider.get()) {
        GlobalPrefs::MusicVolume(sender->value());
    } else if (sender == soundFxSlider.get()) {
        GlobalPrefs::SoundFxVolume(sender->value());
    }
    updateSlidersIcons();
}

void SettingsWindow::OnToggleCheckChange(Toggle* sender) {
    if (sender == nullptr) return;
    if (sender == force60FPSToggle.get()) {
        GlobalPrefs::Force60FPS(sender->isOn());
    } else if (sender == gameInstructorMessagesToggle.get()) {
        GlobalPrefs::GameInstructorMessagesEnabled(sender->isOn());
    } else if (sender == actionsCardsDescriptionsToggle.get()) {
        GlobalPrefs::ActionCardsDescriptionsEnabled(sender->isOn());
    } else if (sender == colorblindModeToggle.get()) {
        GlobalPrefs::ColorblindModeOn(sender->isOn());
    }
}

void SettingsWindow::updateSlidersIcons() {
    auto show = [](engine::ui::Image* handle, Slider* slider, const char* kind) {
        if (handle == nullptr || slider == nullptr) return;
        // Only an exact zero counts as off: music at 0 gives "slider_ic_music_off", effects at
        // 0.05 gives "slider_ic_effects_on".
        const std::string name =
            std::string("slider_ic_") + kind + (slider->value() == 0.0f ? "_off" : "_on");
        handle->SetSprite(FrameArt::Get("UIAtlas", name));
    };
    show(musicHandleImage.get(), musicSlider.get(), "music");
    show(soundFxHandleImage.get(), soundFxSlider.get(), "effects");
}

void SettingsWindow::PlayTestFxSound() {
    SoundEffects::PlayFx(SoundType::IncreaseBidValue);
}

void SettingsWindow::OnLanguageButtonClicked() {
    switchToWindow(languageSelectionWindow.get());
}
