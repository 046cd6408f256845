#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "rules/Language.h"

namespace engine::ui {
class Image;
class Text;
class Toggle;
}  // namespace engine::ui

// One language of the language window: its toggle, flag and own name.
class LanguageToggle : public engine::Component {
  public:
    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<engine::ui::Image> languageIcon;
    engine::Ref<engine::ui::Text> languageNameLabel;

    // False, and setting it does nothing, without a toggle.
    bool IsOn() const;
    void IsOn(bool on);
    // The language's own name and flag, each where the widget has it.
    void SetLanguage(int language);
};
