#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"

namespace engine {

class Engine;
class Scene;

// The progress of an asynchronous scene load: loads over the next frame, activates at the end of the
// frame after that (once activation is allowed), then reports done.
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

  private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
};

// The scenes of the build, by name and build index (the order of registration), each made by a
// registered function. Loading replaces the loaded scene; the surviving objects stay. A load asked for
// during a frame takes effect at the end of that frame; outside a frame, at once.
class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}

    // Returns the build index of the scene; registering a name again replaces its builder.
    int Register(std::string name, Builder builder);
    int sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }
    int BuildIndexOf(std::string_view name) const;

    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    // Null (and an error line) for an unknown scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    Scene* GetActiveScene() const;

    // Raised after a scene has been built and its objects created.
    Event<Scene*> sceneLoaded;

    // Called by the engine at the end of each frame.
    void ProcessPendingLoads();
    bool HasPendingLoads() const { return !pending_.empty(); }

  private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    struct Pending {
        int buildIndex;
        std::shared_ptr<AsyncOperation> operation;  // null for a load at once
    };
    bool Queue(int buildIndex, std::shared_ptr<AsyncOperation> operation);
    void Activate(int buildIndex);

    Engine& engine_;
    std::vector<Entry> scenes_;
    std::vector<Pending> pending_;
};

}  // namespace engine
