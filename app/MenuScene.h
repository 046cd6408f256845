#pragma once

#include <map>
#include <string>

#include "engine/Component.h"
#include "menus/MainMenuWindowTemplate.h"
#include "rules/Language.h"

namespace app {

// The menus' scene with the language window and placeholders of the options and help windows.
void BuildMenuScene();

// The twelve languages in their own names; a choice is stored and the application reloads from the launch.
class LanguageSelectionWindow : public MainMenuWindowTemplate {
  public:
    void Choose(Language language);
};

}  // namespace app
