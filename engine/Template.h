#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/Vector.h"

namespace engine {

class GameObject;

// A registered factory that builds an object tree by path ("Troops/Troops"). The engine runs it with
// creation callbacks held back, so fields set by the factory are in place when Awake runs.
class Template {
  public:
    using Factory = std::function<GameObject*()>;
    Template(std::string path, Factory factory) : path_(std::move(path)), factory_(std::move(factory)) {}

    const std::string& path() const { return path_; }
    const Factory& factory() const { return factory_; }

  private:
    std::string path_;
    Factory factory_;
};

// The templates of the running engine, by path.
class Templates {
  public:
    void Register(std::string path, Template::Factory factory);
    const Template* Find(std::string_view path) const;

    // The template at path in the current engine, or null with a warning.
    static const Template* Load(std::string_view path);

  private:
    std::map<std::string, Template, std::less<>> templates_;
};

// Builds the template: under parent (keeping the template's local placement) or as a root of the
// active scene; Awake and OnEnable of its components run before this returns. Null for a null template.
GameObject* Instantiate(const Template* source, GameObject* parent = nullptr);
// The same, placed at a world position.
GameObject* Instantiate(const Template* source, Vector3 position, GameObject* parent = nullptr);
// Loads and instantiates by path.
GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);

}  // namespace engine
