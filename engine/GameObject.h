#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Component;
class Scene;

// A node of the object tree: name, tag, active flag, transform, children in sibling order, components.
// Objects belong to a scene (or, while a template is being built, to no scene yet); the tree owns them.
class GameObject final : public Object {
  public:
    // A new object, a child of parent when given, else a root of the scene being built, of the
    // template being built, or of the active scene. Null (and an error line) without an engine.
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    // The first active object with this name in the loaded scenes (depth first, roots in order).
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Scene* scene() const;
    GameObject* parent() const { return parent_; }
    // Moves the object under another parent (null: a root of its scene), at the end of its siblings.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    GameObject* GetChild(std::size_t index) const;
    // A direct child by name; "a/b" walks down. Inactive children are found too.
    GameObject* FindChild(std::string_view path) const;
    std::size_t siblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // Marked by Destroy; the object goes at the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    friend class Scene;
    explicit GameObject(std::string name);
    Component* AttachComponent(std::unique_ptr<Component> component);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Transform transform_{this};
    std::string tag_ = "Untagged";
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children ask their root
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    bool dying_ = false;
};

// Destruction takes effect at the end of the frame; a second request changes nothing.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Moves a root object (or the root of the given object) into the scene that survives scene changes.
void DontDestroyOnLoad(GameObject* object);

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
    return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <typename T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const auto& child : children_) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
        if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace engine

#include "engine/Component.h"
