/*
 * Turns input events into edits of a UTF-8 string and reports through the returned Result whether
 * the text changed, the caret moved, or the field should submit or cancel. Events enter at Apply;
 * typed and pasted text goes on to Insert, which filters it, removes the selection and cuts the
 * addition to the character limit. Caret and anchor are byte offsets into the text, so edits step
 * them with the boundary helpers instead of adding one. An IME composition is held apart from the
 * text until its commit arrives as a text event.
 */
#include "engine/ui/TextEditor.h"

#include <algorithm>

#include "engine/ui/Utf8.h"

namespace engine::ui {

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx. "ł" is C5 82: C5 starts the character and 82
// continues it, so only C5 is counted.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

std::size_t TextEditor::CountCharacters(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Steps back one byte, then past continuation bytes to the lead byte. In "ał" (3 bytes), offset 3
// goes to 2, which is a continuation byte, and ends at 1.
std::size_t TextEditor::PreviousBoundary(std::size_t offset) const {
    if (offset == 0) return 0;
    offset = std::min(offset, text_.size()) - 1;
    while (offset > 0 && IsContinuation(static_cast<unsigned char>(text_[offset]))) --offset;
    return offset;
}

std::size_t TextEditor::NextBoundary(std::size_t offset) const {
    if (offset >= text_.size()) return text_.size();
    ++offset;
    while (offset < text_.size() && IsContinuation(static_cast<unsigned char>(text_[offset]))) ++offset;
    return offset;
}

std::string TextEditor::Filter(std::string_view utf8) const {
    // Re-encoded, so malformed bytes cannot split a character.
    std::u32string cps = DecodeUtf8(utf8);
    std::string out;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        if (c == '\r') {
            // In a CR LF pair the CR is skipped and the LF handled on the next pass, so the pair
            // gives one line break; a lone CR becomes a line feed.
            if (i + 1 < cps.size() && cps[i + 1] == '\n') continue;
            c = '\n';
        }
        if (c == '\n') {
            if (lineType == LineType::SingleLine) break;  // the first line only
            out += '\n';
            continue;
        }
        // Drops the C0 and C1 control ranges and DEL. Tab is among them; line feeds were dealt
        // with above.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
        AppendUtf8(out, c);
    }
    return out;
}

void TextEditor::SetText(std::string_view utf8) {
    // Insert reads its argument after the text has been cleared, so a view into the old text would
    // by then show changed bytes.
    const std::string copy(utf8);  // it may view the text itself
    utf8 = copy;
    text_.clear();
    caret_ = anchor_ = 0;
    composition_.clear();
    Insert(utf8);
}

void TextEditor::MoveCaret(std::size_t offset, bool extend) {
    offset = std::min(offset, text_.size());
    // The end of the text is a boundary with no byte to inspect, hence the second test.
    while (offset > 0 && offset < text_.size() && IsContinuation(static_cast<unsigned char>(text_[offset])))
        --offset;
    caret_ = offset;
    if (!extend) anchor_ = offset;
}

void TextEditor::SelectAll() {
    anchor_ = 0;
    caret_ = text_.size();
}

void TextEditor::CancelComposition() {
    composition_.clear();
    compositionCursor_ = 0;
}

std::string TextEditor::DisplayText() const {
    if (!composing()) return text_;
    // The selection is only hidden here, not erased: if the composition is cancelled, the stored
    // text and the selection are still intact.
    return text_.substr(0, selectionStart()) + composition_ + text_.substr(selectionEnd());
}

bool TextEditor::DeleteSelection() {
    if (!hasSelection()) return false;
    const std::size_t start = selectionStart();
    text_.erase(start, selectionEnd() - start);
    caret_ = anchor_ = start;
    return true;
}

bool TextEditor::Insert(std::string_view utf8) {
    // Filter returns its own string before the deletion, so the new text no longer depends on the
    // caller's view when the stored text changes.
    std::string add = Filter(utf8);
    const bool deleted = DeleteSelection();
    if (characterLimit > 0) {
        // Counted after the selection is gone, so the characters it held make room for the new
        // ones.
        const std::size_t have = CountCharacters(text_);
        const std::size_t room = have >= static_cast<std::size_t>(characterLimit)
                                     ? 0
                                     : static_cast<std::size_t>(characterLimit) - have;
        std::size_t n = 0, cut = 0;
        for (cut = 0; cut < add.size(); ++cut) {
            // Stops at the lead byte of the first character beyond the room, which keeps the one
            // before it whole. With room 2 and "ałb", "a" and "ł" are counted, "b" at byte 3 ends
            // the loop, and 3 bytes stay. If everything fits, cut reaches the full size and the
            // resize changes nothing.
            if (!IsContinuation(static_cast<unsigned char>(add[cut])) && n++ == room) break;
        }
        add.resize(cut);
    }
    // With nothing left to insert, the text has still changed if a selection was removed.
    if (add.empty()) return deleted;
    text_.insert(caret_, add);
    caret_ += add.size();
    anchor_ = caret_;
    return true;
}

std::size_t TextEditor::LineStart(std::size_t offset) const {
    if (lineType == LineType::SingleLine) return 0;
    // The search starts one byte before the offset, so a caret standing on a line feed belongs to
    // the line which that feed ends. In "ab\ncd", offset 2 gives 0 and offset 3 gives 3. Offset 0
    // is handled apart because subtracting one would wrap round and search the whole text.
    const std::size_t nl = offset == 0 ? std::string::npos : text_.rfind('\n', offset - 1);
    return nl == std::string::npos ? 0 : nl + 1;
}

std::size_t TextEditor::LineEnd(std::size_t offset) const {
    if (lineType == LineType::SingleLine) return text_.size();
    const std::size_t nl = text_.find('\n', offset);
    return nl == std::string::npos ? text_.size() : nl;
}

// Moves by one line; only the sign of lines matters. The column is counted in characters, not
// bytes or pixels, and is cut to the length of the target line. In "abcd\nxy", moving down from
// offset 3 starts at 5 and stops at 7, the end of "xy". Up from the first line goes to the start
// of the text, down from the last to its end.
std::size_t TextEditor::VerticalMove(std::size_t offset, int lines) const {
    const std::size_t start = LineStart(offset);
    const std::size_t column = CountCharacters(std::string_view(text_).substr(start, offset - start));
    std::size_t lineStart = start;
    if (lines < 0) {
        if (start == 0) return 0;
        lineStart = LineStart(start - 1);
    } else {
        const std::size_t end = LineEnd(offset);
        if (end >= text_.size()) return text_.size();
        lineStart = end + 1;
    }
    const std::size_t lineEnd = LineEnd(lineStart);
    std::size_t p = lineStart;
    for (std::size_t i = 0; i < column && p < lineEnd; ++i) p = NextBoundary(p);
    return p;
}

TextEditor::Result TextEditor::Apply(const TextInputEvent& e) {
    using Kind = TextInputEvent::Kind;
    if (e.kind == Kind::Editing) {
        // Each editing event replaces the whole composition. An empty one ends composing, so the
        // keys below work again.
        composition_ = Filter(e.text);
        compositionCursor_ = e.cursor;
        return Result::Changed;
    }
    if (e.kind == Kind::Text) {
        // The commit takes the place of the composition, which must be cleared first or
        // DisplayText would show both.
        CancelComposition();
        return Insert(e.text) ? Result::Changed : Result::None;
    }
    // While the IME composes, it owns the keys.
    if (composing()) return Result::None;
    const bool shift = e.shift;
    switch (e.key) {
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            if (lineType == LineType::MultiLineNewline) return Insert("\n") ? Result::Changed : Result::None;
            return Result::Submit;
        case KeyCode::Escape:
            return Result::Cancel;
        case KeyCode::Backspace:
            if (DeleteSelection()) return Result::Changed;
            if (caret_ == 0) return Result::None;
            // With no selection, the character before the caret is made one, so DeleteSelection
            // erases it and resets both offsets. Delete does the same with the character after the
            // caret.
            anchor_ = PreviousBoundary(caret_);
            DeleteSelection();
            return Result::Changed;
        case KeyCode::Delete:
            if (DeleteSelection()) return Result::Changed;
            if (caret_ >= text_.size()) return Result::None;
            anchor_ = NextBoundary(caret_);
            DeleteSelection();
            return Result::Changed;
        case KeyCode::LeftArrow:
            // Without shift, an arrow first collapses the selection to its edge on that side,
            // without stepping a further character.
            if (hasSelection() && !shift) {
                MoveCaret(selectionStart(), false);
            } else {
                MoveCaret(PreviousBoundary(caret_), shift);
            }
            return Result::Moved;
        case KeyCode::RightArrow:
            if (hasSelection() && !shift) {
                MoveCaret(selectionEnd(), false);
            } else {
                MoveCaret(NextBoundary(caret_), shift);
            }
            return Result::Moved;
        case KeyCode::UpArrow:
            MoveCaret(lineType == LineType::SingleLine ? 0 : VerticalMove(caret_, -1), shift);
            return Result::Moved;
        case KeyCode::DownArrow:
            MoveCaret(lineType == LineType::SingleLine ? text_.size() : VerticalMove(caret_, 1), shift);
            return Result::Moved;
        case KeyCode::Home:
            MoveCaret(e.control ? 0 : LineStart(caret_), shift);
            return Result::Moved;
        case KeyCode::End:
            MoveCaret(e.control ? text_.size() : LineEnd(caret_), shift);
            return Result::Moved;
        default:
            break;
    }
    if (!e.control) return Result::None;
    // Reached only with control held and for keys the first switch did not handle. Control does
    // not block those: control with Home or End jumps to the ends of the text.
    switch (e.key) {
        case KeyCode::A:
            SelectAll();
            return Result::Moved;
        case KeyCode::C:
            if (!password && hasSelection() && setClipboard) setClipboard(SelectedText());
            // Copying leaves text and caret as they were, so there is nothing to report.
            return Result::None;
        case KeyCode::X:
            if (password || !hasSelection()) return Result::None;
            if (setClipboard) setClipboard(SelectedText());
            DeleteSelection();
            return Result::Changed;
        case KeyCode::V:
            if (!getClipboard) return Result::None;
            return Insert(getClipboard()) ? Result::Changed : Result::None;
        default:
            return Result::None;
    }
}

}  // namespace engine::ui
