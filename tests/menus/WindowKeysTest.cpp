/*
 * Checks what Escape and Return do in a menu window when a loading pop-up, a name prompt, a
 * focused text field or nothing is in front. The fixture builds the two pop-ups and the field on
 * top of the base windows and moves the navigator to Window A. Each test then presses keys and
 * compares the texts gathered in ran, which the window's actions and the prompt's handler add to,
 * with the expected list. The table test brings Window A back after each case, because the next
 * one starts from there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/ui/Text.h"
#include "frame/ui/PopUpTemplates.h"
#include "frame/ui/PopUpWindow.h"
#include "frame/ui/TarqInputField.h"
#include "menus/InputPopUpWindow.h"

namespace {

// What is in front when the key is pressed; Enter turns each value into the real screen state.
enum class State { Loading, PopUp, FocusedField, None };

// One row of the table: the state to set up, the key to press and what must have happened
// afterwards.
struct KeyCase {
    State state;
    engine::KeyCode key;
    std::vector<std::string> ran;  // what the window did
    // Concerns the prompt only, so the Loading rows hold false whatever the loading pop-up does.
    bool popUpStillVisible;
};

class WindowKeysTest : public MenuTest {
  protected:
    // Standard runs before the lines that use the canvas, window a and the navigator. The field
    // hangs under window a, so it is on screen only once the navigator has switched there.
    void SetUp() override {
        Standard();
        loading = PopUpTemplates::BuildLoadingPopUp(canvas);
        prompt = BuildPrompt();
        field = MakeField(a->gameObject());
        Frames(1);
        navigator->SwitchFromMainMenuToWindow(a);
        Settle();
    }
    InputPopUpWindow* BuildPrompt() {
        engine::GameObject* o = MakeNode("Input Pop Up", canvas);
        Rt(o)->Stretch();
        o->AddComponent<engine::ui::CanvasGroup>();
        auto* popUp = o->AddComponent<InputPopUpWindow>();
        popUp->inputField = MakeField(o);
        return popUp;
    }
    // The input field sits on the image's own object and its text on a child node. The two are
    // joined by hand through textComponent.
    TarqInputField* MakeField(engine::GameObject* parent) {
        engine::ui::Image* image = MakeImage("Field", parent, {0, 100}, {400, 60});
        auto* text = MakeNode("Text", image->gameObject())->AddComponent<engine::ui::Text>();
        auto* f = image->gameObject()->AddComponent<TarqInputField>();
        f->textComponent = text;
        return f;
    }
    // Brings up the state and then runs twelve frames, for None as well, so the key meets a pop-up
    // or field that has had time to open.
    void Enter(State state) {
        switch (state) {
            case State::Loading:
                loading->Show();
                break;
            case State::PopUp:
                // The handler writes into ran, so an empty ran after a key proves that the prompt
                // neither confirmed nor cancelled through it.
                prompt->Show(
                    InputPopUpWindow::ContentType::Standard, "...",
                    [this](bool ok, const std::string&) { ran.push_back(ok ? "prompt yes" : "prompt no"); });
                break;
            case State::FocusedField:
                events->SetSelectedGameObject(field->gameObject());
                field->ActivateInputField();
                break;
            case State::None:
                break;
        }
        Frames(12);
    }

    LoadingPopUpWindow* loading;
    InputPopUpWindow* prompt;
    TarqInputField* field;
};

TEST_F(WindowKeysTest, EscapeAndReturnByState) {
    using K = engine::KeyCode;
    // Two keys for each of the four states. Only None lets the key through to the window: Escape
    // gives "Window A back" and Return "Window A confirm". In the other rows ran must stay empty,
    // and the prompt alone survives a key, namely Return.
    const std::vector<KeyCase> cases = {
        {State::Loading, K::Escape, {}, false},
        {State::Loading, K::Return, {}, false},
        {State::PopUp, K::Escape, {}, false},  // closed without its handler
        {State::PopUp, K::Return, {}, true},
        {State::FocusedField, K::Escape, {}, false},
        {State::FocusedField, K::Return, {}, false},
        {State::None, K::Escape, {"Window A back"}, false},
        {State::None, K::Return, {"Window A confirm"}, false},
    };
    for (const KeyCase& c : cases) {
        // Names the state and key by number in a failure message, since all eight rows share the
        // same checks.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.state)) + " key " +
                     std::to_string(static_cast<int>(c.key)));
        // Clears what the previous case left, so the comparison sees this key alone.
        ran.clear();
        Enter(c.state);
        Key(c.key);
        Frames(12);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(prompt->IsVisbile(), c.popUpStillVisible);
        if (c.state == State::FocusedField && c.key == K::Escape) {
            // The first Escape only took the focus away; the second goes back.
            EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
            // Shows that the focused field used up only one Escape: with the focus gone, the same
            // key now has the meaning it has in the None row.
            Key(K::Escape);
            EXPECT_EQ(ran, std::vector<std::string>{"Window A back"});
        }
        // Back to a clean Window A.
        loading->Close();
        prompt->Close();
        events->SetSelectedGameObject(nullptr);
        Frames(12);  // the pop-ups' close animations
        Settle();
        // A case that went back has left Window A, so the navigator must enter it again. The cases
        // that stayed skip this.
        if (ActiveName() != "Window A") {
            navigator->SwitchFromMainMenuToWindow(a);
            Settle();
        }
        // Fatal on purpose: from another window the remaining rows would fail for the wrong
        // reason.
        ASSERT_EQ(ActiveName(), "Window A");
    }
}

TEST_F(WindowKeysTest, ReturnPressesNothingWhenTheConfirmIsDisabledOrTurnedOff) {
    // Nothing selected each time, so Return has the window's meaning (its first push also brings the
    // selection in, which is dropped again).
    auto pressReturn = [this] {
        events->SetSelectedGameObject(nullptr);
        Frames(1);
        Key(engine::KeyCode::Return);
    };
    // The three pushes differ in one setting each: button disabled, button enabled but Enter
    // turned off, both on. The third shows that the first two were silent because of those
    // settings.
    a->confirmButton->SetInteractable(false);
    pressReturn();
    EXPECT_TRUE(ran.empty());
    a->confirmButton->SetInteractable(true);
    a->confirmationByEnterOn = false;
    pressReturn();
    EXPECT_TRUE(ran.empty());
    a->confirmationByEnterOn = true;
    pressReturn();
    // ran is not cleared between the pushes, so exactly one entry also proves that the first two
    // added nothing late.
    EXPECT_EQ(ran, std::vector<std::string>{"Window A confirm"});
}

TEST_F(WindowKeysTest, ReturnPressesTheSelectedControlOnceAndTabBringsTheSelectionIn) {
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    // With nothing selected, Tab picks the confirm button and runs no action, as the single entry
    // in ran at the end confirms.
    Key(engine::KeyCode::Tab);
    ASSERT_EQ(events->currentSelectedGameObject(), a->confirmButton->gameObject());
    // Arrows move it: the back button lies to the left.
    Key(engine::KeyCode::LeftArrow);
    ASSERT_EQ(events->currentSelectedGameObject(), a->backButton->gameObject());
    Key(engine::KeyCode::Return);
    Settle();
    // The selected back button ran, and not the confirm as well.
    EXPECT_EQ(ran, std::vector<std::string>{"Window A back"});
    EXPECT_EQ(ActiveName(), "Main Menu");
}

}  // namespace
