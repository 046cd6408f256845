#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Input.h"

namespace engine::ui {

// The editing state of a text field, apart from drawing: UTF-8 text, caret and selection anchor
// (byte offsets, always on character boundaries), the IME composition, and the keys that edit.
// Characters count as code points throughout: Backspace over "ł" or "한" removes it whole, and the
// character limit cuts at a whole character.
class TextEditor {
  public:
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };
    // What an event asked of the field.
    enum class Result { None, Changed, Moved, Submit, Cancel };

    LineType lineType = LineType::SingleLine;
    int characterLimit = 0;  // 0: none
    bool password = false;   // no copy or cut
    // The system clipboard; tests put their own.
    std::function<std::string()> getClipboard;
    std::function<void(const std::string&)> setClipboard;

    const std::string& text() const { return text_; }
    // Replaces the text (filtered and cut to the limit); the caret goes to the end.
    void SetText(std::string_view utf8);
    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    std::size_t selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    std::size_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    std::string SelectedText() const {
        return text_.substr(selectionStart(), selectionEnd() - selectionStart());
    }
    // Places the caret (snapped back to a character boundary); extend keeps the anchor.
    void MoveCaret(std::size_t offset, bool extend);
    void SelectAll();

    const std::string& composition() const { return composition_; }
    int compositionCursor() const { return compositionCursor_; }
    bool composing() const { return !composition_.empty(); }
    void CancelComposition();
    // The text as shown: the composition in place of the selection.
    std::string DisplayText() const;
    // Where the composition starts in the shown text (bytes).
    std::size_t compositionStart() const { return selectionStart(); }

    // Inserts typed or pasted text in place of the selection: control characters dropped, line
    // breaks only in multi-line fields (a single line keeps the first line), cut to the limit.
    bool Insert(std::string_view utf8);
    Result Apply(const TextInputEvent& event);

    // Character boundaries around a byte offset.
    std::size_t PreviousBoundary(std::size_t offset) const;
    std::size_t NextBoundary(std::size_t offset) const;
    static std::size_t CountCharacters(std::string_view utf8);

  private:
    bool DeleteSelection();
    std::string Filter(std::string_view utf8) const;
    std::size_t LineStart(std::size_t offset) const;
    std::size_t LineEnd(std::size_t offset) const;
    std::size_t VerticalMove(std::size_t offset, int lines) const;

    std::string text_;
    std::size_t caret_ = 0, anchor_ = 0;
    std::string composition_;
    int compositionCursor_ = 0;
};

}  // namespace engine::ui
