#include "engine/SceneManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

int SceneManager::Register(std::string name, Builder builder) {
    const int existing = BuildIndexOf(name);
    if (existing >= 0) {
        scenes_[static_cast<std::size_t>(existing)].builder = std::move(builder);
        return existing;
    }
    scenes_.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(scenes_.size()) - 1;
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool SceneManager::Queue(int buildIndex, std::shared_ptr<AsyncOperation> operation) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("Scene not in the build: " + std::to_string(buildIndex));
        return false;
    }
    if (!engine_.inFrame() && !operation) {
        Activate(buildIndex);
        return true;
    }
    pending_.push_back({buildIndex, std::move(operation)});
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene not in the build: " + std::string(name));
        return false;
    }
    return Queue(index, nullptr);
}

bool SceneManager::LoadScene(int buildIndex) {
    return Queue(buildIndex, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene not in the build: " + std::string(name));
        return nullptr;
    }
    return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto operation = std::make_shared<AsyncOperation>();
    if (!Queue(buildIndex, operation)) return nullptr;
    return operation;
}

Scene* SceneManager::GetActiveScene() const {
    return engine_.activeScene();
}

void SceneManager::ProcessPendingLoads() {
    // One load per frame, in the order asked. An asynchronous load reads at the end of the first frame
    // that sees it (progress 0.9), the frame of its request when it was asked inside one, and activates
    // at the end of a later frame: a road that asks at the end of a frame has its scene a frame sooner.
    if (pending_.empty()) return;
    Pending& next = pending_.front();
    if (next.operation) {
        if (next.operation->progress_ < 0.9f) {
            next.operation->progress_ = 0.9f;
            return;
        }
        if (!next.operation->allowSceneActivation) return;
    }
    Pending taken = std::move(next);
    pending_.erase(pending_.begin());
    Activate(taken.buildIndex);
    if (taken.operation) {
        taken.operation->progress_ = 1.0f;
        taken.operation->done_ = true;
    }
}

void SceneManager::Activate(int buildIndex) {
    // Copy: a builder may register scenes.
    const Entry entry = scenes_[static_cast<std::size_t>(buildIndex)];
    engine_.BuildScene(buildIndex, entry.name, entry.builder);
}

}  // namespace engine
