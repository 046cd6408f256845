#pragma once

#include <array>
#include <memory>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/SpriteRenderer.h"

// Clips the masked sprites below it to the shape of its own sprite (the convex hull of the picture's
// opaque pixels; the whole rectangle of a sprite without a picture). Each live mask holds one of 255
// reference values; its shader marks its shape with the value in the frame's stencil, and a masked
// sprite with that value draws only inside marked shapes. Masks are drawn before what they clip (their
// sorting order is lower), as a stencil buffer requires.
class TarqSpriteMask : public engine::Component {
  public:
    static constexpr int maxStencilReferenceNumber = 255;
    static constexpr const char* StencileReferenceValueShaderParamName = "_StencilRefValue";
    static constexpr const char* ShaderName = "Sprites/Custom/SpriteMask";
    // Slot i holds i + 1 while a mask uses the value i + 1, 0 when free; shared by every scene of the run.
    static inline std::array<int, maxStencilReferenceNumber> usedStencilReferencesValues{};

    int StencilReferenceValue() const { return stencilReferenceValue_; }
    void StencilReferenceValue(int value);

    engine::SpriteRenderer* spriteRenderer = nullptr;
    std::shared_ptr<engine::Shader> shader;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    int stencilReferenceValue_ = 0;
};

// A sprite drawn only where the mask with its reference value marked the stencil.
class TarqSpriteMasked : public engine::Component {
  public:
    static constexpr const char* ShaderName = "Sprites/Custom/SpriteMasked";

    // Stores the value in the material when it differs and the object has a renderer.
    void SetStencilReferenceValue(int newStencilReference);
    int stencilReferenceValue = 0;

    engine::SpriteRenderer* spriteRenderer = nullptr;
    std::shared_ptr<engine::Shader> shader;

  protected:
    void Awake() override;
    void Start() override;
};

// Registers the two shaders (once; the masks do it themselves).
void RegisterSpriteMaskShaders();
