/*
 * Passes one language entry's on/off state through to its toggle, and turns a language number into
 * the name and icon shown beside it.
 */
#include "menus/LanguageToggle.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frame/FrameArt.h"
#include "rules/GlobalConsts.h"

bool LanguageToggle::IsOn() const {
    return toggle && toggle->isOn();
}

void LanguageToggle::IsOn(bool on) {
    if (toggle) toggle->SetIsOn(on);
}

void LanguageToggle::SetLanguage(int language) {
    const auto value = static_cast<Language>(language);
    if (languageNameLabel) languageNameLabel->text = GlobalConsts::GetLanguageName(value);
    // GlobalConsts gives the icon's name for the language, and FrameArt finds the sprite of that
    // name in the atlas.
    if (languageIcon)
        languageIcon->SetSprite(
            FrameArt::Get("LangugagesAtlas", GlobalConsts::GetGraphicsNameOfLanguageIcon(value)));
}
