#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine::ui {

CanvasGroup::Effect CanvasGroup::On(const GameObject* object) {
    Effect effect;
    for (const GameObject* o = object; o != nullptr; o = o->parent()) {
        bool stop = false;
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            effect.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            effect.interactable = effect.interactable && g->interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && g->blocksRaycasts;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return effect;
}

}  // namespace engine::ui
