/*
 * Keeps a process-wide table of shaders by name, filled by Register and read by Find under one
 * mutex. The table shares ownership, so replacing an entry does not destroy a shader that is still
 * held elsewhere.
 */
#include "engine/Material.h"

#include <mutex>

#include "engine/Log.h"

namespace engine {

namespace {

std::mutex& ShadersMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Shaders() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    return shaders;
}

}  // namespace

void Shader::Register(std::shared_ptr<Shader> shader) {
    if (!shader) return;
    std::lock_guard<std::mutex> lock(ShadersMutex());
    Shaders().insert_or_assign(shader->name(), shader);
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    {
        std::lock_guard<std::mutex> lock(ShadersMutex());
        const auto found = Shaders().find(name);
        if (found != Shaders().end()) return found->second;
    }
    // Logged after the inner scope ends, so the two mutexes are not held together.
    Log::Warning("Shader not found: " + std::string(name));
    return nullptr;
}

}  // namespace engine
