#pragma once

#include "engine/Object.h"
#include "menus/MainMenuWindowTemplate.h"

namespace engine::ui {
class Button;
}

// The credits, with the maker's web site and social pages (build settings; a button whose address is
// empty is hidden) and the way to the help window.
class CreditsWindow : public MainMenuWindowTemplate {
  public:
    engine::Ref<engine::ui::Button> websiteButton, facebookButton, twitterButton, helpButton;
    engine::Ref<MainMenuWindowTemplate> helpWindow;

    void OnHelpButtonClicked();

  protected:
    void Awake() override;
};
