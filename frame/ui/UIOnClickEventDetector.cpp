/*
 * Turns a click on a UI element into one OnClick event carrying the element's object. Awake
 * chooses the route: with a button, its onClick leads to HandleClick(false); without one,
 * OnPointerClick leads to HandleClick(true), which alone asks GroupsAllowClick. OnDestroy drops
 * the subscriptions on both sides.
 */
#include "frame/ui/UIOnClickEventDetector.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

void UIOnClickEventDetector::Awake() {
    button_ = GetComponent<engine::ui::Button>();
    if (button_)
        onClickAction_ =
            button_->onClick.Subscribe([this](engine::ui::Button*) { HandleClick(false); }, this);
}

void UIOnClickEventDetector::OnDestroy() {
    if (button_) button_->onClick.UnsubscribeAll(this);
    OnClick.Clear();
}

void UIOnClickEventDetector::OnPointerClick(engine::ui::PointerEventData&) {
    if (!button_) HandleClick(true);
}

bool UIOnClickEventDetector::GroupsAllowClick(const engine::GameObject* element) {
    for (const engine::GameObject* o = element; o != nullptr; o = o->parent()) {
        bool ignoresParents = false;
        for (const auto* group : o->GetComponents<engine::ui::CanvasGroup>()) {
            if (!group->enabled()) continue;
            if (!group->interactable) return false;
            // Only noted here, because a later group on the same object may still be
            // non-interactable and must drop the click.
            ignoresParents = ignoresParents || group->ignoreParentGroups;
        }
        if (ignoresParents) return true;
    }
    return true;
}

void UIOnClickEventDetector::HandleClick(bool throughPointer) {
    if (!OnClick.HasSubscribers()) return;
    if (throughPointer && !GroupsAllowClick(gameObject())) return;
    OnClick.Raise(gameObject());
}
