/*
 * Connects the game's shared services to stored preferences at startup. The secrets and the store
 * go in first, because the language choice at the end is read through GlobalPrefs.
 */
#include "frame/FrameServices.h"

#include "frame/GlobalPrefs.h"
#include "frame/Localization.h"
#include "frame/StoredGamePreferences.h"
#include "frame/TarqAtlasesCollector.h"
#include "platform/FilePreferenceStore.h"
#include "platform/PrefsSecrets.h"
#include "rules/GlobalConsts.h"
#include "rules/SaveDataHandler.h"

void InstallFrameServices() {
    auto store = platform::FilePreferenceStore::OpenDefault();
    GlobalPrefs::SetSecrets(platform::PrefsSecrets::ForInstallation());
    GlobalPrefs::SetStore(store);
    SaveDataHandler::SetPreferenceStore(store);
    GamePreferences::SetCurrent(std::make_shared<StoredGamePreferences>());
    SpriteAtlases::SetCurrent(std::make_shared<CollectorSpriteAtlases>());
    const Language language = GlobalPrefs::IsAnyLanguageSet() ? GlobalPrefs::Language() : Language::English;
    // A language whose texts cannot be set falls back to English, while the stored choice stays
    // unchanged.
    if (!Localization::SetLanguage(GlobalConsts::GetEnglishLanguageName(language))) {
        Localization::SetLanguage("English");
    }
}
