/*
 * Checks whether a component may change its enabled state or start a routine, then hands the work
 * to the current engine.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // The flag is kept even when the guards below stop the call; the engine reads it later, after
    // Awake or when the object becomes active.
    enabled_ = enabled;
    Engine* engine = Engine::Current();
    if (engine == nullptr || gameObject_ == nullptr || !awoken_ || destroyed_) return;
    if (!gameObject_->activeInHierarchy()) return;
    if (enabled) {
        engine->EnableComponent(this);
    } else {
        engine->DisableComponent(this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine* engine = Engine::Current();
    if (engine == nullptr || gameObject_ == nullptr || destroyed_ || !enabled_ ||
        !gameObject_->activeInHierarchy()) {
        Log::Warning("Routine not started: " + (gameObject_ ? gameObject_->name() : std::string("?")) +
                     " is inactive");
        return {};
    }
    // Passing this as the owner lets StopAllRoutines, disabling and destruction find the routine
    // again.
    return engine->routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (Engine* engine = Engine::Current()) engine->routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Engine* engine = Engine::Current()) engine->routines().StopAll(this);
}

}  // namespace engine
