/*
 * Maintains the tree of game objects and their place in scenes. A parent's children_ owns its
 * children and a scene's roots_ owns the root objects, so creating, reparenting or reordering an
 * object moves a unique_ptr into or within one of these lists. Whether an object is active and
 * which scene it is in are not cached per child but found by walking up parent_. Changes that flip
 * the effective active state are reported to the current engine, which also handles component
 * registration, destruction and persistence.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then the components, so nothing outlives what it points up to.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Error("GameObject::Create without an engine: " + name);
        return nullptr;
    }
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    // A child gets no scene_ of its own; scene() reads it from the root.
    if (parent != nullptr) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(object));
    } else {
        Scene* target = engine->CreationTarget();
        raw->scene_ = target;
        target->roots_.push_back(std::move(object));
    }
    return raw;
}

namespace {
GameObject* FindActive(GameObject* node, std::string_view name) {
    // An inactive node ends the search of its whole subtree, since its descendants cannot be
    // active in the hierarchy either. Otherwise the node is tested before its children, depth
    // first.
    if (!node->activeInHierarchy()) return nullptr;
    if (node->name() == name) return node;
    for (std::size_t i = 0; i < node->childCount(); ++i) {
        if (auto* found = FindActive(node->GetChild(i), name)) return found;
    }
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) return nullptr;
    for (Scene* scene : engine->loadedScenes()) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (auto* found = FindActive(root, name)) return found;
        }
    }
    return nullptr;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
        // A dying object counts as inactive, and so does everything below it, whatever activeSelf_
        // says.
        if (!o->activeSelf_ || o->dying_) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // The effective state is compared before and after, because the flag alone may change nothing:
    // under an inactive parent both values are false and the engine is not told.
    const bool before = activeInHierarchy();
    activeSelf_ = active;
    const bool after = activeInHierarchy();
    Engine* engine = Engine::Current();
    if (before != after && engine != nullptr && !engine->IsBuilding(this))
        engine->ActivationChanged(this, after);
}

Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->parent_ != nullptr) root = root->parent_;
    return root->scene_;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Climbs from the new parent; meeting this object means the move would make it own itself
    // through its own descendants.
    for (GameObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) {
            Log::Error("SetParent refused: " + name() + " cannot go under itself or its descendant");
            return;
        }
    }
    Engine* engine = Engine::Current();
    if (engine == nullptr) return;
    // World values, active state and scene must be read before Detach, while the old parent chain
    // still determines them.
    const Vector3 worldPosition = transform_.position();
    const float worldRotation = transform_.rotation();
    const Vector3 worldScale = transform_.lossyScale();
    const bool wasActive = activeInHierarchy();
    Scene* oldScene = scene();

    std::unique_ptr<GameObject> self = engine->Detach(this);
    if (!self) return;
    if (parent != nullptr) {
        parent_ = parent;
        scene_ = nullptr;
        parent->children_.push_back(std::move(self));
    } else {
        parent_ = nullptr;
        // An object that loses its parent stays in the scene of its former root.
        scene_ = oldScene != nullptr ? oldScene : engine->CreationTarget();
        scene_->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        transform_.SetPosition(worldPosition);
        transform_.SetRotation(worldRotation);
        if (parent != nullptr) {
            const Vector3 ps = parent->transform().lossyScale();
            // Local scale is world scale divided by the parent's, per axis: world 6 under a parent
            // of 2 gives 3. A parent axis of 0 gives 0 instead of dividing by zero.
            auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
            transform_.SetLocalScale(
                {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
        } else {
            transform_.SetLocalScale(worldScale);
        }
    }
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive && !engine->IsBuilding(this)) engine->ActivationChanged(this, nowActive);
}

GameObject* GameObject::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

// Follows names separated by slashes, one level per step: "a/b" looks for child a, then for b
// under it. Only the first child with a matching name is followed, with no backtracking to a later
// twin. An empty path returns null.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : node->children_) {
            if (child->name() == step) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node == this ? nullptr : const_cast<GameObject*>(node);
}

std::size_t GameObject::siblingIndex() const {
    const auto& list = parent_ != nullptr ? parent_->children_ : scene()->roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return i;
    }
    return 0;
}

void GameObject::SetSiblingIndex(std::size_t index) {
    Scene* s = scene();
    auto* list = parent_ != nullptr ? &parent_->children_ : (s != nullptr ? &s->roots_ : nullptr);
    if (list == nullptr || list->empty()) return;
    const std::size_t from = siblingIndex();
    // The index is the final position, clamped to the last slot. With A, B, C, moving A to 2 first
    // erases it, leaving B, C, then inserts at 2 to give B, C, A.
    index = std::min(index, list->size() - 1);
    if (from == index) return;
    auto self = std::move((*list)[from]);
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(from));
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void GameObject::SetAsLastSibling() {
    // The cast yields the largest size_t, which SetSiblingIndex clamps to the last position.
    SetSiblingIndex(static_cast<std::size_t>(-1));
}
void GameObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Error("AddComponent without an engine on " + name());
        return nullptr;
    }
    Component* raw = component.get();
    raw->gameObject_ = this;
    // The component copies the object's name as it is now.
    raw->SetName(name());
    components_.push_back(std::move(component));
    engine->RegisterComponent(raw);
    return raw;
}

void Destroy(GameObject* object) {
    if (Engine* engine = Engine::Current(); engine != nullptr && object != nullptr)
        engine->RequestDestroy(object);
}

void Destroy(Component* component) {
    if (Engine* engine = Engine::Current(); engine != nullptr && component != nullptr)
        engine->RequestDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (Engine* engine = Engine::Current(); engine != nullptr && object != nullptr)
        engine->MakePersistent(object);
}

}  // namespace engine
