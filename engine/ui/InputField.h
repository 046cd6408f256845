#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextEditor.h"

namespace engine::ui {

class Text;
class InputFieldOverlay;

// An on-screen keyboard as a touch platform opens it for a field: open (active), closed by its done
// key, cancelled. Closed with neither, it was closed by a touch outside. Desktops have none.
class ScreenKeyboard {
  public:
    virtual ~ScreenKeyboard() = default;
    virtual bool active() const = 0;
    virtual bool done() const = 0;
    virtual bool canceled() const = 0;
};

// A text field: a click or the focus starts editing (SDL text input and the IME on only then),
// Return submits (multi-line fields may take it as a line break), Escape cancels, moving the focus
// away ends the edit too; onEndEdit carries the text and endReason() tells which. The caret, the
// selection and the IME composition (underlined at the caret, the candidate window placed there)
// draw over the text. Password fields show dots and refuse copy and cut.
class InputField : public Selectable,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IPointerClickHandler {
  public:
    enum class ContentType { Standard, Password };
    enum class EndReason { None, Submit, Cancel, FocusLost };
    using LineType = TextEditor::LineType;

    bool interactable = true;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;  // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    char32_t asteriskChar = 0x2022;
    Color caretColor{0.1f, 0.1f, 0.1f, 1};
    Color selectionColor{0.66f, 0.81f, 1.0f, 0.55f};
    float caretBlinkRate = 0.85f;  // blinks per second
    float caretWidth = 2;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    // The on-screen keyboard a field opens on a touch platform; none unless set.
    static std::function<std::unique_ptr<ScreenKeyboard>()>& screenKeyboardFactory();
    ScreenKeyboard* screenKeyboard() const { return keyboard_.get(); }

    const std::string& text() const { return editor_.text(); }
    void SetText(const std::string& utf8);
    LineType lineType() const { return editor_.lineType; }
    void SetLineType(LineType type);
    int characterLimit() const { return editor_.characterLimit; }
    void SetCharacterLimit(int limit);
    TextEditor& editor() { return editor_; }
    const TextEditor& editor() const { return editor_; }

    bool isFocused() const { return focused_; }
    EndReason endReason() const { return endReason_; }
    void ActivateInputField();
    // One key, text or composition event as the focused field takes it (the frame's events come
    // through here).
    void ProcessEvent(const TextInputEvent& event);
    void DeactivateInputField(EndReason reason);
    // The string the text component shows (dots in password fields).
    std::string ShownText() const;
    // A byte offset of the text in the shown string.
    std::size_t ShownOffset(std::size_t offset) const;

    bool IsInteractable() const override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnMove(MoveDirection direction) override;
    void OnSubmit() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnPointerClick(PointerEventData&) override {}

    float horizontalScroll() const { return scroll_; }
    // Whether the caret shows this frame (blinking; on after every change).
    bool caretVisible() const;

  protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;
    // The field's own keys first (a derived field's Tab, say); true consumes the event.
    virtual bool HandleKey(const TextInputEvent&) { return false; }

  private:
    friend class InputFieldOverlay;
    void Refresh();
    void ScrollToCaret();
    void EnsureOverlay();
    std::size_t OffsetAtScreen(Vector2 screen) const;
    void PlaceCandidateWindow();

    TextEditor editor_;
    bool focused_ = false;
    EndReason endReason_ = EndReason::None;
    double caretStart_ = 0;
    std::uint64_t activatedFrame_ = ~std::uint64_t{0};
    std::unique_ptr<ScreenKeyboard> keyboard_;
    Ref<InputFieldOverlay> overlay_;
    float scroll_ = 0;  // how far a long single line has slid left
    Vector2 scrollBase_;
    bool scrollBaseSet_ = false;
};

// Draws the selection, the caret and the composition underline of a field over its text.
class InputFieldOverlay : public Graphic {
  public:
    Ref<InputField> field;
    void Draw(UIDrawState& state) override;
    // Quads in the text's own space (pure of drawing; tests read them).
    struct Quads {
        std::vector<Rect> selection, underline;
        bool caret = false;
        Rect caretRect;
    };
    Quads Compute(const Rect& rect, float pixelScale) const;
};

}  // namespace engine::ui
