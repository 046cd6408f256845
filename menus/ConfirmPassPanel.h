#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

// A yes/no panel asking whether the player passes. Kept for the scene; nothing shows it or listens.
class ConfirmPassPanel : public engine::Component {
  public:
    using OnUserSelectPassConfirmationOptionHandler = engine::Event<bool>;
    OnUserSelectPassConfirmationOptionHandler OnUserSelectPassConfirmationOption;

    void ShowWindow();
    void CloseWindow();
    bool IsWindowVisbile() const;
    // Raises the choice, then closes the panel.
    void UserSelectPassConfirmationOption(bool userWantToPass);
};
