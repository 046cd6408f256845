#pragma once

#include <vector>

#include "engine/Object.h"
#include "menus/MainMenuWindowTemplate.h"

class LanguageToggle;
namespace engine::ui {
class ToggleGroup;
}

// The choice of one of the interface languages: asked on the very first start (only a confirm button)
// and from the settings (only Back). An unchanged choice goes back; a new one is stored and the menu
// reloads in it.
class LanguageSelectionWindow : public MainMenuWindowTemplate {
  public:
    static constexpr const char* CountMismatchError =
        "Różna ilość radio-buttonów od ilości dostępnych języków!";

    std::vector<engine::Ref<LanguageToggle>> languagesToggles;
    engine::Ref<engine::ui::ToggleGroup> languageOptionsContainer;

    void updateLanguageSelection();
    void OnBackButtonClicked() override;
    void OnConfirmButtonClicked() override;
    // The chosen number: the first toggle that is on, plus 1; 0 when none is.
    int ChosenLanguageNumber() const;

  protected:
    void OnEnable() override;

  private:
    void applyChoice();
};
