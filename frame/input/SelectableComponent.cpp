/*
 * Moves the controller focus along links between components and shows where it is. Update takes
 * the left stick's direction, picks the primary or else the default link that way, and hands over
 * with Exit and then Enter. Enter passes over inactive components, records the focus in
 * InputManager and subscribes to its clicks, keeping the subscription in tokens_ for Exit and
 * OnDestroy to end. The UI subclass turns these steps into alpha animations and simulated clicks,
 * and the container chains its children and passes entry to the first.
 */
#include "frame/input/SelectableComponent.h"

#include <set>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIAlphaAnimation.h"

namespace {
using Direction = AnalogStickInputManager::NavigationDirection;

// Returns the first active component on the path from c, c included. An inactive component with a
// primary link sends the search down that link alone: if A and its primary B are inactive and B
// has no links, the answer is null even when A's default is active.
SelectableComponent* Walk(const SelectableComponent* c, Direction d,
                          std::set<const SelectableComponent*>& visited) {
    while (c != nullptr) {
        // A cycle of links would walk forever: a component seen before ends this path.
        if (!visited.insert(c).second) return nullptr;
        if (c->isActive()) return const_cast<SelectableComponent*>(c);
        // NoType has no link to follow, so an inactive start ends the search.
        if (d < AnalogStickInputManager::Up || d > AnalogStickInputManager::Right) return nullptr;
        if (SelectableComponent* primary = c->getSelectableForDirection(d, true)) {
            if (SelectableComponent* found = Walk(primary, d, visited)) return found;
            return nullptr;
        }
        c = c->getSelectableForDirection(d, false);
    }
    return nullptr;
}
}  // namespace

SelectableComponent* SelectableComponent::getFirstActiveSelectable(NavigationDirection direction) const {
    std::set<const SelectableComponent*> visited;
    return Walk(this, direction, visited);
}

// Also true for an inactive component whose links lead on to an active one.
bool SelectableComponent::CanEnter(NavigationDirection fromDirection) const {
    return getFirstActiveSelectable(fromDirection) != nullptr;
}

SelectableComponent* SelectableComponent::getSelectableForDirection(NavigationDirection d,
                                                                    bool primary) const {
    switch (d) {
        case AnalogStickInputManager::Up:
            return (primary ? primaryUp : defaultUp).get();
        case AnalogStickInputManager::Down:
            return (primary ? primaryDown : defaultDown).get();
        case AnalogStickInputManager::Left:
            return (primary ? primaryLeft : defaultLeft).get();
        case AnalogStickInputManager::Right:
            return (primary ? primaryRight : defaultRight).get();
        default:
            return nullptr;
    }
}

void SelectableComponent::SetDefaultSelectable(NavigationDirection d, SelectableComponent* s) {
    switch (d) {
        case AnalogStickInputManager::Up:
            defaultUp = s;
            break;
        case AnalogStickInputManager::Down:
            defaultDown = s;
            break;
        case AnalogStickInputManager::Left:
            defaultLeft = s;
            break;
        case AnalogStickInputManager::Right:
            defaultRight = s;
            break;
        default:
            break;
    }
}

void SelectableComponent::SetPrimarySelectable(NavigationDirection d, SelectableComponent* s) {
    switch (d) {
        case AnalogStickInputManager::Up:
            primaryUp = s;
            break;
        case AnalogStickInputManager::Down:
            primaryDown = s;
            break;
        case AnalogStickInputManager::Left:
            primaryLeft = s;
            break;
        case AnalogStickInputManager::Right:
            primaryRight = s;
            break;
        default:
            break;
    }
}

// Looks one link deep and at the game object's state alone; unlike CanEnter, it neither follows
// further links nor asks isActive().
bool SelectableComponent::HasComponentInDirection(NavigationDirection d) const {
    SelectableComponent* p = getSelectableForDirection(d, true);
    if (p != nullptr && p->gameObject()->activeInHierarchy()) return true;
    SelectableComponent* q = getSelectableForDirection(d, false);
    return q != nullptr && q->gameObject()->activeInHierarchy();
}

void SelectableComponent::Start() {
    // Enter may have come before Start, and hiding then would wipe the highlight of a focused
    // component.
    if (!selected) {
        frameStep_ = false;
        Hide(false);
    }
}

void SelectableComponent::Enter(bool animating, NavigationDirection fromDirection) {
    if (!isActive()) {
        if (SelectableComponent* found = getFirstActiveSelectable(fromDirection)) {
            if (found != this) {
                found->Enter(animating, AnalogStickInputManager::NoType);
                return;
            }
        }
    }
    // Also reached when no active component was found: the focus then rests here although this one
    // is inactive.
    proceedEnter(animating);
}

void SelectableComponent::proceedEnter(bool animating) {
    InputManager* manager = InputManager::Instance();
    if (manager == nullptr) return;
    // One subscription per entry, as the focus bookkeeping has always done.
    tokens_.push_back(
        manager->OnButtonClicked.Subscribe([this](InputManager::ButtonKey b) { OnManagerButtonClicked(b); }));
    selected = true;
    frameStep_ = true;
    manager->SetLastSelected(this);
    // During touch use the focus is taken without a highlight; the manager enters the component
    // again when the gamepad returns.
    if (manager->GetControllsState() == InputManager::Gamepad) show(animating);
    if (clickOnEnter) onConfirmClicked();
    OnSelectableComponentEntered.Raise(this);
}

void SelectableComponent::Exit(bool animating) {
    if (InputManager::IsInputManagerInstanceActive() && !tokens_.empty()) {
        InputManager::Instance()->OnButtonClicked.Unsubscribe(tokens_.back());
        tokens_.pop_back();
    }
    selected = false;
    frameStep_ = false;
    Hide(animating);
    OnSelectableComponentExited.Raise(this);
}

void SelectableComponent::OnManagerButtonClicked(InputManager::ButtonKey key) {
    if (!selected || gameObject() == nullptr) return;
    if (key == InputManager::Confirm) onConfirmClicked();
    OnSelectableComponentButtonClicked.Raise(key);
}

void SelectableComponent::Update() {
    // A showOnly component has frameStep_ set without being selected, so both are tested.
    if (!frameStep_ || !selected) return;
    InputManager* manager = InputManager::Instance();
    if (manager == nullptr) return;
    const NavigationDirection d = manager->GetLeftStickCurrentDirection();
    if (d == AnalogStickInputManager::NoType) return;
    // Raised before a target is sought, so listeners hear of the stick even where no link leads
    // on.
    OnDirectionSelected.Raise(d, this);
    SelectableComponent* candidate = nullptr;
    if (SelectableComponent* p = getSelectableForDirection(d, true);
        p != nullptr && p->gameObject()->activeInHierarchy()) {
        // An active primary settles the choice: if CanEnter refuses it below, the default link is
        // not tried.
        candidate = p;
    } else if (SelectableComponent* q = getSelectableForDirection(d, false);
               q != nullptr && q->gameObject()->activeInHierarchy()) {
        candidate = q;
    }
    // Tested before Exit, which would otherwise leave nothing selected when the target cannot take
    // the focus.
    if (candidate == nullptr || !candidate->CanEnter(d)) return;
    Exit(true);
    candidate->Enter(true, d);
}

void SelectableComponent::OnDestroy() {
    cancelAllAnimations();
    if (InputManager::IsInputManagerInstanceActive()) {
        for (auto t : tokens_) InputManager::Instance()->OnButtonClicked.Unsubscribe(t);
    }
    tokens_.clear();
}

bool SelectableComponentUI::Visible() const {
    return image && image->alpha() > 0;
}

bool SelectableComponentUI::isActive() const {
    if (!gameObject()->activeInHierarchy()) return false;
    if (button && !button->IsInteractable()) return false;
    if (toggle && !toggle->IsInteractable()) return false;
    return true;
}

void SelectableComponentUI::Start() {
    SelectableComponent::Start();
    if (image) {
        // Keeps the highlight image from catching pointer events meant for the control.
        for (auto* g : image->gameObject()->GetComponents<engine::ui::Graphic>()) g->raycastTarget = false;
    }
    toggle = GetComponent<engine::ui::Toggle>();
    button = GetComponent<engine::ui::Button>();
    // Has to follow the base Start, which hides the image of an unselected component.
    if (showOnly) {
        frameStep_ = true;
        show(true);
    }
}

void SelectableComponentUI::show(bool animating) {
    if (!image) return;
    image->gameObject()->SetActive(true);
    image->Cancel();
    // Blinking starts from the fade's completion, so a highlight shown without animation stays
    // steady.
    if (!animating || !Animate) {
        image->SetAlpha(defaultAlpha);
        return;
    }
    const float a = defaultAlpha;
    engine::ui::UIAlphaAnimation* anim = image.get();
    image->Animate(
        AnimationDuration, [anim, a] { anim->SetAlpha(a); }, [this] { BlinkDown(); });
}

// BlinkDown and BlinkUp start each other on completion, each lasting half of blinkCycleTime. With
// a defaultAlpha of 1 the alpha swings between 1 and 0.7. Both read blink again, so clearing it
// ends the loop at the next turn.
void SelectableComponentUI::BlinkDown() {
    if (!blink || !image) return;
    engine::ui::UIAlphaAnimation* anim = image.get();
    const float a = defaultAlpha * 0.7f;
    image->Animate(
        blinkCycleTime / 2, [anim, a] { anim->SetAlpha(a); }, [this] { BlinkUp(); });
}

void SelectableComponentUI::BlinkUp() {
    if (!blink || !image) return;
    engine::ui::UIAlphaAnimation* anim = image.get();
    const float a = defaultAlpha;
    image->Animate(
        blinkCycleTime / 2, [anim, a] { anim->SetAlpha(a); }, [this] { BlinkDown(); });
}

void SelectableComponentUI::animateBlink() {
    if (image) image->SetAlpha(defaultAlpha * 0.7f);
}

void SelectableComponentUI::Hide(bool animating) {
    if (!image || gameObject() == nullptr) return;
    image->Cancel();
    engine::ui::UIAlphaAnimation* anim = image.get();
    if (!animating || !Animate) {
        // Hidden means zero alpha: the image's object is kept active, and Visible() goes by the
        // alpha.
        image->SetAlpha(0);
        image->gameObject()->SetActive(true);
        return;
    }
    image->Animate(
        AnimationDuration, [anim] { anim->SetAlpha(0); }, [anim] { anim->gameObject()->SetActive(true); });
}

// Completion callbacks hold a pointer to this component, so OnDestroy has to stop them through
// here.
void SelectableComponentUI::cancelAllAnimations() {
    if (image && gameObject() != nullptr) image->Cancel();
}

void SelectableComponentUI::onConfirmClicked() {
    if (!canClick) return;
    if (engine::ui::EventSystem* events = engine::ui::EventSystem::current())
        events->SimulateClick(gameObject());
    // The click may have deactivated this object. canClick is left true then, as no routine is
    // started to set it again.
    if (!gameObject()->activeInHierarchy()) return;
    canClick = false;
    // The component is passed as a parameter because the lambda is a temporary: a capture would be
    // gone when the coroutine resumes, while parameters live in its frame.
    StartRoutine([](SelectableComponentUI* self) -> engine::Routine {
        co_await engine::EndOfFrame();
        self->canClick = true;
    }(this));
}

// The focus goes to the first child and the container only raises its own event; when empty it
// does nothing.
void SelectableComponentContainer::Enter(bool animating, NavigationDirection) {
    if (components.empty()) return;
    if (SelectableComponent* first = components.front().get())
        first->Enter(animating, AnalogStickInputManager::NoType);
    OnSelectableComponentEntered.Raise(this);
}

// Chains the children in the order found: up and left lead to the one before, down and right to
// the one after. Children are appended to components, so this is to be called once.
void SelectableComponentContainer::Setup() {
    std::vector<SelectableComponent*> all = gameObject()->GetComponentsInChildren<SelectableComponent>();
    for (std::size_t i = 0; i < all.size(); ++i) {
        SelectableComponent* c = all[i];
        if (c == this) continue;
        if (i >= 1) c->primaryUp = c->primaryLeft = all[i - 1];
        if (i + 1 < all.size()) c->primaryDown = c->primaryRight = all[i + 1];
        components.emplace_back(c);
    }
    if (components.empty()) return;
    SelectableComponent* first = components.front().get();
    // The ends of the chain take over the container's outer links. This also replaces a link back
    // to the container: in {container, a, b}, the loop first points a's up at the container.
    first->primaryUp = primaryUp;
    first->defaultUp = defaultUp;
    first->primaryLeft = primaryLeft;
    first->defaultLeft = defaultLeft;
    SelectableComponent* last = components.back().get();
    last->primaryDown = primaryDown;
    last->defaultDown = defaultDown;
    last->primaryRight = primaryRight;
    last->defaultRight = defaultRight;
}

bool SelectableButton::Interactable() const {
    return mainButton && mainButton->interactable();
}
void SelectableButton::SetInteractable(bool on) {
    if (mainButton) mainButton->SetInteractable(on);
}
// Reads the marker's own flag, so a hidden parent does not change the answer.
bool SelectableButton::Selected() const {
    return selectionGamemObject && selectionGamemObject->activeSelf();
}
void SelectableButton::SetSelected(bool on) {
    if (selectionGamemObject) selectionGamemObject->SetActive(on);
}
// Null without a mainButton; otherwise it points into that button and is valid only while the
// button lives.
engine::Event<engine::ui::Button*>* SelectableButton::onClick() const {
    return mainButton ? &mainButton->onClick : nullptr;
}
