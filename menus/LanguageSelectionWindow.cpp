/*
 * Shows the languages as a row of toggles in which position i stands for language number i + 1,
 * and turns the toggle that is on into the stored preference. OnEnable labels and marks the
 * toggles; Back and Confirm both end in applyChoice, which compares the choice with GlobalPrefs.
 */
#include "menus/LanguageSelectionWindow.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "frame/GlobalPrefs.h"
#include "frame/Localization.h"
#include "frame/SceneLoader.h"
#include "menus/LanguageToggle.h"

void LanguageSelectionWindow::OnEnable() {
    MainMenuWindowTemplate::OnEnable();
    updateLanguageSelection();
    const bool linked = static_cast<bool>(previousWindow);
    if (backButton) backButton->gameObject()->SetActive(linked);
    if (confirmButton) confirmButton->gameObject()->SetActive(!linked);
}

void LanguageSelectionWindow::updateLanguageSelection() {
    const int known = Localization::KnownLanguagesCount();
    const int toggles = static_cast<int>(languagesToggles.size());
    // A mismatch is logged and the smaller count is filled: with 5 languages and 4 toggles,
    // numbers 1 to 4 get a label.
    if (known != toggles) engine::Log::Error(CountMismatchError);
    for (int i = 0; i < std::min(known, toggles); ++i) {
        if (languagesToggles[static_cast<std::size_t>(i)])
            languagesToggles[static_cast<std::size_t>(i)]->SetLanguage(i + 1);
    }
    const int stored = static_cast<int>(GlobalPrefs::Language());
    // Numbers start at 1 and indexes at 0, so stored number 3 marks toggle 2. With nothing stored
    // yet, the first toggle is marked.
    const int on = GlobalPrefs::IsAnyLanguageSet() ? stored - 1 : 0;
    if (on >= 0 && on < toggles && languagesToggles[static_cast<std::size_t>(on)]) {
        languagesToggles[static_cast<std::size_t>(on)]->IsOn(true);
    } else if (toggles > 0 && languagesToggles[0]) {
        // A stored number past the toggles reads as the first language, as the start-up does.
        languagesToggles[0]->IsOn(true);
    }
}

int LanguageSelectionWindow::ChosenLanguageNumber() const {
    for (std::size_t i = 0; i < languagesToggles.size(); ++i) {
        if (languagesToggles[i] && languagesToggles[i]->IsOn()) return static_cast<int>(i) + 1;
    }
    return 0;
}

void LanguageSelectionWindow::OnBackButtonClicked() {
    applyChoice();
}

void LanguageSelectionWindow::OnConfirmButtonClicked() {
    applyChoice();
}

void LanguageSelectionWindow::applyChoice() {
    const int chosen = ChosenLanguageNumber();
    // An unset preference counts as 0, so confirming the first language (1) still differs from it
    // and gets stored.
    const int stored = GlobalPrefs::IsAnyLanguageSet() ? static_cast<int>(GlobalPrefs::Language()) : 0;
    if (chosen == stored) {
        // The base version is named outright, as this class's own override would call applyChoice
        // again without end.
        MainMenuWindowTemplate::OnBackButtonClicked();
        return;
    }
    GlobalPrefs::Language(static_cast<Language>(chosen));
    if (SceneLoader* loader = SceneLoader::Instance()) loader->LoadMainMenu(WindowToLoad::MainMenu);
}
