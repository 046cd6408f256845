#pragma once

#include "engine/Component.h"

class MenuNavigation;
class MenuWindow;

// In the menu scene: sets the interface language from the stored choice and, while none was ever chosen,
// opens the language window.
class LanguageManager : public engine::Component {
  public:
    MenuNavigation* mainMenuNavigator = nullptr;
    MenuWindow* languageSelectionWindow = nullptr;

  protected:
    void Start() override;
};
