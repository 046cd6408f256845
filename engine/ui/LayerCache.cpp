#include "engine/ui/LayerCache.h"

#include <unordered_map>

#include "engine/Texture.h"

namespace engine::ui {

namespace {
std::unordered_map<const GameObject*, LayerCache*>& Cached() {
    static std::unordered_map<const GameObject*, LayerCache*> objects;
    return objects;
}
}  // namespace

LayerCache* LayerCache::On(const GameObject* object) {
    if (Cached().empty()) return nullptr;
    const auto found = Cached().find(object);
    return found == Cached().end() ? nullptr : found->second;
}

void LayerCache::OnEnable() {
    Cached()[gameObject()] = this;
}

void LayerCache::OnDisable() {
    Cached().erase(gameObject());
    // Whatever happens below while it is off is unseen: start afresh.
    seen_ = false;
    bitmap_.reset();
    records_.clear();
}

}  // namespace engine::ui
