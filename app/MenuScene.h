#pragma once

#include <map>
#include <string>

#include "engine/Component.h"
#include "menus/MainMenuWindowTemplate.h"
#include "rules/Language.h"

namespace app {

// The menu scene until the menus exist: title, New game, Continue, Quit and the language window; the other
// windows are placeholders that say they are not ready.
void BuildMenuScene();

// The twelve languages in their own names; a choice is stored and the application reloads from the launch.
class LanguageSelectionWindow : public MainMenuWindowTemplate {
  public:
    void Choose(Language language);
};

// The home window until the menus' main menu replaces it: Escape asks whether to quit.
class PlaceholderMainMenu : public MainMenuWindowTemplate {
  public:
    static void AskToQuit();

  protected:
    void Update() override;
};

}  // namespace app
