#pragma once

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/InputField.h"

namespace engine::ui {
class EventSystem;
}

// The text field of the screens that ask for text: when an edit ends it tells a submit, a cancel
// and an on-screen keyboard closed by a touch outside apart, each with its own event; Tab moves
// the focus to the field's right neighbour, else the one below.
class TarqInputField : public engine::ui::InputField {
  public:
    using OnInputFieldEndEditHandler = engine::Event<TarqInputField*>;
    OnInputFieldEndEditHandler OnInputFieldSubmit, OnInputFieldCanceled,
        OnTouchScreenKeyboardClosedByTouchOutiside;

    void OnSubmit() override;
    void OnSelect() override;

  protected:
    void Start() override;
    void Update() override;

    bool touchScreenKeyboardWasPresent = false;
    bool touchScreenKeyboardCanceled = false;
    bool touchScreenKeyboardDone = false;

  private:
    void OnEndEditClassify();
    engine::Ref<engine::ui::EventSystem> system;
};
