/*
 * Edits text in a focused field and draws its caret, selection and composition underline. Update
 * feeds the frame's input events through ProcessEvent to the editor. Refresh then pushes the
 * result to the label, slides a single line to keep the caret in view, restarts the blink and
 * places the candidate window. Offsets come in two kinds, bytes of the editor's text and bytes of
 * the shown text, which can hold a composition or password marks; ShownOffset maps the first to
 * the second. Hit testing, the candidate window and the overlay all measure with Measure and
 * Place, so they agree on where a character sits.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {

namespace {

// The system clipboard with a video subsystem; a process-wide one without (headless runs).
std::string& LocalClipboard() {
    static std::string text;
    return text;
}
std::string GetClipboard() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        char* t = SDL_GetClipboardText();
        // SDL hands over a buffer that the caller must release, so the text is copied before
        // SDL_free.
        std::string out = t != nullptr ? t : "";
        SDL_free(t);
        return out;
    }
    return LocalClipboard();
}
void SetClipboard(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_SetClipboardText(text.c_str());
        return;
    }
    LocalClipboard() = text;
}

// The fields editing now; gone ones drop out.
std::vector<Ref<InputField>>& FocusedFields() {
    static std::vector<Ref<InputField>> fields;
    return fields;
}

// The anchors run row by row, three to a row, so the remainder gives the column and the integer
// quotient the row. Value 5 is column 2, row 1 and yields {1, 0.5}: right edge, half way down from
// the top.
Vector2 Fractions(TextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

// Widths of the shown text's lines at one pixel size, in canvas units.
class Measure {
  public:
    // Glyphs are measured at the pixel size they are drawn at and the result is divided back to
    // canvas units. Size 20 at scale 1.5 asks for 30 pixel metrics, and an advance of 15 pixels
    // counts as 10 units. A scale of zero or less becomes 1; without a current UISystem there are
    // no metrics and all sizes come out as 0.
    Measure(const Text& text, float pixelScale)
        : scale_(pixelScale > 0 ? pixelScale : 1), bold_(text.fontStyle == FontStyle::Bold) {
        const int size = text.fontSizeUsed() > 0 ? text.fontSizeUsed() : text.fontSize;
        if (UISystem* ui = UISystem::Current())
            metrics_ =
                ui->fonts().Metrics(text.font, std::max(1, static_cast<int>(std::lround(size * scale_))));
    }
    float Width(std::string_view utf8) {
        if (!metrics_) return 0;
        float w = 0;
        for (char32_t cp : DecodeUtf8(utf8)) {
            // A negative face index falls back to face 0, so the character still gets a width.
            const int face = std::max(0, metrics_->FaceFor(cp, bold_));
            w += metrics_->Advance(cp, face, bold_);
        }
        return w / scale_;
    }
    float LineHeight(float lineSpacing) { return metrics_ ? metrics_->LineSkip() * lineSpacing / scale_ : 0; }

  private:
    float scale_;
    bool bold_;
    std::unique_ptr<GlyphMetrics> metrics_;
};

struct Line {
    // Half open: end is one past the last byte, and a line feed belongs to neither neighbour.
    std::size_t start, end;  // bytes of the shown text
};
// "ab\ncd" gives {0,2} and {3,5}. An empty text gives one empty line and a closing line feed adds
// another, so the result has at least one line, which LineOf relies on.
std::vector<Line> SplitLines(const std::string& s) {
    std::vector<Line> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = s.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back({start, s.size()});
            return lines;
        }
        lines.push_back({start, nl});
        start = nl + 1;
    }
}

// The lines of a wrapped label as byte ranges of its text, read back from the label's own layout so
// that the caret follows what is drawn. Between lines the layout drops one line feed, or the spaces of a
// soft break; a layout that is not of this text gives the hard lines.
std::vector<Line> WrappedLines(const TextBlock& block, const std::string& s) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    // pos moves only over bytes found in s, so it stays within s.size() and the compare calls
    // cannot throw for a bad position.
    for (const TextLine& l : block.lines) {
        std::string t;
        for (const GlyphRun& r : l.runs) t += r.utf8;
        if (!lines.empty()) {
            if (pos < s.size() && s[pos] == '\n') {
                // For "ab  cd" laid out as "ab" and "cd", pos goes from 2 to 4 and the second line
                // is {4,6}. Skipping stops as soon as the rest matches the line, so leading spaces
                // that the layout kept stay part of it.
                ++pos;
            } else {
                while (pos < s.size() && s[pos] == ' ' && s.compare(pos, t.size(), t) != 0) ++pos;
            }
        }
        if (s.compare(pos, t.size(), t) != 0) return SplitLines(s);
        lines.push_back({pos, pos + t.size()});
        pos += t.size();
    }
    if (lines.empty()) return SplitLines(s);
    // Spaces the layout dropped at the end belong to the last line; lines cut off below the field
    // leave the rest of the text after the last one shown.
    if (s.find_first_not_of(' ', pos) == std::string::npos || block.truncated) {
        // With "ab  " laid out as "ab" the line grows from {0,2} to {0,4}, so a caret after typed
        // trailing spaces moves with them. A truncated layout keeps its end as it was.
        lines.back().end = std::max(lines.back().end, block.truncated ? lines.back().end : s.size());
        return lines;
    }
    return SplitLines(s);
}

// Where each shown line sits in the text's rectangle.
struct Placement {
    std::vector<Line> lines;
    // Both run parallel to lines. y grows upwards: top is a line's upper edge, and its lower edge
    // is top minus lineHeight.
    std::vector<float> left, top;
    float lineHeight = 0;
};
// Lays out the shown text in the label's own coordinates, using the label's wrapping only when it
// wraps. The block is aligned in the rectangle first, then each line within the block.
Placement Place(const Text& text, const std::string& shown, const Rect& rect, Measure& m) {
    Placement p;
    p.lines = text.horizontalOverflow == HorizontalWrapMode::Wrap ? WrappedLines(text.block(), shown)
                                                                  : SplitLines(shown);
    p.lineHeight = m.LineHeight(text.lineSpacing);
    std::vector<float> widths;
    float blockWidth = 0;
    for (const Line& l : p.lines) {
        widths.push_back(m.Width(std::string_view(shown).substr(l.start, l.end - l.start)));
        blockWidth = std::max(blockWidth, widths.back());
    }
    const float blockHeight = p.lineHeight * static_cast<float>(p.lines.size());
    const Vector2 f = Fractions(text.alignment);
    // The free height is shared out by the anchor: a rectangle 100 high with a block of 40,
    // anchored in the middle, starts 30 below yMax.
    const float top = rect.yMax() - (rect.height - blockHeight) * f.y;
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        // In a width of 100 with a block of 60, a centred line of 40 starts at 20 + 10 = 30 from
        // the left edge.
        p.left.push_back(rect.x + (rect.width - blockWidth) * f.x + (blockWidth - widths[i]) * f.x);
        p.top.push_back(top - p.lineHeight * static_cast<float>(i));
    }
    return p;
}
// An offset equal to a line's end stays on that line: in "ab\ncd", 2 is on the first line and 3 on
// the second. Offsets past the last end go to the last line. p.lines must not be empty.
std::size_t LineOf(const Placement& p, std::size_t offset) {
    for (std::size_t i = 0; i < p.lines.size(); ++i)
        if (offset <= p.lines[i].end) return i;
    return p.lines.size() - 1;
}

}  // namespace

// Empty until someone assigns it through the returned reference; ActivateInputField then calls it
// for a keyboard at each activation.
std::function<std::unique_ptr<ScreenKeyboard>()>& InputField::screenKeyboardFactory() {
    static std::function<std::unique_ptr<ScreenKeyboard>()> factory;
    return factory;
}

void InputField::Awake() {
    editor_.getClipboard = GetClipboard;
    editor_.setClipboard = SetClipboard;
}

bool InputField::IsInteractable() const {
    return interactable && Selectable::IsInteractable();
}

// The event depends on what the editor holds afterwards, not on the argument, so a call that
// leaves the text as it was raises nothing. Refresh comes first, so listeners find the label up to
// date.
void InputField::SetText(const std::string& utf8) {
    const std::string before = editor_.text();
    editor_.SetText(utf8);
    Refresh();
    if (editor_.text() != before) onValueChanged.Raise(editor_.text());
}

void InputField::SetLineType(LineType type) {
    editor_.lineType = type;
    // The current text goes through the editor again after the setting changes. Unlike
    // InputField::SetText, this raises no onValueChanged.
    editor_.SetText(editor_.text());
    Refresh();
}

void InputField::SetCharacterLimit(int limit) {
    // Negative limits are stored as 0.
    editor_.characterLimit = std::max(0, limit);
    editor_.SetText(editor_.text());
    Refresh();
}

// While composing, the composition stands in place of the selection. With bytes 2 to 5 selected
// and a composition of 6 bytes, offset 7 becomes 7 - 3 + 6 = 10, and offset 2 stays in front of
// it. In a password field the result is the number of characters before that point times the byte
// size of one mark.
std::size_t InputField::ShownOffset(std::size_t offset) const {
    std::size_t o = offset;
    if (editor_.composing() && offset >= editor_.selectionEnd() && offset > editor_.selectionStart())
        o = offset - (editor_.selectionEnd() - editor_.selectionStart()) + editor_.composition().size();
    if (contentType != ContentType::Password) return o;
    std::string dot;
    AppendUtf8(dot, asteriskChar);
    return TextEditor::CountCharacters(std::string_view(editor_.DisplayText()).substr(0, o)) * dot.size();
}

std::string InputField::ShownText() const {
    const std::string shown = editor_.DisplayText();
    if (contentType != ContentType::Password) return shown;
    std::string dots;
    // One mark for each character, not each byte, so that ShownOffset and OffsetAtScreen can
    // convert by counting characters.
    for (std::size_t i = TextEditor::CountCharacters(shown); i > 0; --i) AppendUtf8(dots, asteriskChar);
    return dots;
}

// Has to follow each change to the editor's text, caret or selection, since the label does not
// read the editor itself.
void InputField::Refresh() {
    editor_.password = contentType == ContentType::Password;
    if (textComponent) {
        const std::string shown = ShownText();
        if (textComponent->text != shown) textComponent->text = shown;
        // Markup typed by the user shows as typed, which also keeps the drawn text the same as the
        // measured text.
        textComponent->supportRichText = false;
        // A single line slides; several lines wrap at the field's width, the caret reading the label's
        // layout back.
        textComponent->horizontalOverflow = editor_.lineType == LineType::SingleLine
                                                ? HorizontalWrapMode::Overflow
                                                : HorizontalWrapMode::Wrap;
        ScrollToCaret();
    }
    // Tests the display text, so a composition hides the placeholder before anything is committed.
    if (placeholder) placeholder->SetEnabled(editor_.DisplayText().empty());
    // Restarting the blink phase shows the caret right after an edit or a move.
    caretStart_ = Time::realtimeSinceStartup();
    if (focused_) PlaceCandidateWindow();
}

void InputField::ScrollToCaret() {
    auto* rt = textComponent ? textComponent->GetComponent<RectTransform>() : nullptr;
    if (rt == nullptr) return;
    // The rest position is taken once. Reading it again later would include the current slide and
    // make the text drift.
    if (!scrollBaseSet_) {
        scrollBase_ = rt->anchoredPosition();
        scrollBaseSet_ = true;
    }
    float scroll = 0;
    if (focused_ && editor_.lineType == LineType::SingleLine) {
        // A single line longer than the field slides so that the caret stays in view.
        Measure m(*textComponent, rt->LocalToScreen().ScaleY());
        const std::string shown = ShownText();
        const float width = rt->rect().width;
        const float full = m.Width(shown);
        // While composing, the caret counts as standing at the end of the composition: the width
        // before it plus the composition's own.
        const std::size_t at = ShownOffset(editor_.composing() ? editor_.selectionStart() : editor_.caret());
        const float caret = m.Width(std::string_view(shown).substr(0, std::min(at, shown.size()))) +
                            (editor_.composing() ? m.Width(editor_.composition()) : 0);
        scroll = scroll_;
        // In a field 100 wide with a caret 2 wide, a caret at 130 gives a scroll of 32 and shows
        // at 98. Moving it back to 20 puts it left of the field, so the scroll becomes 20.
        if (caret - scroll > width - caretWidth) scroll = caret - width + caretWidth;
        if (caret - scroll < 0) scroll = caret;
        // Deleting text pulls the line back: once the full width shrinks to 110 the scroll is at
        // most 12, which leaves no needless gap on the right.
        scroll = std::clamp(scroll, 0.0f, std::max(0.0f, full - width + caretWidth));
    }
    scroll_ = scroll;
    const Vector2 want{scrollBase_.x - scroll, scrollBase_.y};
    if (rt->anchoredPosition().x != want.x || rt->anchoredPosition().y != want.y)
        rt->SetAnchoredPosition(want);
}

void InputField::EnsureOverlay() {
    if (overlay_ || !textComponent) return;
    GameObject* o = GameObject::Create("Caret", textComponent->gameObject());
    // As a stretched child of the label the overlay slides with the text and has the same
    // rectangle, which Compute needs to place its quads.
    o->AddComponent<RectTransform>()->Stretch();
    auto* overlay = o->AddComponent<InputFieldOverlay>();
    overlay->field = this;
    // Pointer events pass through the overlay to what lies beneath.
    overlay->raycastTarget = false;
    overlay_ = overlay;
    // The text slides inside the field; what leaves it is clipped.
    if (GetComponent<RectMask>() == nullptr) gameObject()->AddComponent<RectMask>();
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    // Set before Refresh, which slides the text and places the candidate window only for a focused
    // field.
    focused_ = true;
    FocusedFields().emplace_back(this);
    endReason_ = EndReason::None;
    // Update compares this with the current frame to skip the input that caused the activation.
    if (Engine* engine = Engine::Current()) activatedFrame_ = engine->clock().frameCount();
    EnsureOverlay();
    if (auto& factory = screenKeyboardFactory()) keyboard_ = factory();
    PlaceCandidateWindow();
    Refresh();
}

void InputField::DeactivateInputField(EndReason reason) {
    // A second call does nothing, so a submit followed by a deselect raises onEndEdit once and
    // keeps the first reason.
    if (!focused_) return;
    focused_ = false;
    // A composition the user has not committed is dropped, not typed.
    editor_.CancelComposition();
    // Moving the caret onto itself without extending clears the selection.
    editor_.MoveCaret(editor_.caret(), false);
    // Text input stays on while another field still edits.
    auto& editing = FocusedFields();
    std::erase_if(editing, [this](const Ref<InputField>& f) { return !f || f.get() == this; });
    if (editing.empty()) {
        if (Engine* engine = Engine::Current()) engine->input().StopTextInput();
    }
    keyboard_.reset();
    // Stored before the event is raised, so an onEndEdit listener can read why the edit ended.
    endReason_ = reason;
    Refresh();
    onEndEdit.Raise(editor_.text());
}

// Also turns text input on, through StartTextInput, so it runs on activation as well as on each
// Refresh of a focused field.
void InputField::PlaceCandidateWindow() {
    Engine* engine = Engine::Current();
    if (engine == nullptr || !textComponent) return;
    auto* rt = textComponent->GetComponent<RectTransform>();
    if (rt == nullptr) return;
    const float scale = rt->LocalToScreen().ScaleY();
    Measure m(*textComponent, scale);
    const std::string shown = ShownText();
    const Rect r = rt->rect();
    Placement p = Place(*textComponent, shown, r, m);
    // Anchored to the start of the selection, where the composition begins, rather than to a caret
    // that moves as the composition grows.
    const std::size_t at = ShownOffset(editor_.selectionStart());
    const std::size_t li = LineOf(p, at);
    const float x =
        p.left[li] + m.Width(std::string_view(shown).substr(p.lines[li].start, at - p.lines[li].start));
    const Vector2 bottom = rt->LocalToScreen().Apply({x, p.top[li] - p.lineHeight});
    const int h = engine->screen().height();
    // Screen y grows upwards here, while the input rectangle is measured down from the top. With a
    // window 600 high, a line whose bottom is at 100 and which is 20 high begins at 600 - 100 - 20
    // = 480.
    engine->input().StartTextInput(static_cast<int>(bottom.x),
                                   h - static_cast<int>(bottom.y) - static_cast<int>(p.lineHeight * scale), 1,
                                   static_cast<int>(p.lineHeight * scale));
}

void InputField::OnSelect() {
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField(EndReason::FocusLost);
}

void InputField::OnDisable() {
    DeactivateInputField(EndReason::FocusLost);
    Selectable::OnDisable();
}

void InputField::OnMove(MoveDirection direction) {
    // The arrows move the caret while editing.
    if (!focused_) Selectable::OnMove(direction);
}

void InputField::OnSubmit() {
    if (!focused_) ActivateInputField();
}

// Finds the line, then the nearest character boundary on it, and returns a byte offset in the
// editor's text. A point that cannot be converted leaves the caret where it is.
std::size_t InputField::OffsetAtScreen(Vector2 screen) const {
    if (!textComponent) return 0;
    auto* rt = textComponent->GetComponent<RectTransform>();
    Vector2 local;
    if (rt == nullptr || !rt->ScreenPointToLocal(screen, local)) return editor_.caret();
    Measure m(*textComponent, rt->LocalToScreen().ScaleY());
    const std::string shown = ShownText();
    Placement p = Place(*textComponent, shown, rt->rect(), m);
    // Points above the first line pick the first, points below the last pick the last.
    std::size_t li = 0;
    while (li + 1 < p.lines.size() && local.y < p.top[li] - p.lineHeight) ++li;
    // The nearest character boundary along the line, counted in characters of the text.
    const Line& line = p.lines[li];
    std::size_t bestChars = 0;
    float bestDistance = 1e30f;
    // Counting begins with the characters of the earlier lines, line feeds included, so bestChars
    // is relative to the whole text.
    std::size_t chars = TextEditor::CountCharacters(std::string_view(shown).substr(0, line.start));
    std::size_t pos = line.start;
    for (;;) {
        const float x = p.left[li] + m.Width(std::string_view(shown).substr(line.start, pos - line.start));
        // With boundaries at 0, 10 and 20, x = 14 picks 10. The strict comparison gives a tie to
        // the earlier boundary.
        if (std::abs(x - local.x) < bestDistance) {
            bestDistance = std::abs(x - local.x);
            bestChars = chars;
        }
        // Tested after measuring, so the end of the line is a candidate too, and an empty line
        // still yields its one position.
        if (pos >= line.end) break;
        ++pos;
        while (pos < line.end && (static_cast<unsigned char>(shown[pos]) & 0xC0) == 0x80) ++pos;
        ++chars;
    }
    // Characters back to bytes of the text.
    std::size_t offset = 0;
    // Bytes of password marks do not match bytes of the text, but the character counts do.
    for (std::size_t i = 0; i < bestChars && offset < editor_.text().size(); ++i)
        offset = editor_.NextBoundary(offset);
    return offset;
}

void InputField::OnPointerDown(PointerEventData& data) {
    if (!IsInteractable()) return;
    if (!focused_) ActivateInputField();
    Engine* engine = Engine::Current();
    const bool shift = engine != nullptr && (engine->input().GetKey(KeyCode::LeftShift) ||
                                             engine->input().GetKey(KeyCode::RightShift));
    // Dropped before the hit test, because OffsetAtScreen counts shown characters as characters of
    // the editor's text.
    editor_.CancelComposition();
    editor_.MoveCaret(OffsetAtScreen(data.position), shift);
    Refresh();
}

void InputField::OnBeginDrag(PointerEventData& data) {
    OnDrag(data);
}

void InputField::OnDrag(PointerEventData& data) {
    if (!focused_) return;
    // Extends the selection from the anchor that the press left behind.
    editor_.MoveCaret(OffsetAtScreen(data.position), true);
    Refresh();
}

bool InputField::caretVisible() const {
    if (!focused_ || editor_.hasSelection()) return false;
    if (caretBlinkRate <= 0) return true;
    const double t = Time::realtimeSinceStartup() - caretStart_;
    // The caret shows for the first half of each period: at a rate of 2 it is on for 0.25 seconds
    // and off for 0.25.
    return std::fmod(t * caretBlinkRate, 1.0) < 0.5;
}

void InputField::Update() {
    if (!focused_) return;
    Engine* engine = Engine::Current();
    if (engine == nullptr) return;
    if (keyboard_ && !keyboard_->active()) {
        // Cancel wins over done; a keyboard that closed with neither counts as lost focus.
        const bool canceled = keyboard_->canceled();
        DeactivateInputField(canceled            ? EndReason::Cancel
                             : keyboard_->done() ? EndReason::Submit
                                                 : EndReason::FocusLost);
        return;
    }
    // The keys of the frame that started the edit (a "Submit", say) were not typed into it.
    if (engine->clock().frameCount() == activatedFrame_) return;
    for (const TextInputEvent& e : engine->input().textEvents()) {
        // An event may end the edit, and the events after it are then not applied to the field.
        if (!focused_) break;
        ProcessEvent(e);
    }
}

void InputField::ProcessEvent(const TextInputEvent& e) {
    if (!focused_) return;
    // A key that HandleKey takes does not reach the editor.
    if (e.kind == TextInputEvent::Kind::Key && HandleKey(e)) return;
    const std::string before = editor_.text();
    switch (editor_.Apply(e)) {
        case TextEditor::Result::Submit:
            DeactivateInputField(EndReason::Submit);
            break;
        case TextEditor::Result::Cancel:
            DeactivateInputField(EndReason::Cancel);
            break;
        case TextEditor::Result::Changed:
        case TextEditor::Result::Moved:
            // Caret moves refresh as well, for the scroll and the blink, but only a real change of
            // text raises the event. Submit and Cancel need no call here, as DeactivateInputField
            // refreshes.
            Refresh();
            if (editor_.text() != before) onValueChanged.Raise(editor_.text());
            break;
        case TextEditor::Result::None:
            break;
    }
}

// Works out the quads in the label's coordinates from the same shown text and placement as the hit
// test. The result is empty unless the field is focused and has a label.
InputFieldOverlay::Quads InputFieldOverlay::Compute(const Rect& rect, float pixelScale) const {
    Quads q;
    InputField* f = field.get();
    if (f == nullptr || !f->focused_ || !f->textComponent) return q;
    const Text& text = *f->textComponent;
    Measure m(text, pixelScale);
    const std::string shown = f->ShownText();
    Placement p = Place(text, shown, rect, m);
    auto xAt = [&](std::size_t offset, std::size_t& line) {
        line = LineOf(p, offset);
        return p.left[line] +
               m.Width(std::string_view(shown).substr(p.lines[line].start, offset - p.lines[line].start));
    };
    // Adds one rectangle for each line touched. From 1 to 4 in "ab\ncd" that is 1 to 2 on the
    // first line and 3 to 4 on the second.
    auto span = [&](std::size_t from, std::size_t to, std::vector<Rect>& out, bool underline) {
        std::size_t la = 0, lb = 0;
        xAt(from, la);
        xAt(to, lb);
        for (std::size_t li = la; li <= lb && li < p.lines.size(); ++li) {
            const std::size_t a = li == la ? from : p.lines[li].start;
            const std::size_t b = li == lb ? to : p.lines[li].end;
            std::size_t dummy = 0;
            const float x0 = xAt(a, dummy), x1 = xAt(b, dummy);
            const float bottom = p.top[li] - p.lineHeight;
            if (underline) {
                // Sits slightly above the line's lower edge and is at least one pixel thick: a
                // line height of 25 gives an offset of 2 and a thickness of 1.5, or more at a
                // small scale.
                out.push_back({x0, bottom + p.lineHeight * 0.08f, x1 - x0,
                               std::max(1.0f / pixelScale, p.lineHeight * 0.06f)});
            } else {
                out.push_back({x0, bottom, std::max(x1 - x0, 0.0f), p.lineHeight});
            }
        }
    };
    const TextEditor& e = f->editor_;
    if (e.composing()) {
        const std::size_t start = f->ShownOffset(e.selectionStart());
        std::string dot;
        AppendUtf8(dot, f->asteriskChar);
        // The length must be in bytes of the shown text, so a masked composition counts its marks.
        const std::size_t length = f->contentType == InputField::ContentType::Password
                                       ? TextEditor::CountCharacters(e.composition()) * dot.size()
                                       : e.composition().size();
        span(start, std::min(shown.size(), start + length), q.underline, true);
        // The caret sits inside the composition where the IME puts it.
        std::size_t c = start, n = 0;
        // The composition cursor counts characters, so the walk steps over UTF-8 continuation
        // bytes. A negative cursor counts as 0, and the walk stops at the end of the text.
        while (c < shown.size() && n < static_cast<std::size_t>(std::max(0, e.compositionCursor()))) {
            ++c;
            while (c < shown.size() && (static_cast<unsigned char>(shown[c]) & 0xC0) == 0x80) ++c;
            ++n;
        }
        std::size_t line = 0;
        const float x = xAt(c, line);
        // Steady during a composition: the blink is not consulted.
        q.caret = true;
        q.caretRect = {x, p.top[line] - p.lineHeight, f->caretWidth, p.lineHeight};
        return q;
    }
    // A selection takes the place of the caret.
    if (e.hasSelection()) {
        span(f->ShownOffset(e.selectionStart()), f->ShownOffset(e.selectionEnd()), q.selection, false);
        return q;
    }
    std::size_t line = 0;
    const float x = xAt(f->ShownOffset(e.caret()), line);
    q.caret = f->caretVisible();
    q.caretRect = {x, p.top[line] - p.lineHeight, f->caretWidth, p.lineHeight};
    return q;
}

void InputFieldOverlay::Draw(UIDrawState& state) {
    InputField* f = field.get();
    if (f == nullptr || !f->focused_) return;
    const Quads q = Compute(state.rect, state.toScreen.ScaleY());
    std::vector<UIVertex> triangles;
    // Quads are added in painting order, so the caret lies over the underline and the selection.
    for (const Rect& r : q.selection) AddQuad(triangles, r.min(), r.max(), {}, {}, f->selectionColor);
    const Color ink = f->textComponent ? f->textComponent->color : f->caretColor;
    for (const Rect& r : q.underline) AddQuad(triangles, r.min(), r.max(), {}, {}, ink);
    if (q.caret) AddQuad(triangles, q.caretRect.min(), q.caretRect.max(), {}, {}, f->caretColor);
    DrawMesh(state, triangles, nullptr, "caret", "");
}

}  // namespace engine::ui
