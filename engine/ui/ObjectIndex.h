#pragma once

#include <unordered_map>

namespace engine {
class GameObject;
}

namespace engine::ui {

// The enabled components of one kind by their object: the drawing walk asks at every element, and a
// look-up here costs nothing while none is enabled.
template <typename C>
class ObjectIndex {
  public:
    static C* On(const GameObject* object) {
        if (Map().empty()) return nullptr;
        const auto found = Map().find(object);
        return found == Map().end() ? nullptr : found->second;
    }
    static bool Any() { return !Map().empty(); }
    static void Add(C* component) { Map()[component->gameObject()] = component; }
    static void Remove(C* component) {
        const auto found = Map().find(component->gameObject());
        if (found != Map().end() && found->second == component) Map().erase(found);
    }

  private:
    static std::unordered_map<const GameObject*, C*>& Map() {
        static std::unordered_map<const GameObject*, C*> objects;
        return objects;
    }
};

}  // namespace engine::ui
