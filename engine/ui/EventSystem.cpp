/*
 * Converts one frame of input into calls on UI handler interfaces. Process handles navigation
 * first, then feeds the mouse or each touch through ProcessPointer, which raycasts, updates hover
 * and then works through press, drag, release and scroll in that order. Each pointer keeps its own
 * state between frames in pointers_, so a press in one frame can become a drag or a click in a
 * later one. Navigation and presses share one selection, and every change of it goes through
 * SetSelectedGameObject.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {
// Shared by all event systems in the order they were enabled; the last entry is the current one.
// The references let entries of destroyed systems be noticed and dropped.
std::vector<Ref<EventSystem>>& Enabled() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}
}  // namespace

EventSystem* EventSystem::current() {
    auto& systems = Enabled();
    std::erase_if(systems, [](const Ref<EventSystem>& s) { return !s; });
    return systems.empty() ? nullptr : systems.back().get();
}

void EventSystem::OnEnable() {
    Enabled().emplace_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<EventSystem>& s) { return !s || s.get() == this; });
    // Hover and press state ends here without exit or up events, and a system enabled again starts
    // with fresh pointers.
    pointers_.clear();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // A pointer id that has not been seen yet counts as not over the UI.
    return it != pointers_.end() && it->second.over;
}

void EventSystem::SimulateClick(GameObject* object) {
    // Sends the click alone: no raycast, no down or up, and no change of selection by this method
    // itself.
    if (object == nullptr) return;
    PointerEventData data;
    data.pointerPress = object;
    data.eligibleForClick = true;
    ExecuteEvents::Execute<IPointerClickHandler>(object,
                                                 [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selecting_ || selected_ == object) return;
    // A handler that selects again while this runs is ignored, so focus changes do not nest.
    selecting_ = true;
    if (GameObject* old = selected_.get()) {
        // The old object is moved to previous_ and selected_ is emptied before OnDeselect, so that
        // handler sees nothing selected. Selecting from nothing leaves previous_ as it was.
        previous_ = old;
        selected_.reset();
        ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    }
    // Set before OnSelect runs, so the handler already finds its object as the current selection.
    selected_ = object;
    if (object != nullptr)
        ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

void EventSystem::ProcessNavigation(Input& input) {
    if (!firstDone_) {
        // Spent on the first call even if there is nothing to select, and before the
        // sendNavigationEvents test, so the initial selection works with navigation turned off.
        firstDone_ = true;
        if (firstSelectedGameObject && !selected_) SetSelectedGameObject(firstSelectedGameObject.get());
    }
    if (!sendNavigationEvents) return;
    MoveDirection move = MoveDirection::None;
    auto pad = [&](ControllerButton b) {
        for (int p = 0; p < input.controllerCount(); ++p)
            if (input.GetControllerButtonDown(p, b)) return true;
        return false;
    };
    // Later tests override earlier ones: Left and Down pressed in the same frame give Down.
    if (input.GetKeyDown(KeyCode::LeftArrow) || pad(ControllerButton::DpadLeft)) move = MoveDirection::Left;
    if (input.GetKeyDown(KeyCode::RightArrow) || pad(ControllerButton::DpadRight))
        move = MoveDirection::Right;
    if (input.GetKeyDown(KeyCode::UpArrow) || pad(ControllerButton::DpadUp)) move = MoveDirection::Up;
    if (input.GetKeyDown(KeyCode::DownArrow) || pad(ControllerButton::DpadDown)) move = MoveDirection::Down;
    // The stick moves once per push past half way.
    float x = 0, y = 0;
    // Takes the strongest push on each axis over all pads, keeping its sign: 0.3 on one pad and
    // -0.8 on another give -0.8.
    for (int p = 0; p < input.controllerCount(); ++p) {
        const float px = input.GetControllerAxis(p, ControllerAxis::LeftX);
        const float py = input.GetControllerAxis(p, ControllerAxis::LeftY);
        if (std::abs(px) > std::abs(x)) x = px;
        if (std::abs(py) > std::abs(y)) y = py;
    }
    MoveDirection stick = MoveDirection::None;
    if (std::max(std::abs(x), std::abs(y)) >= 0.5f) {
        // The larger axis decides and a tie goes to the vertical: (0.6, 0.6) is Up.
        if (std::abs(x) > std::abs(y)) {
            stick = x > 0 ? MoveDirection::Right : MoveDirection::Left;
        } else {
            stick = y > 0 ? MoveDirection::Up : MoveDirection::Down;
        }
    }
    // Swinging the stick from Right to Up without passing the centre counts as a new push. A key
    // or d-pad press in the same frame wins, and the stick's push is then used up because
    // stickHeld_ is updated anyway.
    if (stick != stickHeld_ && stick != MoveDirection::None && move == MoveDirection::None) move = stick;
    stickHeld_ = stick;

    // A direction held down repeats after a delay, as keys do in text.
    auto padHeld = [&](ControllerButton b) {
        for (int p = 0; p < input.controllerCount(); ++p)
            if (input.GetControllerButton(p, b)) return true;
        return false;
    };
    MoveDirection held = stick;
    if (input.GetKey(KeyCode::LeftArrow) || padHeld(ControllerButton::DpadLeft)) held = MoveDirection::Left;
    if (input.GetKey(KeyCode::RightArrow) || padHeld(ControllerButton::DpadRight))
        held = MoveDirection::Right;
    if (input.GetKey(KeyCode::UpArrow) || padHeld(ControllerButton::DpadUp)) held = MoveDirection::Up;
    if (input.GetKey(KeyCode::DownArrow) || padHeld(ControllerButton::DpadDown)) held = MoveDirection::Down;
    const double now = Time::time();
    // With a delay of 0.5 and a rate of 10, a press at 2.0 sets the first repeat for 2.5. A frame
    // at 2.52 moves and sets the next for 2.6.
    if (move != MoveDirection::None) {
        repeating_ = move;
        nextRepeat_ = now + repeatDelay;
    } else if (held == MoveDirection::None || held != repeating_) {
        repeating_ = MoveDirection::None;
    } else if (repeatRate > 0 && now >= nextRepeat_) {
        move = held;
        // Never set earlier than now, so a long frame yields one move and not a burst of the
        // missed ones.
        nextRepeat_ = std::max(nextRepeat_ + 1.0 / repeatRate, now);
    }

    const bool submit = input.GetButtonDown("Submit"), cancel = input.GetButtonDown("Cancel");
    if (!selected_) {
        // The first push only brings the focus in.
        if ((move != MoveDirection::None || submit) && firstSelectedGameObject)
            SetSelectedGameObject(firstSelectedGameObject.get());
        // The push or submit that brought the focus in is used up here and does not also act on
        // the new selection.
        return;
    }
    GameObject* target = selected_.get();
    if (move != MoveDirection::None)
        ExecuteEvents::Execute<IMoveHandler>(target, [&](IMoveHandler& h) { h.OnMove(move); });
    // A move handler may have changed the selection; submit is then dropped, so it does not hit an
    // object the player has just left. Cancel goes to whatever is selected by now.
    if (submit && selected_ == target)
        ExecuteEvents::Execute<ISubmitHandler>(target, [](ISubmitHandler& h) { h.OnSubmit(); });
    if (cancel && selected_)
        ExecuteEvents::Execute<ICancelHandler>(selected_.get(), [](ICancelHandler& h) { h.OnCancel(); });
}

void EventSystem::Process(Input& input) {
    // Holds for one frame only: set again below if a press in this frame lands on UI.
    pressOverUI_ = false;
    UISystem* ui = UISystem::Current();
    if (ui == nullptr) return;
    ProcessNavigation(input);
    // The platform also turns touches into mouse events; while fingers are down only they count,
    // so one tap is one click.
    const bool touching = input.touchCount() > 0;
    if (!touching) {
        const Vector2 mouse = input.mousePosition().xy();
        const bool down = input.GetMouseButtonDown(0), up = input.GetMouseButtonUp(0);
        Pointer& m = pointers_[-1];
        m.data.pointerId = -1;
        if (down) {
            // Judged where the press began, also when the release comes in the same frame.
            ProcessPointer(m, input.mouseDownPosition(), true, false, {});
            pressOverUI_ = m.over;
        }
        // Runs every frame, also right after a press, and carries hover, drag and release. The
        // wheel is passed only here, so it counts once.
        ProcessPointer(m, up ? input.mouseUpPosition() : mouse, false, up, input.mouseScrollDelta());
    }
    for (const Touch& t : input.touches()) {
        Pointer& p = pointers_[t.fingerId];
        p.data.pointerId = t.fingerId;
        const bool began = t.phase == TouchPhase::Began;
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        ProcessPointer(p, t.position, began, ended, {});
        if (began && p.over) pressOverUI_ = true;
        if (ended) {
            // A lifted finger points at nothing, so its hovered objects get their exit now; the
            // mouse keeps hovering after a release.
            UpdateHover(p, nullptr);
            p.over = false;
        }
    }
}

void EventSystem::UpdateHover(Pointer& pointer, GameObject* target) {
    // Going from A/B/C to A/D, C and then B get an exit, D gets an enter, and A hears nothing
    // because it is in both chains.
    std::vector<GameObject*> chain;
    for (GameObject* o = target; o != nullptr; o = o->parent()) chain.push_back(o);
    PointerEventData& data = pointer.data;
    // Exit first, from the old front object outwards, then enter.
    for (auto it = pointer.hovered.rbegin(); it != pointer.hovered.rend(); ++it) {
        Ref<GameObject>& old = *it;
        if (!old) continue;
        if (std::find(chain.begin(), chain.end(), old.get()) != chain.end()) continue;
        ExecuteEvents::Execute<IPointerExitHandler>(old.get(),
                                                    [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    std::vector<Ref<GameObject>> next;
    // Stored from the root down to the target, so enters reach parents first and the reversed loop
    // above starts at the innermost object.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        GameObject* o = *it;
        const bool was = std::any_of(pointer.hovered.begin(), pointer.hovered.end(),
                                     [o](const Ref<GameObject>& r) { return r.get() == o; });
        next.emplace_back(o);
        if (!was)
            ExecuteEvents::Execute<IPointerEnterHandler>(
                o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
    pointer.hovered = std::move(next);
    // Updated after the events, so during enter and exit pointerEnter still names the former
    // target.
    data.pointerEnter = target;
}

void EventSystem::ProcessPointer(Pointer& pointer, Vector2 position, bool down, bool up, Vector2 scroll) {
    // Not tested for null, because Process returns early when there is no UISystem.
    UISystem* ui = UISystem::Current();
    auto hits = ui->Raycast(position);
    GameObject* target = hits.empty() ? nullptr : hits.front().graphic->gameObject();
    PointerEventData& data = pointer.data;
    // Has to come before position is overwritten, as it is the distance from the previous call.
    data.delta = position - data.position;
    data.position = position;
    pointer.over = target != nullptr;
    UpdateHover(pointer, target);

    if (down) {
        data.pressPosition = position;
        data.eligibleForClick = true;
        data.dragging = false;
        // A press moves the selection to what it lands on, or clears it, before the press itself:
        // the old selection lets go first (a text field ends its edit) and the new one takes it.
        SetSelectedGameObject(ExecuteEvents::GetEventHandler<ISelectHandler>(target));
        GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        // If nothing handles the press itself, the nearest click handler stands in, so an object
        // that only handles clicks can still be clicked.
        if (pressed == nullptr) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
        data.pointerPress = pressed;
        data.rawPointerPress = target;
        data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(target);
        pointer.pressed = true;
    }

    if (pointer.pressed && !down) {
        GameObject* drag = data.pointerDrag.get();
        // A press at (100, 100) moved to (106, 108) has gone exactly 10 pixels and starts a drag
        // at the default threshold.
        if (drag != nullptr && !data.dragging &&
            Vector2::Distance(data.pressPosition, position) >= dragThreshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                                      [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
            // A drag that another object takes cancels the press of the one below.
            if (data.pointerPress && !(data.pointerPress == drag)) {
                ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(),
                                                          [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
                data.eligibleForClick = false;
                data.pointerPress.reset();
            }
        }
        // Sent only in frames where the pointer moved, including the one that began the drag.
        if (data.dragging && data.pointerDrag && (data.delta.x != 0 || data.delta.y != 0))
            ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(),
                                                 [&](IDragHandler& h) { h.OnDrag(data); });
    }

    if (up && pointer.pressed) {
        if (data.pointerPress)
            ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(),
                                                      [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
        // A click needs the release to find the same handler that took the press. Sliding off a
        // button before letting go gives it an up but no click.
        if (data.pointerPress && data.pointerPress == clickHandler && data.eligibleForClick)
            ExecuteEvents::Execute<IPointerClickHandler>(
                clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        if (data.dragging && data.pointerDrag)
            ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(),
                                                    [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        // Cleared after up, click and end drag, so those handlers can still read the press data.
        pointer.pressed = false;
        data.dragging = false;
        data.eligibleForClick = false;
        data.pointerPress.reset();
        data.rawPointerPress.reset();
        data.pointerDrag.reset();
    }

    if (scroll.x != 0 || scroll.y != 0) {
        data.scrollDelta = scroll;
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(data); });
        // The pointer's data lives on between frames, so the scroll amount is removed once the
        // handler has run.
        data.scrollDelta = {};
    }
}

}  // namespace engine::ui
