/*
 * Opens the text prompt over a new game window and checks what its handler is told for each way of
 * closing it. Every handler made here writes to one list of answers, a flag for confirmed and the
 * text, so a test can count calls as well as read them. Time has to run after showing or closing,
 * since the prompt does not change at once.
 */
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/ui/Text.h"

namespace {

class InputPopUpTest : public MenuSceneTest {
  public:
    void SetUp() override {
        MenuSceneTest::SetUp();
        Launch();
        // Over a window of the new game, as the players list asks for a name.
        navigator->SwitchFromMainMenuToWindow(static_cast<MainMenuWindowTemplate*>(maps));
        Settle();
        prompt = InputPopUpWindow::Instance();
        ASSERT_NE(prompt, nullptr);
    }
    // The handler keeps a pointer to the fixture and adds to answers on every call, so a double
    // call shows up as two entries.
    InputPopUpWindow::OnCloseWindowWithConfirmOptionHandler Record() {
        return [this](bool ok, const std::string& text) { answers.emplace_back(ok, text); };
    }
    // No title and an empty title are different requests: without one the prompt falls back to its
    // password question, with an empty one it shows nothing.
    void Open(std::optional<std::string> title = std::nullopt,
              InputPopUpWindow::ContentType type = InputPopUpWindow::ContentType::Standard) {
        prompt->Show(type, "...", Record(), std::move(title));
        Seconds(0.6);
    }
    InputPopUpWindow* prompt = nullptr;
    std::vector<std::pair<bool, std::string>> answers;
};

TEST_F(InputPopUpTest, TitleNoneShowsThePasswordQuestionAndEmptyStaysEmpty) {
    Open();
    EXPECT_EQ(prompt->TitleLabel->text, "Enter the password to join");
    prompt->Close();
    Seconds(0.6);
    Open(std::string());
    EXPECT_EQ(prompt->TitleLabel->text, "");
}

TEST_F(InputPopUpTest, ClosingWaysAndWhatTheHandlerHears) {
    struct Case {
        const char* what;
        std::function<void(InputPopUpTest&)> close;
        std::vector<std::pair<bool, std::string>> heard;
    };
    // Cancel and a click outside both report false with no text. Escape closes the prompt without
    // calling the handler, so a caller cannot count on getting an answer.
    const std::vector<Case> cases = {
        {"confirm with nothing typed", [](InputPopUpTest& t) { t.Click("Confirm"); }, {{true, ""}}},
        {"submit from the field",
         [](InputPopUpTest& t) {
             t.prompt->inputField->ActivateInputField();
             t.Frames(2);
             t.engine->input().QueueText("Ann");
             t.Frames(2);
             t.Key(engine::KeyCode::Return);
         },
         {{true, "Ann"}}},
        {"cancel", [](InputPopUpTest& t) { t.Click("Cancel"); }, {{false, ""}}},
        {"a click beside the window",
         [](InputPopUpTest& t) {
             t.ClickAt({20, 20});
         },
         {{false, ""}}},
        {"Escape in the window", [](InputPopUpTest& t) { t.Key(engine::KeyCode::Escape); }, {}},
    };
    // All cases reuse the same prompt, so text or handlers left over from one would show up in the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        Open();
        c.close(*this);
        Seconds(0.7);
        EXPECT_EQ(answers, c.heard);
        EXPECT_FALSE(prompt->IsVisbile());
        EXPECT_TRUE(Shown(maps));                   // Escape closed the prompt, not the window
        EXPECT_EQ(prompt->inputField->text(), "");  // nothing typed stays in the hidden field
    }
}

// A second Show adds its handler to the first and does not replace it, so one confirm gives two
// answers.
TEST_F(InputPopUpTest, TwoShowsBeforeACloseRunBothHandlers) {
    prompt->Show(InputPopUpWindow::ContentType::Standard, "...", Record());
    prompt->Show(InputPopUpWindow::ContentType::Standard, "...", Record());
    Seconds(0.6);
    prompt->OnConfirmButtonClicked();
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(InputPopUpTest, PasswordsShowDotsAndTheHandlerGetsThePlainText) {
    Open(std::nullopt, InputPopUpWindow::ContentType::Password);
    prompt->inputField->ActivateInputField();
    Frames(2);
    engine->input().QueueText("s3cret");
    Frames(2);
    // The dump holds the text as drawn, so the typed password must not appear in it, though the
    // handler below still receives it unchanged.
    EXPECT_EQ(engine->graphics().DumpText().find("s3cret"), std::string::npos);
    prompt->OnConfirmButtonClicked();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].second, "s3cret");
    Seconds(0.6);
    EXPECT_EQ(prompt->inputField->text(), "");
}

}  // namespace
