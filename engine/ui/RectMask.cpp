/*
 * Keeps the set of objects that carry an enabled mask, entered on enable and erased on disable, so
 * asking about an object is one hash look-up.
 */
#include "engine/ui/RectMask.h"

#include <unordered_set>

namespace engine::ui {

namespace {
std::unordered_set<const GameObject*>& Masked() {
    static std::unordered_set<const GameObject*> objects;
    return objects;
}
}  // namespace

bool RectMask::On(const GameObject* object) {
    return !Masked().empty() && Masked().count(object) > 0;
}

void RectMask::OnEnable() {
    Masked().insert(gameObject());
}

void RectMask::OnDisable() {
    Masked().erase(gameObject());
}

}  // namespace engine::ui
