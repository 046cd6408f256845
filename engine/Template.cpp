/*
 * Keeps templates in a map by path, where registering a path again replaces its template. Load
 * searches the current engine's map and gives the same warning whether the engine or the path is
 * missing.
 */
#include "engine/Template.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

void Templates::Register(std::string path, Template::Factory factory) {
    templates_.insert_or_assign(path, Template(path, std::move(factory)));
}

const Template* Templates::Find(std::string_view path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : &it->second;
}

const Template* Templates::Load(std::string_view path) {
    Engine* engine = Engine::Current();
    const Template* found = engine ? engine->templates().Find(path) : nullptr;
    if (found == nullptr) Log::Warning("Template not found: " + std::string(path));
    return found;
}

}  // namespace engine
