#include "engine/ui/LayerCache.h"

#include "engine/Texture.h"
#include "engine/ui/ObjectIndex.h"

namespace engine::ui {

LayerCache* LayerCache::On(const GameObject* object) {
    return ObjectIndex<LayerCache>::On(object);
}

void LayerCache::OnEnable() {
    ObjectIndex<LayerCache>::Add(this);
}

void LayerCache::OnDisable() {
    ObjectIndex<LayerCache>::Remove(this);
    // Whatever happens below while it is off is unseen: start afresh.
    seen_ = false;
    bitmap_.reset();
    records_.clear();
}

}  // namespace engine::ui
