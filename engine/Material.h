#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Color.h"
#include "engine/Vector.h"

namespace engine {

class Material;
class RenderContext;
class Texture;

// A way of drawing a sprite, registered by name ("Sprites/Custom/SpriteMask"). A sprite renderer whose
// material has a shader draws through it instead of the plain textured quad.
class Shader {
  public:
    explicit Shader(std::string name) : name_(std::move(name)) {}
    virtual ~Shader() = default;
    const std::string& name() const { return name_; }

    // The sprite's quad in window pixels (bottom-left, bottom-right, top-right, top-left) and its uv range.
    virtual void DrawSprite(RenderContext& context, const Material& material, const Vector2 corners[4],
                            Color color, Texture* texture, Vector2 uvMin, Vector2 uvMax) = 0;

    // Replaces a shader of the same name.
    static void Register(std::shared_ptr<Shader> shader);
    // Null, with a warning, for an unknown name.
    static std::shared_ptr<Shader> Find(std::string_view name);

  private:
    std::string name_;
};

// A shader and its integer parameters.
class Material {
  public:
    explicit Material(std::shared_ptr<Shader> shader) : shader(std::move(shader)) {}

    std::shared_ptr<Shader> shader;
    void SetInt(const std::string& name, int value) { ints_[name] = value; }
    int GetInt(const std::string& name) const {
        const auto found = ints_.find(name);
        return found == ints_.end() ? 0 : found->second;
    }
    bool HasProperty(const std::string& name) const { return ints_.count(name) != 0; }

  private:
    std::map<std::string, int> ints_;
};

}  // namespace engine
