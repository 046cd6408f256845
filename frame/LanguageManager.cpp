/*
 * Applies the stored language before checking whether one was chosen, so the language window opens
 * with the interface language already set; if either scene reference is null, no window opens.
 */
#include "frame/LanguageManager.h"

#include "engine/Log.h"
#include "frame/GlobalPrefs.h"
#include "frame/Localization.h"
#include "frame/MainMenuNavigator.h"
#include "rules/GlobalConsts.h"

void LanguageManager::Start() {
    Localization::SetLanguage(GlobalConsts::GetEnglishLanguageName(GlobalPrefs::Language()));
    if (!GlobalPrefs::IsAnyLanguageSet() && mainMenuNavigator && languageSelectionWindow) {
        engine::Log::Info("No language chosen yet: the language window opens");
        mainMenuNavigator->SwitchFromMainMenuToWindow(languageSelectionWindow);
    }
}
