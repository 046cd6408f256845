#pragma once

#include "engine/Component.h"

class MainMenuNavigator;
class MainMenuWindowTemplate;

// In the menu scene: sets the interface language from the stored choice and, while none was ever chosen,
// opens the language window.
class LanguageManager : public engine::Component {
  public:
    MainMenuNavigator* mainMenuNavigator = nullptr;
    MainMenuWindowTemplate* languageSelectionWindow = nullptr;

  protected:
    void Start() override;
};
