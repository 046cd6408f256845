/*
 * Drives a TextEditor directly, with no UI objects around it, by feeding it hand-built input
 * events and comparing the text, caret, anchor and clipboard that result. A table of sequences
 * runs through one parameterised test: a row gives the starting text, the events to apply in order
 * and the state they must end in. Separate tests cover what the table has no column for: the
 * result Apply returns, the text shown during a composition, password fields and malformed UTF-8.
 * Caret and anchor are byte offsets into UTF-8 while the character limit counts characters, so the
 * two kinds of number part as soon as a letter takes more than one byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextEditor.h"

using engine::KeyCode;
using engine::TextInputEvent;
using engine::ui::TextEditor;

namespace {

// Leaves kind at its default, which Apply has to take as a key press; the two builders below set
// theirs explicitly.
TextInputEvent Key(KeyCode k, bool shift = false, bool control = false) {
    TextInputEvent e;
    e.key = k;
    e.shift = shift;
    e.control = control;
    return e;
}
TextInputEvent Type(std::string text) {
    TextInputEvent e;
    e.kind = TextInputEvent::Kind::Text;
    e.text = std::move(text);
    return e;
}
// The cursor counts characters inside the composition, not bytes: 2 in "にほ" is its end, although
// the text is six bytes long.
TextInputEvent Compose(std::string text, int cursor) {
    TextInputEvent e;
    e.kind = TextInputEvent::Kind::Editing;
    e.text = std::move(text);
    e.cursor = cursor;
    return e;
}

// The rows fill this by position, so a field added or moved here shifts the meaning of the values
// in the table.
struct EditCase {
    const char* name;
    TextEditor::LineType lineType;
    // In characters, with 0 for no limit. With 3, typing "łx" after "ab" lets in only "ł", which
    // puts the caret at byte 4.
    int limit;
    std::string start;  // the caret at its end
    std::vector<TextInputEvent> events;
    std::string text;
    // The anchor is the end of the selection that stays put, equal to the caret when nothing is
    // selected. Shift+Home from offset 2 of "abc" gives caret 0 and anchor 2.
    std::size_t caret, anchor;
    // Empty means that the clipboard is not checked, so a row cannot use it to demand an emptied
    // clipboard.
    std::string clipboardAfter;
};

using Line = TextEditor::LineType;
constexpr KeyCode kLeft = KeyCode::LeftArrow, kRight = KeyCode::RightArrow;

const std::vector<EditCase>& EditCases() {
    // Two rows worth tracing. "up and down": the caret starts at column 2 of "de", Up leads to
    // offset 2 of "abc", X makes that column 3, and Down stops at the end of the shorter "de", so
    // Y ends at byte 8. "keys go to the IME": Backspace and Left change nothing while "k" is being
    // composed, so "か" still goes in at 2 and its three bytes put the caret at 5.
    static const std::vector<EditCase> cases = {
        {"typing", Line::SingleLine, 0, "", {Type("ab"), Type("c")}, "abc", 3, 3, ""},
        {"backspace over a Polish letter",
         Line::SingleLine,
         0,
         "zał",
         {Key(KeyCode::Backspace)},
         "za",
         2,
         2,
         ""},
        {"backspace over a Hangul syllable",
         Line::SingleLine,
         0,
         "한국",
         {Key(KeyCode::Backspace)},
         "한",
         3,
         3,
         ""},
        {"delete takes the next character whole",
         Line::SingleLine,
         0,
         "łó",
         {Key(KeyCode::Home), Key(KeyCode::Delete)},
         "ó",
         0,
         0,
         ""},
        {"left steps over a whole character",
         Line::SingleLine,
         0,
         "ał",
         {Key(kLeft), Type("x")},
         "axł",
         2,
         2,
         ""},
        {"shift+left selects, typing replaces",
         Line::SingleLine,
         0,
         "abcd",
         {Key(kLeft, true), Key(kLeft, true), Type("Z")},
         "abZ",
         3,
         3,
         ""},
        {"left collapses a selection to its start",
         Line::SingleLine,
         0,
         "abcd",
         {Key(kLeft, true), Key(kLeft, true), Key(kLeft)},
         "abcd",
         2,
         2,
         ""},
        {"home and end",
         Line::SingleLine,
         0,
         "abc",
         {Key(KeyCode::Home), Type("<"), Key(KeyCode::End), Type(">")},
         "<abc>",
         5,
         5,
         ""},
        {"shift+home selects back to the start",
         Line::SingleLine,
         0,
         "abc",
         {Key(kLeft), Key(KeyCode::Home, true)},
         "abc",
         0,
         2,
         ""},
        {"backspace deletes the selection only",
         Line::SingleLine,
         0,
         "abcd",
         {Key(kLeft, true), Key(kLeft, true), Key(KeyCode::Backspace)},
         "ab",
         2,
         2,
         ""},
        {"ctrl+a then type",
         Line::SingleLine,
         0,
         "old",
         {Key(KeyCode::A, false, true), Type("new")},
         "new",
         3,
         3,
         ""},
        {"ctrl+c copies the selection",
         Line::SingleLine,
         0,
         "hello",
         {Key(kLeft, true), Key(kLeft, true), Key(KeyCode::C, false, true)},
         "hello",
         3,
         5,
         "lo"},
        {"ctrl+x cuts",
         Line::SingleLine,
         0,
         "hello",
         {Key(KeyCode::Home), Key(kRight, true), Key(KeyCode::X, false, true)},
         "ello",
         0,
         0,
         "h"},
        {"ctrl+v pastes at the caret",
         Line::SingleLine,
         0,
         "ab",
         {Key(kLeft), Key(KeyCode::V, false, true)},
         "aclipb",
         5,
         5,
         "clip"},
        {"a pasted line break keeps the first line",
         Line::SingleLine,
         0,
         "",
         {Type("one\ntwo")},
         "one",
         3,
         3,
         ""},
        {"control characters are dropped",
         Line::SingleLine,
         0,
         "",
         {Type("a\tb\x01"
               "c\x7f")},
         "abc",
         3,
         3,
         ""},
        {"the limit cuts at a whole character", Line::SingleLine, 3, "ab", {Type("łx")}, "abł", 4, 4, ""},
        {"a full field takes nothing", Line::SingleLine, 2, "ab", {Type("c")}, "ab", 2, 2, ""},
        {"return breaks the line in a newline field",
         Line::MultiLineNewline,
         0,
         "ab",
         {Key(kLeft), Key(KeyCode::Return), Key(KeyCode::KeypadEnter)},
         "a\n\nb",
         3,
         3,
         ""},
        {"up and down keep the column",
         Line::MultiLineNewline,
         0,
         "abc\nde",
         {Key(KeyCode::UpArrow), Type("X"), Key(KeyCode::DownArrow), Type("Y")},
         "abXc\ndeY",
         8,
         8,
         ""},
        {"home and end of a line",
         Line::MultiLineNewline,
         0,
         "ab\ncd",
         {Key(KeyCode::Home), Type("<")},
         "ab\n<cd",
         4,
         4,
         ""},
        {"a composition commits as text",
         Line::SingleLine,
         0,
         "a",
         {Compose("ㅎ", 1), Compose("하", 1), Compose("한", 1), Type("한")},
         "a한",
         4,
         4,
         ""},
        {"keys go to the IME while it composes",
         Line::SingleLine,
         0,
         "ab",
         {Compose("k", 1), Key(KeyCode::Backspace), Key(kLeft), Type("か")},
         "abか",
         5,
         5,
         ""},
        {"a commit replaces the selection",
         Line::SingleLine,
         0,
         "xyz",
         {Key(KeyCode::A, false, true), Compose("に", 1), Type("日本")},
         "日本",
         6,
         6,
         ""},
    };
    return cases;
}

class EditTable : public ::testing::TestWithParam<std::size_t> {};

TEST_P(EditTable, SequenceGivesTextCaretAndSelection) {
    const EditCase& c = EditCases()[GetParam()];
    SCOPED_TRACE(c.name);
    TextEditor editor;
    // The paste row depends on this value: "clip" goes in after the "a", so the caret ends at 1 +
    // 4 = 5.
    std::string clipboard = "clip";
    // Both callbacks hold the local string by reference, so what a copy or cut stores is what the
    // check at the end reads.
    editor.getClipboard = [&] { return clipboard; };
    editor.setClipboard = [&](const std::string& s) { clipboard = s; };
    // Line type and limit go in before the text and the events, so that the whole sequence runs
    // under the row's rules.
    editor.lineType = c.lineType;
    editor.characterLimit = c.limit;
    editor.SetText(c.start);
    for (const auto& e : c.events) editor.Apply(e);
    EXPECT_EQ(editor.text(), c.text);
    EXPECT_EQ(editor.caret(), c.caret);
    EXPECT_EQ(editor.anchor(), c.anchor);
    // A row that composes has to finish with a Text event, since that is what commits and closes
    // the composition.
    EXPECT_FALSE(editor.composing());
    if (!c.clipboardAfter.empty()) {
        EXPECT_EQ(clipboard, c.clipboardAfter);
    }
}

// The parameters are indices, so a new row joins by the table's size alone. A failing test is
// named by its number, and the trace in its body adds the row's name.
INSTANTIATE_TEST_SUITE_P(InputFieldEditTest, EditTable, ::testing::Range<std::size_t>(0, EditCases().size()));

// The same Return gives Submit or Changed depending on the line type: in a MultiLineNewline field
// it is an edit that puts in a line break, not a wish to finish.
TEST(InputFieldEditTest, ReturnAndEscapeAskToEndTheEdit) {
    struct Case {
        Line line;
        KeyCode key;
        TextEditor::Result result;
    } cases[] = {
        {Line::SingleLine, KeyCode::Return, TextEditor::Result::Submit},
        {Line::SingleLine, KeyCode::KeypadEnter, TextEditor::Result::Submit},
        {Line::MultiLineSubmit, KeyCode::Return, TextEditor::Result::Submit},
        {Line::MultiLineNewline, KeyCode::Return, TextEditor::Result::Changed},
        {Line::SingleLine, KeyCode::Escape, TextEditor::Result::Cancel},
    };
    for (const Case& c : cases) {
        TextEditor editor;
        editor.lineType = c.line;
        editor.SetText("x");
        EXPECT_EQ(editor.Apply(Key(c.key)), c.result) << static_cast<int>(c.key);
    }
}

// The composition is kept beside the text. DisplayText splices it in at the caret, while text()
// stays as it was until a commit, so cancelling has nothing to undo.
TEST(InputFieldEditTest, CompositionShowsInPlaceAndCancelsClean) {
    TextEditor editor;
    editor.SetText("ab");
    // Offset 1 lies between "a" and "b", so the composition has text on both sides and a splice at
    // the wrong end would show.
    editor.MoveCaret(1, false);
    editor.Apply(Compose("にほ", 2));
    EXPECT_EQ(editor.DisplayText(), "aにほb");
    EXPECT_EQ(editor.text(), "ab");
    EXPECT_EQ(editor.compositionCursor(), 2);
    editor.CancelComposition();
    EXPECT_EQ(editor.DisplayText(), "ab");
    EXPECT_EQ(editor.caret(), 1u);
}

TEST(InputFieldEditTest, PasswordFieldsRefuseCopyAndCut) {
    TextEditor editor;
    std::string clipboard = "before";
    editor.setClipboard = [&](const std::string& s) { clipboard = s; };
    editor.password = true;
    editor.SetText("secret");
    // With everything selected both shortcuts have something to take, so an unchanged clipboard
    // shows a refusal and not an empty copy.
    editor.SelectAll();
    editor.Apply(Key(KeyCode::C, false, true));
    editor.Apply(Key(KeyCode::X, false, true));
    EXPECT_EQ(clipboard, "before");
    // A refused cut must also leave the text alone, or the password would be deleted without a
    // copy of it anywhere.
    EXPECT_EQ(editor.text(), "secret");
}

TEST(InputFieldEditTest, MalformedBytesNeverSplitACharacter) {
    TextEditor editor;
    // The "b" is a literal of its own because a hex escape takes in every hex digit that follows:
    // "\xC5b" would be read as one number. The table splits "\x01" from "c" for the same reason.
    editor.SetText(std::string("a\xC5") + "b");  // a truncated two-byte sequence
    editor.Apply(Key(KeyCode::Backspace));
    editor.Apply(Key(KeyCode::Backspace));
    // 0xC5 announces a second byte, but "b" is not a continuation byte. The lone byte therefore
    // counts as one character: the first Backspace takes "b", the second 0xC5, and "a" stays.
    EXPECT_EQ(editor.text(), "a");
}

}  // namespace
