#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: its name, build index and root objects in order. The engine also keeps one scene
// for the objects that survive scene changes ("DontDestroyOnLoad", build index -1).
class Scene {
  public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    std::size_t rootCount() const { return roots_.size(); }

  private:
    friend class Engine;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
