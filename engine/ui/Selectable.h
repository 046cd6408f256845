#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace engine::ui {

enum class MoveDirection { Left, Up, Right, Down, None };

class Selectable;

// How the focus leaves a selectable: to the nearest one in the direction (automatic), to the links
// set here (explicit), or nowhere.
struct Navigation {
    enum class Mode { None, Automatic, Explicit };
    Mode mode = Mode::Automatic;
    Ref<Selectable> up, down, left, right;
};

// Selection events, which the event system sends to the selected object.
class ISelectHandler {
  public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
  public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};
class IMoveHandler {
  public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(MoveDirection direction) = 0;
};
class ISubmitHandler {
  public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit() = 0;
};
class ICancelHandler {
  public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel() = 0;
};

// An element that can hold the keyboard and controller focus. Arrows and the pad move the focus
// along its navigation; "Submit" clicks it unless a widget does more.
class Selectable : public Component,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler,
                   public ISubmitHandler,
                   public ICancelHandler {
  public:
    Navigation navigation;

    // Whether it can take the focus now (widgets add their own flag).
    virtual bool IsInteractable() const;
    bool IsSelectable() const { return isActiveAndEnabled() && IsInteractable(); }
    bool isSelected() const;
    // Takes the focus through the current event system.
    void Select();

    // Where the focus goes in a direction; null when nowhere.
    Selectable* FindSelectable(MoveDirection direction) const;
    // The nearest selectable whose centre lies in the direction (screen pixels).
    Selectable* FindNearest(Vector2 direction) const;
    Vector2 ScreenCentre() const;
    // The enabled selectables, in the order they were enabled.
    static std::vector<Selectable*> All();

    void OnSelect() override {}
    void OnDeselect() override {}
    void OnMove(MoveDirection direction) override;
    void OnSubmit() override;
    void OnCancel() override {}

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::ui
