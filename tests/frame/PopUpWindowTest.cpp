/*
 * Checks the life of a pop-up window: hidden, showing, shown, hiding and hidden again, with its
 * answer, message queue, sounds and turning rays. Tests call the window and its buttons directly,
 * then step time by whole frames and look at the canvas group, the labels and the calls their
 * handlers received. Most waits are 0.75 s, because the show and the hide each fade for 0.4 s and
 * their routines end a little later. The message box, the loading window and the tooltip are each
 * reached through an Instance() as well, so the tests also follow when that is set and cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopUpFixture.h"
#include "engine/Template.h"
#include "engine/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "frame/ui/PopUpTemplates.h"
#include "frame/ui/PopUpWindow.h"
#include "frame/ui/Tooltip.h"
#include "frame/ui/UIOnClickEventDetector.h"
#include "rules/LocalizationTable.h"

using engine::GameObject;

namespace {

class PopUpWindowTest : public PopUpTest {
  protected:
    PopUpWindowTest() {
        box = PopUpTemplates::BuildMessagePopUp(canvas);
        Frames(1);  // its start-up
    }
    engine::ui::CanvasGroup& group() { return *box->popUpCanvasGroup; }
    // These three go straight to the click methods without a raycast. The canvas group's
    // blocksRaycasts therefore cannot stop them, and a click at the wrong time has to be turned
    // down by the button or the window itself.
    void Confirm() { box->ConfirmButton->OnPointerClick(click); }
    void Cancel() { box->CancelButton->OnPointerClick(click); }
    void Background() { box->bakcgroundClickDetector->OnPointerClick(click); }

    PopUpWindowWithMessage* box;
};

TEST_F(PopUpWindowTest, StartsHiddenAndRegistered) {
    EXPECT_EQ(PopUpWindowWithMessage::Instance(), box);
    EXPECT_FALSE(box->IsVisbile());
    EXPECT_EQ(group().alpha, 0);
    EXPECT_FALSE(group().interactable);
    EXPECT_FALSE(group().blocksRaycasts);
}

// One moment of the timeline with the state expected there. Equal alpha bounds ask for one value,
// give or take the 1e-4 added in the check.
struct Row {
    float atSeconds;  // since the show; the close is asked at 0.75 s
    bool visible, interactable, blocks;
    float alphaMin, alphaMax;
};

TEST_F(PopUpWindowTest, StatesFollowTheShowAndHideTimings) {
    const std::vector<Row> rows = {
        {0.0f, true, false, true, 0, 0},          // showing: blocks at once, still transparent
        {0.25f, true, false, true, 0.6f, 0.65f},  // linear fade in over 0.4 s
        {0.5f, true, false, true, 1, 1},          // faded in, the routine ends a frame or two later
        {0.625f, true, true, true, 1, 1},         // shown
        {0.75f, true, false, true, 1, 1},         // close asked: no longer interactable
        {1.0f, true, false, true, 0.35f, 0.4f},   // hiding
        {1.375f, false, false, false, 0, 0},      // hidden
    };
    box->showWindow();
    float now = 0;
    for (const Row& row : rows) {
        // Steps only the time since the previous row, for example 0.25 s or 4 frames from 0.75 to
        // 1.0. The first row steps nothing, so it sees the state that showWindow leaves at once.
        Seconds(row.atSeconds - now);
        now = row.atSeconds;
        // Close comes after the step and before the checks, so this row sees its immediate effect.
        // At 1.0 s the hide has run 0.25 of its 0.4 s, and alpha is 1 - 0.625 = 0.375.
        if (row.atSeconds == 0.75f) box->Close();
        SCOPED_TRACE(row.atSeconds);
        EXPECT_EQ(box->IsVisbile(), row.visible);
        EXPECT_EQ(group().interactable, row.interactable);
        EXPECT_EQ(group().blocksRaycasts, row.blocks);
        EXPECT_GE(group().alpha, row.alphaMin - 1e-4f);
        EXPECT_LE(group().alpha, row.alphaMax + 1e-4f);
    }
    // The window grew in and shrank back.
    EXPECT_NEAR(box->mainWindowTransform->transform().localScale().x, 0.1f, 1e-4);
}

TEST_F(PopUpWindowTest, ButtonsFadeOnlyWhenSwitchedOffThemselves) {
    engine::ui::Button& confirm = *box->ConfirmButton;
    const engine::Color normal = confirm.colors.normalColor;
    const engine::Color off = confirm.colors.disabledColor;
    // With two equal colours the tint checks below would pass whatever the button did.
    ASSERT_NE(normal, off);
    box->showWindow();
    // Coming in and going out the window refuses input, and its buttons keep their face.
    for (int frame = 0; frame < 6; ++frame) {
        Frames(1);
        SCOPED_TRACE(frame);
        ASSERT_FALSE(group().interactable);
        EXPECT_FALSE(confirm.IsInteractable());
        EXPECT_EQ(confirm.targetGraphic->tint(), normal);
    }
    Seconds(0.5f);
    ASSERT_TRUE(group().interactable);
    box->Close();
    // Three frames are 0.19 s, so this looks at the button in the middle of the hide.
    Frames(3);
    EXPECT_EQ(confirm.targetGraphic->tint(), normal) << "going out";
    Seconds(1);
    // A button switched off itself still fades.
    box->showWindow();
    Seconds(0.75f);
    confirm.SetInteractable(false);
    Seconds(0.5f);
    EXPECT_EQ(confirm.targetGraphic->tint(), off);
    confirm.SetInteractable(true);
    Seconds(0.5f);
    EXPECT_EQ(confirm.targetGraphic->tint(), normal);
}

enum class Answer { Confirm, Cancel, Background };

// The fixture is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class PopUpAnswerTest : public PopUpWindowTest,
                        public ::testing::WithParamInterface<std::pair<Answer, bool>> {};

TEST_P(PopUpAnswerTest, TheHandlerIsCalledOnceWithTheAnswer) {
    std::vector<bool> answers;
    box->Show("Leave the game?", "Leave", [&](bool confirmed) { answers.push_back(confirmed); });
    Frames(2);
    Background();  // still showing: the layer takes no clicks yet
    EXPECT_TRUE(answers.empty());
    // With the two frames before, this makes 10 frames or 0.625 s, the moment at which the timings
    // test first finds the window interactable.
    Seconds(0.5f);
    const auto click = [&] {
        switch (GetParam().first) {
            case Answer::Confirm:
                Confirm();
                break;
            case Answer::Cancel:
                Cancel();
                break;
            case Answer::Background:
                Background();
                break;
        }
    };
    // The first click answers and starts the hide, the second falls into the hide and the third
    // comes after it. Only the first may reach the handler.
    click();
    click();
    Seconds(0.6f);
    click();
    // The braces make a list of one answer, not a vector of that size, so a second call would fail
    // the check as well as a wrong value.
    EXPECT_EQ(answers, std::vector<bool>{GetParam().second});
    EXPECT_FALSE(box->IsVisbile());
}

INSTANTIATE_TEST_SUITE_P(Answers, PopUpAnswerTest,
                         ::testing::Values(std::pair{Answer::Confirm, true}, std::pair{Answer::Cancel, false},
                                           std::pair{Answer::Background, false}));

TEST_F(PopUpWindowTest, CloseWhileShowingFinishesTheShowThenHidesWithoutAnswer) {
    int calls = 0;
    box->Show("Message", "Title", [&](bool) { ++calls; });
    Frames(2);
    box->Close();
    float highest = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        highest = std::max(highest, group().alpha);
    }
    EXPECT_EQ(highest, 1.0f) << "the show ran to its end first";
    EXPECT_FALSE(box->IsVisbile());
    EXPECT_EQ(calls, 0);
}

TEST_F(PopUpWindowTest, ACancelledShowLetsTheHideStartAtOnce) {
    box->showWindow();
    Frames(2);
    // Without this call Close would wait for the show to end, as in the test before.
    box->cancelShowAnimation();
    box->Close();
    EXPECT_TRUE(box->proceedingHideAnimation());
    EXPECT_FALSE(box->proceedingShowAnimation());
    Seconds(0.75f);
    EXPECT_FALSE(box->IsVisbile());
    EXPECT_EQ(group().alpha, 0);
}

// The handler calls Show while the box is still closing. The loop notes each new text seen on a
// visible box, so a label replaced during the hide would still be noted, but a box that never went
// hidden fails on hiddenBetween.
TEST_F(PopUpWindowTest, AHandlerThatReopensTheBoxSeesItsMessageAfterTheHide) {
    std::vector<std::string> seen;
    box->Show("First", "", [&](bool) { box->Show("Follow-up", ""); });
    Seconds(0.75f);
    Confirm();
    bool hiddenBetween = false;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        if (!box->IsVisbile()) hiddenBetween = true;
        if (box->IsVisbile() && (seen.empty() || seen.back() != box->MessageLabel->text))
            seen.push_back(box->MessageLabel->text);
    }
    EXPECT_TRUE(hiddenBetween);
    EXPECT_EQ(seen, (std::vector<std::string>{"First", "Follow-up"}));
    EXPECT_TRUE(box->IsVisbile());
}

TEST_F(PopUpWindowTest, TwoMessagesInOneFrameAreShownInTurn) {
    box->Show("One", "A");
    box->Show("Two", "B");
    std::vector<std::string> seen;
    for (int round = 0; round < 2; ++round) {
        Seconds(0.75f);
        ASSERT_TRUE(box->IsVisbile());
        seen.push_back(box->MessageLabel->text);
        Confirm();
        // A quarter of a second is inside the 0.4 s hide, so the next message is waiting and must
        // not yet be on the label.
        Seconds(0.25f);
        EXPECT_EQ(box->MessageLabel->text, seen.back()) << "not replaced while hiding";
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"One", "Two"}));
}

TEST_F(PopUpWindowTest, NoHandlerMeansNoCancelAndAnEmptyTitleNoTitleLine) {
    box->Show("Saved.", "");
    Frames(1);
    EXPECT_FALSE(box->CancelButton->gameObject()->activeSelf());
    EXPECT_FALSE(box->TitleLabel->gameObject()->activeSelf());
    // Asks for activeInHierarchy, because the line may be off only through its parent, the title
    // label. It also gives false if there is no such child, so the check at the end, with a title,
    // proves that the line exists.
    const auto ruleShown = [this] {
        for (std::size_t i = 0; i < box->TitleLabel->gameObject()->childCount(); ++i) {
            GameObject* o = box->TitleLabel->gameObject()->GetChild(i);
            if (o->name() == "Rule") return o->activeInHierarchy();
        }
        return false;
    };
    EXPECT_FALSE(ruleShown()) << "no line under a missing title";
    EXPECT_TRUE(box->ConfirmButton->gameObject()->activeSelf());
    Seconds(0.75f);
    Confirm();
    Seconds(0.75f);
    // The same box is used again, so Show has to switch on what the last message switched off.
    box->Show("Sure?", "Question", [](bool) {});
    Frames(1);
    EXPECT_TRUE(box->CancelButton->gameObject()->activeSelf());
    EXPECT_TRUE(box->TitleLabel->gameObject()->activeSelf());
    EXPECT_EQ(box->TitleLabel->text, "Question");
    EXPECT_TRUE(ruleShown());
}

TEST_F(PopUpWindowTest, SoundsPlayOnShowAndHideUnlessSilenced) {
    box->showWindow();
    Seconds(0.75f);
    box->Close();
    Seconds(0.75f);
    EXPECT_EQ(fx->played, (std::vector<SoundType>{SoundType::PopUpShow, SoundType::PopUpHide}));

    fx->played.clear();
    box->silencePopUp = true;
    box->showWindow();
    Seconds(0.75f);
    box->Close();
    Seconds(0.75f);
    EXPECT_TRUE(fx->played.empty());
}

TEST_F(PopUpWindowTest, TheRaysTurnWhileShownAndStopAfterTheHide) {
    engine::GameObject* rays = box->raysInBackgroundImage->gameObject();
    box->showWindow();
    Seconds(1.0f);
    // The rays turn 0.25 degrees a frame, so the tolerance of 0.3 allows for one frame more or
    // less.
    EXPECT_NEAR(rays->transform().localRotation(), -4.0f, 0.3f) << "4 degrees a second, clockwise";
    box->Close();
    Seconds(0.75f);
    EXPECT_EQ(engine.tweens().CountOn(rays), 0);
    const float angle = rays->transform().localRotation();
    Seconds(1.0f);
    EXPECT_EQ(rays->transform().localRotation(), angle);
    box->showWindow();
    Seconds(1.0f);
    EXPECT_NEAR(rays->transform().localRotation(), angle - 4.0f, 0.3f) << "on from where it stood";
}

TEST_F(PopUpWindowTest, ADestroyedBoxStopsItsRoutinesCallsNoHandlerAndIsNoLongerTheInstance) {
    int calls = 0;
    box->Show("Message", "Title", [&](bool) { ++calls; });
    // The second message is still queued when the box goes, so both the running show and the queue
    // must end without an answer.
    box->Show("Queued", "Title", [&](bool) { ++calls; });
    Frames(3);
    engine::Destroy(box->gameObject());
    Seconds(2.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(PopUpWindowWithMessage::Instance(), nullptr);
}

TEST_F(PopUpWindowTest, ABaseWindowWithoutAnyReferenceStillFadesAndAnswers) {
    engine::GameObject* o = MakeNode("Bare", canvas);
    auto* group = o->AddComponent<engine::ui::CanvasGroup>();
    auto* bare = o->AddComponent<PopUpWindow>();
    Frames(1);
    // Starts as true, so that false at the end proves the event was raised and carried a refusal.
    bool answer = true;
    bare->OnCloseWindowWithConfirmOption.Subscribe([&](bool confirmed) { answer = confirmed; });
    bare->showWindow();
    Seconds(0.75f);
    EXPECT_EQ(group->alpha, 1);
    // This window has no click detector, so the test calls the method itself; the window has to
    // cope with a null argument.
    bare->OnBackgroundClicked(nullptr);
    Seconds(0.75f);
    EXPECT_FALSE(answer);
    EXPECT_FALSE(bare->IsVisbile());
}

// Built on PopUpTest directly, so no message box stands on the canvas beforehand.
class LoadingPopUpTest : public PopUpTest {};

TEST_F(LoadingPopUpTest, ShowsTheLoadingTextAndIgnoresItsBackground) {
    LoadingPopUpWindow* loading = PopUpTemplates::BuildLoadingPopUp(canvas);
    Frames(1);
    EXPECT_EQ(LoadingPopUpWindow::Instance(), loading);
    // Emptied first, so that the text found after Show must have been written by Show.
    loading->TitleLabel->text.clear();
    loading->Show();
    EXPECT_EQ(loading->TitleLabel->text, LocalizationTable::Current().Get("Loading"));
    Seconds(0.75f);
    loading->bakcgroundClickDetector->OnPointerClick(click);
    Seconds(0.75f);
    EXPECT_TRUE(loading->IsVisbile());
    loading->Close();
    Seconds(0.75f);
    EXPECT_FALSE(loading->IsVisbile());
    engine::Destroy(loading->gameObject());
    Frames(1);
    EXPECT_EQ(LoadingPopUpWindow::Instance(), nullptr);
}

}  // namespace

namespace {

TEST_F(LoadingPopUpTest, TheRegisteredTemplatesBuildWorkingWindows) {
    PopUpTemplates::Register(engine.templates());
    GameObject* message = engine::Instantiate(PopUpTemplates::messagePath, canvas);
    GameObject* tip = engine::Instantiate(PopUpTemplates::tooltipPath, canvas);
    ASSERT_NE(message, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(message->parent(), canvas);
    // The instances are checked after a frame, which gives the new windows their start-up.
    Frames(1);
    auto* box = message->GetComponent<PopUpWindowWithMessage>();
    EXPECT_EQ(PopUpWindowWithMessage::Instance(), box);
    EXPECT_EQ(Tooltip::Instance(), tip->GetComponent<Tooltip>());
    box->Show("Hello", "");
    Seconds(0.75f);
    EXPECT_EQ(box->popUpCanvasGroup->alpha, 1);
    EXPECT_TRUE(box->popUpCanvasGroup->interactable);
}

}  // namespace
