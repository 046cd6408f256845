/*
 * Folds the enabled groups on an object and its ancestors into one alpha and two gates. Groups
 * attach to their RectTransform in Awake and detach in OnDestroy.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void CanvasGroup::Awake() {
    if (auto* rt = GetComponent<RectTransform>()) rt->Attach(this);
}

void CanvasGroup::OnDestroy() {
    if (auto* rt = GetComponent<RectTransform>()) rt->Detach(this);
}

CanvasGroup::Effect CanvasGroup::On(const GameObject* object) {
    Effect effect;
    for (const GameObject* o = object; o != nullptr; o = o->parent()) {
        bool stop = false;
        auto* rt = o->GetComponent<RectTransform>();
        for (auto* g : rt != nullptr ? rt->groups() : o->GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            effect.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            effect.interactable = effect.interactable && g->interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        // The walk ends only after the whole object is read, so groups beside the stopping one
        // still count: two alphas of 0.5 give 0.25.
        if (stop) break;
    }
    return effect;
}

}  // namespace engine::ui
