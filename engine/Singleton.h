#pragma once

#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Template.h"

namespace engine {

// The one-instance pattern of scene components: the first instance claims the slot (usually in its
// Awake), a later one destroys its own object, and the slot reads empty once the instance is gone.
template <typename T>
class Singleton {
  public:
    static T* Get() { return Slot().get(); }
    static bool Exists() { return Get() != nullptr; }

    // True when self is (now) the instance. Otherwise self's object is destroyed and false returned.
    static bool Claim(T* self, bool surviveSceneChanges = false) {
        if (self == nullptr) return false;
        T* current = Get();
        if (current != nullptr && current != self) {
            Destroy(self->gameObject());
            return false;
        }
        Slot() = self;
        if (surviveSceneChanges) DontDestroyOnLoad(self->gameObject());
        return true;
    }

    // Clears the slot when self holds it (for OnDestroy).
    static void Release(T* self) {
        if (Get() == self) Slot().reset();
    }

    // The instance; made on first use from the template at templatePath, or, with an empty path, as a
    // new object named objectName carrying T. Null when the template cannot be made.
    static T* GetOrCreate(std::string_view templatePath, const std::string& objectName) {
        if (T* current = Get()) return current;
        GameObject* object = nullptr;
        if (!templatePath.empty()) {
            object = Instantiate(templatePath);
        } else if ((object = GameObject::Create(objectName)) != nullptr) {
            object->AddComponent<T>();
        }
        if (object == nullptr) return nullptr;
        if (Get() == nullptr) Claim(object->GetComponentInChildren<T>(true));
        return Get();
    }

  private:
    static Ref<T>& Slot() {
        static Ref<T> slot;
        return slot;
    }
};

}  // namespace engine
