/*
 * Makes one component on first request and keeps a reference to it in a function-local static,
 * which OnDestroy clears so that a later request can build a new one.
 */
#include "frame/PlatformHelper.h"

#include "engine/GameObject.h"
#include "engine/Object.h"

namespace {
engine::Ref<PlatformHelper>& Singleton() {
    static engine::Ref<PlatformHelper> instance;
    return instance;
}
}  // namespace

PlatformHelper* PlatformHelper::Instance() {
    if (PlatformHelper* p = Singleton().get()) return p;
    engine::GameObject* o = engine::GameObject::Create("Platform Helper");
    if (o == nullptr) return nullptr;
    engine::DontDestroyOnLoad(o);
    Singleton() = o->AddComponent<PlatformHelper>();
    return Singleton().get();
}

bool PlatformHelper::Exists() {
    return static_cast<bool>(Singleton());
}

void PlatformHelper::OnDestroy() {
    // The destruction of a second helper leaves the registered one alone.
    if (Singleton() == this) Singleton().reset();
}
