#pragma once

#include "engine/ColorBlock.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Graphic;

// A clickable element: tints its target graphic by state (normal, highlighted, pressed, disabled;
// times the multiplier, faded over fadeDuration of game time) and raises onClick on a click while
// interactable. Interactable is its own flag, apart from enabled, and canvas groups above can
// switch it off.
class Button : public Selectable,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
  public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    ColorBlock colors;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  // the graphic on the same object unless set
    Event<Button*> onClick;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Its own flag and the canvas groups above.
    bool IsInteractable() const override;
    State currentState() const;
    // The state a button shows (pure: disabled wins, then pressed, then hovered).
    static State StateFor(bool interactable, bool hovered, bool pressed);
    static Color StateColor(const ColorBlock& colors, State state);

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

  protected:
    // After the button's own tint whenever its visual state is applied (instant: no fade).
    virtual void OnStateTransition(State state, bool instant) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void ApplyState(bool instant);
    void ApplyOwnTint(bool instant);

    bool interactable_ = true;
    bool hovered_ = false, pressed_ = false;
    Color from_ = Color::White(), to_ = Color::White();
    float fadeElapsed_ = 0, fadeDuration_ = 0;
    State shown_ = State::Normal;
};

}  // namespace engine::ui
