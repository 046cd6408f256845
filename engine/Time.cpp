/*
 * Each call looks up the current engine afresh and forwards to its clock; with no current engine
 * the answer is 0, so callers need no check.
 */
#include "engine/Time.h"

#include "engine/Engine.h"

namespace engine {

double Time::time() {
    return Engine::Current() ? Engine::Current()->clock().time() : 0;
}
float Time::deltaTime() {
    return Engine::Current() ? Engine::Current()->clock().deltaTime() : 0;
}
std::uint64_t Time::frameCount() {
    return Engine::Current() ? Engine::Current()->clock().frameCount() : 0;
}
double Time::realtimeSinceStartup() {
    return Engine::Current() ? Engine::Current()->clock().realtimeSinceStartup() : 0;
}

}  // namespace engine
