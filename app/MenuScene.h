#pragma once

#include <map>
#include <string>

#include "engine/Component.h"
#include "menus/MainMenuWindowTemplate.h"
#include "rules/Language.h"

namespace app {

// The menu scene until the menus' main menu exists: title, New game, Continue, Quit, and the help, settings
// and credits windows (the language window through the settings and on the first start); the online
// windows are placeholders that say they are not ready.
void BuildMenuScene();

// The home window until the menus' main menu replaces it: Escape asks whether to quit.
class PlaceholderMainMenu : public MainMenuWindowTemplate {
  public:
    static void AskToQuit();

  protected:
    void Update() override;
};

}  // namespace app
