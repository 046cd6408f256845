#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "frame/input/AnalogStickInputManager.h"
#include "frame/input/InputManager.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Toggle;
class UIAlphaAnimation;
}  // namespace ui
}  // namespace engine

// A UI element that can hold the controller focus: links to its neighbours in four directions
// (primary ones tried before the default ones), a highlight while it holds the focus, and the
// controller's Confirm turned into a click on itself.
class SelectableComponent : public engine::Component {
  public:
    using NavigationDirection = AnalogStickInputManager::NavigationDirection;
    using SelectablecomponentEventHandler = engine::Event<SelectableComponent*>;
    using SelectableComponentDirectionEventHandler = engine::Event<NavigationDirection, SelectableComponent*>;
    using OnSelectableComponentButtonClickedEventHandler = engine::Event<InputManager::ButtonKey>;

    SelectablecomponentEventHandler OnSelectableComponentClicked, OnSelectableComponentEntered,
        OnSelectableComponentExited;
    SelectableComponentDirectionEventHandler OnDirectionSelected;
    OnSelectableComponentButtonClickedEventHandler OnSelectableComponentButtonClicked;

    engine::Ref<SelectableComponent> defaultUp, defaultDown, defaultLeft, defaultRight;
    engine::Ref<SelectableComponent> primaryUp, primaryDown, primaryLeft, primaryRight;
    bool clickOnEnter = false;
    bool Animate = true;

    bool Selected() const { return selected; }
    virtual bool Visible() const { return false; }

    virtual void Enter(bool animating, NavigationDirection fromDirection);
    virtual bool isActive() const = 0;
    virtual void Exit(bool animating);
    virtual void Hide(bool animating) = 0;

    bool CanEnter(NavigationDirection fromDirection) const;
    void SetDefaultSelectable(NavigationDirection direction, SelectableComponent* selectable);
    void SetPrimarySelectable(NavigationDirection direction, SelectableComponent* selectable);
    SelectableComponent* getSelectableForDirection(NavigationDirection direction, bool primary) const;
    bool HasComponentInDirection(NavigationDirection direction) const;
    // The first component the walk reaches from here that can take the focus: primary links first,
    // depth first, then the default chain. A cycle of links ends the walk with none.
    SelectableComponent* getFirstActiveSelectable(NavigationDirection direction) const;
    // Whether the per-frame focus step runs (entering turns it on, exiting off).
    bool frameStepOn() const { return frameStep_; }
    int subscriptions() const { return static_cast<int>(tokens_.size()); }

  protected:
    virtual void show(bool animating) = 0;
    virtual void onConfirmClicked() = 0;
    virtual void cancelAllAnimations() = 0;
    void selectableComponentEntered() { OnSelectableComponentEntered.Raise(this); }
    void selectableComponentExited() { OnSelectableComponentExited.Raise(this); }
    void proceedEnter(bool animating);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool selected = false;
    bool canClick = true;
    bool frameStep_ = true;

  private:
    void OnManagerButtonClicked(InputManager::ButtonKey key);
    std::vector<engine::Event<InputManager::ButtonKey>::Token> tokens_;
};

// A selectable element with a highlight that fades in, blinks (between the full alpha and 0.7 of it
// every second) and fades out, on the UI alpha-animation helper.
class SelectableComponentUI : public SelectableComponent {
  public:
    static inline float AnimationDuration = 0.3f;
    static constexpr float blinkCycleTime = 2.0f;

    engine::Ref<engine::ui::UIAlphaAnimation> image;
    float defaultAlpha = 1.0f;
    bool blink = true;
    bool showOnly = false;

    engine::ui::UIAlphaAnimation* Image() const { return image.get(); }
    bool Visible() const override;
    bool isActive() const override;
    void Hide(bool animating) override;

  protected:
    void show(bool animating) override;
    void onConfirmClicked() override;
    void cancelAllAnimations() override;
    void Start() override;
    void animateBlink();

  private:
    void BlinkDown();
    void BlinkUp();
    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<engine::ui::Button> button;
};

// A group that hands the focus to its first child and chains its children.
class SelectableComponentContainer : public SelectableComponentUI {
  public:
    std::vector<engine::Ref<SelectableComponent>> components;
    void Enter(bool animating, NavigationDirection fromDirection) override;
    // Links the active selectable components below (in depth-first order) into one chain whose
    // ends lead where the container's own links lead. Called again, it appends them again.
    void Setup();
};

// A button paired with an object that marks it selected.
class SelectableButton : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> mainButton;
    engine::Ref<engine::GameObject> selectionGamemObject;

    bool Interactable() const;
    void SetInteractable(bool on);
    bool Selected() const;
    void SetSelected(bool on);
    engine::Event<engine::ui::Button*>* onClick() const;
};
