/*
 * Extends a text field with Tab navigation and sorts the end of an edit into submitted, cancelled
 * or closed by touching outside. While the field is focused, Update gathers what the screen
 * keyboard reported into three flags; the end-of-edit handler subscribed in Start reads them
 * together with the keys pressed in that frame.
 */
#include "frame/ui/TarqInputField.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"

void TarqInputField::Start() {
    system = engine::ui::EventSystem::current();
    onEndEdit.Subscribe([this](const std::string&) { OnEndEditClassify(); }, this);
}

void TarqInputField::OnSubmit() {
    InputField::OnSubmit();
}

void TarqInputField::OnSelect() {
    // Cleared at each selection, so an earlier edit's keyboard result does not decide this one.
    touchScreenKeyboardWasPresent = touchScreenKeyboardCanceled = touchScreenKeyboardDone = false;
    InputField::OnSelect();
}

void TarqInputField::Update() {
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) return;
    if (engine->input().GetKeyDown(engine::KeyCode::Tab) && isFocused()) {
        engine::ui::Selectable* next = navigation.right ? navigation.right.get() : navigation.down.get();
        if (next != nullptr) {
            // The right neighbour goes before the lower one. The return skips the base update for
            // this frame, so the field does not handle the same Tab.
            next->Select();
            return;
        }
    }
    if (isFocused()) {
        // The flags stay set once seen and are taken before the base update, which may end the
        // edit.
        if (engine::ui::ScreenKeyboard* k = screenKeyboard()) {
            if (k->active()) touchScreenKeyboardWasPresent = true;
            if (k->canceled()) touchScreenKeyboardCanceled = true;
            if (k->done()) touchScreenKeyboardDone = true;
        }
    }
    InputField::Update();
}

// The first match wins, so Return submits even if the screen keyboard was cancelled. A keyboard
// that was shown and closed with neither done nor cancelled reaches the last branch.
void TarqInputField::OnEndEditClassify() {
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) return;
    const engine::Input& in = engine->input();
    if (in.GetKeyDown(engine::KeyCode::Return) || in.GetKeyDown(engine::KeyCode::KeypadEnter) ||
        in.GetButtonDown("Submit")) {
        OnInputFieldSubmit.Raise(this);
    } else if (touchScreenKeyboardWasPresent && !touchScreenKeyboardCanceled && touchScreenKeyboardDone) {
        OnInputFieldSubmit.Raise(this);
    } else if (in.GetKeyDown(engine::KeyCode::Escape) || in.GetButtonDown("Cancel")) {
        OnInputFieldCanceled.Raise(this);
    } else if (!touchScreenKeyboardWasPresent) {
        // Clicked elsewhere on a desktop: no event.
    } else if (touchScreenKeyboardCanceled) {
        OnInputFieldCanceled.Raise(this);
    } else {
        OnTouchScreenKeyboardClosedByTouchOutiside.Raise(this);
    }
}
