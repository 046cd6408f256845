/*
 * Runs InputField inside a working engine: mouse, key, text and composition input is queued,
 * Step() lets the frame take it in, and the tests then read the field, its Text component and its
 * overlay. A click gives a field the focus and turns the engine's text input on. A click
 * elsewhere, Return, Escape or the state of an on-screen keyboard ends the edit, which sets
 * endReason and hands the text to onEndEdit, collected in the journal. Queued input has no effect
 * before the next Step, and the click positions rest on the geometry the fixture builds, so the
 * two must change together.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiFixture.h"

using engine::GameObject;
using engine::KeyCode;
using engine::Vector2;
using namespace engine::ui;

namespace {

// The field gets its keyboard from a factory and the tests keep no pointer to it, so they steer it
// through static members. Those outlast a keyboard and a test, so they have to be set again before
// each use.
class FakeKeyboard : public ScreenKeyboard {
  public:
    static inline bool open = true, isDone = false, isCanceled = false;
    bool active() const override { return open; }
    bool done() const override { return isDone; }
    bool canceled() const override { return isCanceled; }
};

// A 300 x 40 field at the screen centre (x 490..790, y 340..380).
class InputFieldTest : public UiTest {
  protected:
    InputFieldTest() {
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvas = MakeCanvas();
        Image* back = MakeImage("field", canvas, {0, 0}, {300, 40});
        GameObject* t = MakeNode("text", back->gameObject());
        // Insets of 8 at the sides and 4 above and below leave the text x 498..782 and y 344..376,
        // the edges that later tests click at and compare with.
        Rt(t)->Stretch(8, 4, 8, 4);
        auto* text = t->AddComponent<Text>();
        text->fontSize = 20;
        text->alignment = TextAnchor::MiddleLeft;
        // The text lies over the field's image. Taking it out of raycasts lets a click land on the
        // image, whose object carries the InputField.
        text->raycastTarget = false;
        field = back->gameObject()->AddComponent<InputField>();
        field->textComponent = text;
        // The journal outlives the engine, whose teardown ends an edit still open.
        field->onEndEdit.Subscribe([this](const std::string& s) { journal.push_back(s); });
    }
    // The factory is static, so one left in place would hand the fake keyboard to the fields of
    // later tests.
    ~InputFieldTest() override { InputField::screenKeyboardFactory() = nullptr; }
    // Press and release go into separate frames, so a click takes two of them and the field has
    // handled both by the time this returns.
    void Click(Vector2 at) {
        engine.input().QueueMouseButton(0, true, at);
        Step();
        engine.input().QueueMouseButton(0, false, at);
        Step();
    }
    // The release matters to callers that press the same key twice in a row, such as Return to
    // submit and Return to start again.
    void Key(KeyCode key) {
        engine.input().QueueKey(key, true);
        Step();
        engine.input().QueueKey(key, false);
        Step();
    }
    InputField* field = nullptr;
    static constexpr Vector2 kField{640, 360}, kOutside{100, 100};
};

TEST_F(InputFieldTest, TextInputIsOnOnlyWhileTheFieldHasTheFocus) {
    // One frame without a click: a field that merely exists must not turn text input on.
    Step();
    EXPECT_FALSE(engine.input().textInputActive());
    Click(kField);
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(engine.input().textInputActive());
    engine.input().QueueText("Zażółć");
    Step();
    EXPECT_EQ(field->text(), "Zażółć");
    EXPECT_EQ(field->textComponent->text, "Zażółć");
    Click(kOutside);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(engine.input().textInputActive());
    EXPECT_EQ(field->endReason(), InputField::EndReason::FocusLost);
    // Exactly one entry: the lost focus reports the text once, in full.
    EXPECT_EQ(journal, Journal{"Zażółć"});
}

TEST_F(InputFieldTest, AClickOnAnotherFieldMovesTheEditThere) {
    // 100 below the first field, which puts it at y 240..280, so the click at y 260 hits this one
    // and misses the other.
    Image* back = MakeImage("second", field->gameObject()->parent(), {0, -100}, {300, 40});
    Text* text = MakeNode("text", back->gameObject())->AddComponent<Text>();
    text->raycastTarget = false;
    auto* second = back->gameObject()->AddComponent<InputField>();
    second->textComponent = text;
    Step();
    Click(kField);
    Click({640, 260});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->endReason(), InputField::EndReason::FocusLost);
    EXPECT_TRUE(second->isFocused());
    // The first edit's end turns text input off and the second's start turns it on. If they ran in
    // the opposite order, the field would have the focus but get no text.
    EXPECT_TRUE(engine.input().textInputActive());
    engine.input().QueueText("x");
    Step();
    EXPECT_EQ(second->text(), "x");
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, ReturnSubmitsEscapeCancelsAndSubmitStartsAgain) {
    struct Case {
        KeyCode key;
        InputField::EndReason reason;
    } cases[] = {{KeyCode::Return, InputField::EndReason::Submit},
                 {KeyCode::KeypadEnter, InputField::EndReason::Submit},
                 {KeyCode::Escape, InputField::EndReason::Cancel}};
    Step();
    Click(kField);
    for (const Case& c : cases) {
        ASSERT_TRUE(field->isFocused());
        Key(c.key);
        // For Return this also shows that the press which ends the edit does not count as "Submit"
        // for the still selected field as well, as that would start a new edit at once.
        EXPECT_FALSE(field->isFocused());
        EXPECT_EQ(field->endReason(), c.reason);
        Key(KeyCode::Return);  // still selected: "Submit" edits again
    }
    // Three edits have ended. The fourth, started by the Return at the end of the last round, is
    // still open and so not in the journal.
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(InputFieldTest, FocusLostMidCompositionDropsIt) {
    Step();
    Click(kField);
    // Both reach the field in one frame and keep their order: "a" is committed first and the
    // composition then stands after it.
    engine.input().QueueText("a");
    engine.input().QueueComposition("にほ", 2);
    Step();
    EXPECT_EQ(field->textComponent->text, "aにほ");
    EXPECT_EQ(field->text(), "a");
    Click(kOutside);
    // Losing the focus must drop the composition rather than commit it, which would leave "aにほ"
    // here.
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(field->textComponent->text, "a");
    EXPECT_FALSE(field->editor().composing());
}

TEST_F(InputFieldTest, OverlayUnderlinesTheCompositionAndCoversTheSelection) {
    Step();
    Click(kField);
    engine.input().QueueText("ab");
    engine.input().QueueComposition("한", 1);
    Step();
    auto* overlay = field->textComponent->gameObject()->GetComponentInChildren<InputFieldOverlay>();
    ASSERT_NE(overlay, nullptr);
    const engine::Rect r = Rt(overlay)->rect();
    auto q = overlay->Compute(r, 1);
    ASSERT_EQ(q.underline.size(), 1u);
    EXPECT_GT(q.underline[0].x, r.x);  // after "ab"
    EXPECT_GT(q.underline[0].width, 5);
    EXPECT_TRUE(q.selection.empty());
    EXPECT_NEAR(q.caretRect.x, q.underline[0].xMax(), 0.01f);  // the IME's cursor after its one character
    // The order in this frame counts: the commit closes the composition first, as keys pressed
    // during one belong to the IME, and Shift is down before Home, so Home selects from the end
    // back to offset 0.
    engine.input().QueueText("한");
    engine.input().QueueKey(KeyCode::LeftShift, true);
    engine.input().QueueKey(KeyCode::Home, true);
    Step();
    q = overlay->Compute(r, 1);
    EXPECT_TRUE(q.underline.empty());
    ASSERT_EQ(q.selection.size(), 1u);
    EXPECT_NEAR(q.selection[0].x, r.x, 0.01f);
    EXPECT_EQ(field->editor().SelectedText(), "ab한");
}

TEST_F(InputFieldTest, PasswordShowsDotsAndAClickPlacesTheCaret) {
    field->contentType = InputField::ContentType::Password;
    field->SetText("hasło");
    Step();
    // One dot for each character: "hasło" has five, though it is six bytes long.
    EXPECT_EQ(field->textComponent->text, "•••••");
    EXPECT_EQ(field->text(), "hasło");
    Click({499, 360});  // at the left edge of the text
    // The text begins at x 498, so x 499 is nearest to the boundary before the first letter.
    EXPECT_EQ(field->editor().caret(), 0u);
    Click({780, 360});  // past its end
    // The click is measured on the dots, but the caret belongs to the real text. Five dots take 15
    // bytes, the password 6, and the caret must come out as 6.
    EXPECT_EQ(field->editor().caret(), field->text().size());
}

TEST_F(InputFieldTest, ALongLineSlidesToKeepTheCaretInView) {
    Step();
    Click(kField);
    // Sixty wide letters at font size 20 are far longer than the 284 pixels of the text's box.
    engine.input().QueueText(std::string(60, 'w'));
    Step();
    auto* overlay = field->textComponent->gameObject()->GetComponentInChildren<InputFieldOverlay>();
    ASSERT_NE(overlay, nullptr);
    // Computes afresh at each call, so after a Step it gives the caret's present place, turned
    // from the overlay's own coordinates into screen pixels.
    auto caretOnScreen = [&] {
        const auto q = overlay->Compute(Rt(overlay)->rect(), 1);
        return Rt(overlay)->LocalToScreen().Apply(q.caretRect.min()).x;
    };
    // The field spans x 490..790 and its text 498..782.
    EXPECT_GT(field->horizontalScroll(), 100);
    // The caret has to sit near the right edge, not just somewhere in view, so as much as possible
    // of the text before it shows.
    EXPECT_GT(caretOnScreen(), 700);
    EXPECT_LE(caretOnScreen(), 782);
    engine.input().QueueKey(KeyCode::Home, true);
    Step();
    EXPECT_FLOAT_EQ(field->horizontalScroll(), 0);
    EXPECT_NEAR(caretOnScreen(), 498, 0.5f);
    Click(kOutside);
    EXPECT_FLOAT_EQ(field->horizontalScroll(), 0);  // the start shows when the edit ends
}

// A multi-line field wraps at its width; the caret and a click follow the wrapped lines as drawn.
TEST_F(InputFieldTest, SeveralLinesWrapAndTheCaretFollowsTheDrawnLines) {
    Rt(field->gameObject())->SetSizeDelta({300, 120});  // y 300..420, text 304..416
    field->SetLineType(InputField::LineType::MultiLineNewline);
    Step();
    Click(kField);
    const std::string first = "one two three four five six", second = "seven eight nine";
    engine.input().QueueText(first + " " + second);
    Step(2);
    // A reference, so the loop further down reads the layout as it stands then. The text does not
    // change in between.
    const TextBlock& block = field->textComponent->block();
    ASSERT_GE(block.lines.size(), 2u) << "a long line wraps";
    EXPECT_FLOAT_EQ(field->horizontalScroll(), 0) << "and never slides";
    auto* overlay = field->textComponent->gameObject()->GetComponentInChildren<InputFieldOverlay>();
    ASSERT_NE(overlay, nullptr);
    auto caretRect = [&] { return overlay->Compute(Rt(overlay)->rect(), 1).caretRect; };
    const float endY = caretRect().y;
    // Home leaves the last drawn line here: wrapping puts no line break in the text, so the line
    // it goes back along starts at offset 0.
    engine.input().QueueKey(KeyCode::Home, true);
    engine.input().QueueKey(KeyCode::Home, false);
    Step();
    // y grows upwards, so the lower line has the smaller value.
    EXPECT_LT(endY, caretRect().y) << "the caret at the end is on a lower line than at the start";

    // A click at the left of the last drawn line lands at that line's first character.
    std::size_t lastStart = 0;
    // Adds up the bytes of the lines above the last one. If the only break came after "six", that
    // would be 27 bytes and one space, so the last line would start at 28.
    for (std::size_t i = 0; i + 1 < block.lines.size(); ++i) {
        for (const GlyphRun& r : block.lines[i].runs) lastStart += r.utf8.size();
        ++lastStart;  // the space of the break
    }
    // One pixel in from the left and two above the caret's lower edge, so that the click falls
    // inside the last line and not on its border.
    const Vector2 lastLeft = Rt(overlay)->LocalToScreen().Apply(Vector2{Rt(overlay)->rect().x + 1, endY + 2});
    Click(lastLeft);
    EXPECT_EQ(field->editor().caret(), lastStart);
}

TEST_F(InputFieldTest, ALimitOrLineTypeSetLaterCutsTheTextItHas) {
    field->SetLineType(InputField::LineType::MultiLineNewline);
    field->SetText("Zażółć\ngęślą");
    // The limit counts the line break too: six letters, the break and two more letters make nine.
    // The setters cut at once, without a Step.
    field->SetCharacterLimit(9);
    EXPECT_EQ(field->text(), "Zażółć\ngę");
    field->SetLineType(InputField::LineType::SingleLine);
    EXPECT_EQ(field->text(), "Zażółć");
}

TEST_F(InputFieldTest, AnOnScreenKeyboardEndsTheEditByItsStatus) {
    InputField::screenKeyboardFactory() = [] { return std::make_unique<FakeKeyboard>(); };
    // The third row settles which status wins when both are set: canceled. The fourth has neither,
    // and a keyboard that merely closed counts as lost focus.
    struct Case {
        bool done, canceled;
        InputField::EndReason reason;
    } cases[] = {{true, false, InputField::EndReason::Submit},
                 {false, true, InputField::EndReason::Cancel},
                 {true, true, InputField::EndReason::Cancel},
                 {false, false, InputField::EndReason::FocusLost}};
    Step();
    for (const Case& c : cases) {
        // Reset before the field is activated, as the previous round left the keyboard closed and
        // it would end the new edit straight away.
        FakeKeyboard::open = true;
        FakeKeyboard::isDone = FakeKeyboard::isCanceled = false;
        field->ActivateInputField();
        Step();
        ASSERT_NE(field->screenKeyboard(), nullptr);
        EXPECT_TRUE(field->isFocused());
        // Nothing tells the field that the keyboard has closed; it finds out when the next Step
        // has it ask for the status.
        FakeKeyboard::open = false;
        FakeKeyboard::isDone = c.done;
        FakeKeyboard::isCanceled = c.canceled;
        Step();
        EXPECT_FALSE(field->isFocused());
        EXPECT_EQ(field->endReason(), c.reason);
    }
}

}  // namespace
