#pragma once

#include "engine/Component.h"

namespace engine::ui {

class RectTransform;

// Fades and gates a UI subtree: alpha multiplies down the tree, interactable and blocksRaycasts gate
// the elements below; ignoreParentGroups stops the walk up at this group.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // The combined effect of the groups on this object and above it.
    static Effect On(const GameObject* object);

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace engine::ui
