/*
 * Owns a scene's root objects and lends them out as raw pointers.
 */
#include "engine/Scene.h"

#include "engine/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

// Defaulted here, where GameObject is complete, as deleting the roots requires.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& root : roots_) out.push_back(root.get());
    return out;
}

}  // namespace engine
