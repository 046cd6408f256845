#include "engine/ui/ScrollFocus.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine::ui {

ScrollRect* ScrollFocus::Scroll() const {
    if (scroll) return scroll.get();
    return GetComponent<ScrollRect>();
}

void ScrollFocus::OnMove(MoveDirection direction) {
    ScrollRect* s = Scroll();
    Vector2 delta;
    if (s != nullptr && s->vertical && direction == MoveDirection::Down) delta.y = step;
    if (s != nullptr && s->vertical && direction == MoveDirection::Up) delta.y = -step;
    if (s != nullptr && s->horizontal && direction == MoveDirection::Right) delta.x = -step;
    if (s != nullptr && s->horizontal && direction == MoveDirection::Left) delta.x = step;
    const bool along = delta.x != 0 || delta.y != 0;
    if (along && s->ScrollBy(delta)) return;
    Selectable* next = FindSelectable(direction);
    if (next == nullptr) return;
    // Along its axis the focus stays on the view at an end (a held arrow must not fall out of it), but
    // goes to a control on the page itself.
    if (along) {
        const GameObject* content = s->content ? s->content->gameObject() : nullptr;
        const GameObject* o = next->gameObject();
        while (o != nullptr && o != content) o = o->parent();
        if (o == nullptr) return;
    }
    next->Select();
}

void ScrollFocus::Update() {
    ScrollRect* s = Scroll();
    Engine* engine = Engine::Current();
    if (s == nullptr || !s->vertical || engine == nullptr || !isSelected()) return;
    const Input& input = engine->input();
    const float page = s->ViewBounds().height * (1 - pageOverlap);
    // Past either end is as far as the range lets it go.
    const float far = s->ContentBounds().height + s->ViewBounds().height;
    if (input.GetKeyDown(KeyCode::PageDown)) s->ScrollBy({0, page});
    if (input.GetKeyDown(KeyCode::PageUp)) s->ScrollBy({0, -page});
    if (input.GetKeyDown(KeyCode::End)) s->ScrollBy({0, far});
    if (input.GetKeyDown(KeyCode::Home)) s->ScrollBy({0, -far});
}

}  // namespace engine::ui
