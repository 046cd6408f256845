/*
 * Tracks the enabled elements in one shared list and works out where the focus goes next. A move
 * event asks for a target, which comes from an explicit link or from scoring the list by direction
 * and distance, and the target then has the current event system select it. The selection itself
 * lives in the event system, so without one no element counts as selected.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
std::vector<Ref<Selectable>>& Enabled() {
    static std::vector<Ref<Selectable>> list;
    return list;
}
Vector2 DirectionVector(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left:
            return {-1, 0};
        case MoveDirection::Right:
            return {1, 0};
        case MoveDirection::Up:
            return {0, 1};
        case MoveDirection::Down:
            return {0, -1};
        case MoveDirection::None:
            break;
    }
    return {0, 0};
}
}  // namespace

bool Selectable::IsInteractable() const {
    return CanvasGroup::On(gameObject()).interactable;
}

bool Selectable::isSelected() const {
    EventSystem* events = EventSystem::current();
    return events != nullptr && events->currentSelectedGameObject() == gameObject();
}

void Selectable::Select() {
    if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(gameObject());
}

// Sweeps out null entries, then copies raw pointers, so a caller may enable or disable elements
// while walking the result. The pointers keep nothing alive.
std::vector<Selectable*> Selectable::All() {
    auto& list = Enabled();
    std::erase_if(list, [](const Ref<Selectable>& s) { return !s; });
    std::vector<Selectable*> out;
    for (auto& s : list) out.push_back(s.get());
    return out;
}

void Selectable::OnEnable() {
    Enabled().emplace_back(this);
}

// Leaves the list before dropping the focus, so a search set off by the deselection cannot find
// this element. A true isSelected() also means that current() is not null.
void Selectable::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<Selectable>& s) { return !s || s.get() == this; });
    if (isSelected()) EventSystem::current()->SetSelectedGameObject(nullptr);
}

Vector2 Selectable::ScreenCentre() const {
    auto* rt = GetComponent<RectTransform>();
    if (rt == nullptr) return {};
    // Corners 0 and 2 are opposite, so their midpoint is the centre even of a rotated rectangle.
    Vector2 c[4];
    rt->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

Selectable* Selectable::FindNearest(Vector2 direction) const {
    const Vector2 from = ScreenCentre();
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : All()) {
        if (s == this || !s->IsSelectable()) continue;
        const Vector2 v = s->ScreenCentre() - from;
        const float dot = v.x * direction.x + v.y * direction.y;
        // Drops what lies behind or exactly sideways, and a centre equal to this one, which would
        // divide by zero below.
        if (dot <= 0) continue;
        // Favours near candidates straight ahead over far or sideways ones.
        const float score = dot / (v.x * v.x + v.y * v.y);
        // For direction (1, 0), offsets (100, 0) and (50, 50) both score 0.01; the strict
        // comparison leaves such a tie to the one enabled first.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

Selectable* Selectable::FindSelectable(MoveDirection direction) const {
    switch (navigation.mode) {
        case Navigation::Mode::None:
            return nullptr;
        // A link that is unset or not selectable now gives null, with no fallback to the automatic
        // search, and OnMove then leaves the focus where it is.
        case Navigation::Mode::Explicit: {
            const Ref<Selectable>* link = nullptr;
            switch (direction) {
                case MoveDirection::Left:
                    link = &navigation.left;
                    break;
                case MoveDirection::Right:
                    link = &navigation.right;
                    break;
                case MoveDirection::Up:
                    link = &navigation.up;
                    break;
                case MoveDirection::Down:
                    link = &navigation.down;
                    break;
                case MoveDirection::None:
                    return nullptr;
            }
            Selectable* s = link->get();
            return s != nullptr && s->IsSelectable() ? s : nullptr;
        }
        case Navigation::Mode::Automatic:
            break;
    }
    if (direction == MoveDirection::None) return nullptr;
    return FindNearest(DirectionVector(direction));
}

void Selectable::OnMove(MoveDirection direction) {
    if (Selectable* next = FindSelectable(direction)) next->Select();
}

void Selectable::OnSubmit() {
    if (!IsInteractable()) return;
    if (EventSystem* events = EventSystem::current()) events->SimulateClick(gameObject());
}

}  // namespace engine::ui
