#pragma once

#include <memory>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Routine.h"

class Continent;

namespace engine {
class SpriteRenderer;
class Sprite;
}  // namespace engine

// The fade shared by every glow and selection sprite, and the bake of a glow from its region's outline.
class Glow : public engine::Component {
  public:
    static constexpr float fadeDuration = 0.5f;
    static constexpr int bakeSize = 512;
    static constexpr float bakePixelsPerUnit = 50;

    engine::SpriteRenderer* renderer = nullptr;

    // A routine for the requester to run: fades the sprite in to the colour, or out from its own colour.
    static engine::Routine FadeSpriteToColor(engine::SpriteRenderer* sprite, bool visible,
                                             engine::Color color, engine::Component* requester, float delay);
    // Bakes the glow from the polygon collider on this object or a parent: brightest along the inside of
    // the outline, nothing one unit in. Shown by this object's sprite; null without a collider.
    std::shared_ptr<engine::Sprite> generateGlowTexture();

  protected:
    void Start() override;
};

// The shade over the whole board while a choice is open.
class SelectionShade : public engine::Component {
  public:
    static constexpr float fadeDuration = 0.4f;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::Color fadeInColor = engine::Color(0, 0, 0, 0.137f);
    engine::Color fadeOutColor = engine::Color(0, 0, 0, 0);
    void FadeIn();
    void FadeOut();

  protected:
    void Start() override;
};

// The view beside a continent model: owns the continent's glow.
class ContinentView : public engine::Component {
  public:
    static constexpr float glowDelay = 0.15f;
    engine::SpriteRenderer* glow = nullptr;
    Continent* continentModel = nullptr;
    Continent* ContinentModel() const { return continentModel; }
    void SetGlow(bool visible, engine::Color color);

  protected:
    void Awake() override;
};
