#pragma once

#include <vector>

#include "board/PlayerElementOnBoardView.h"
#include "engine/Color.h"

namespace engine {
class Animator;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

// The waving flag of a city, in its owner's colour.
class CityFlag : public engine::Component {
  public:
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::Animator* animator = nullptr;
    ::PlayerColor PlayerColor() const { return playerColor; }
    void PlayerColor(::PlayerColor color);

  protected:
    void Awake() override;

  private:
    ::PlayerColor playerColor = ::PlayerColor::NoColor;
};

// A row of flag sprites; part of the set, though nothing calls it.
class CityFlags : public engine::Component {
  public:
    std::vector<engine::SpriteRenderer*> flags;
    void Setup(engine::Color color, int amount);
};

// A player's cities in a region: castle, count label, flag and the city-power icon.
class CityView : public PlayerElementOnBoardView {
  public:
    std::vector<engine::ParticleSystem*> cityBuildParticleSystems;
    CityFlag* flag = nullptr;
    engine::SpriteRenderer* mountainCityIcon = nullptr;
    bool animationRunning = false;

    void SetOwnerPlayerColor(::PlayerColor playerColor) override;
    void SetAmount(int numberOfCities, int cityPowerOfPlayer);
    bool MountainCityIconIsVisible() const;
    void MountainCityIconIsVisible(bool visible);
    // Full size at once, unless the build animation runs.
    void SetAsVsible();
    void ShowBuildCityAnimation();

  protected:
    void Start() override;

  private:
    void setMountainCityIcon(int n);
    engine::Routine buildCityAnimation();
};

// One chest for each coin lying in a region; bursts when the coins are taken.
class CoinsChest : public engine::Component {
  public:
    engine::ParticleSystem* coinsParticleSystems = nullptr;
    engine::SpriteRenderer* chestSpriteRenderer = nullptr;
    bool animationRunning = false;

    void SetVisible(bool visible);
    void ShowCoinsExplosionAnimation();

  private:
    engine::Routine coinsExplosionAnimation();
};

// The extra victory-point marker of a mountain-token region, tinted in the owner's colours.
class AdditionalRegionPointView : public engine::Component {
  public:
    static constexpr float durationTime = 0.5f;
    engine::SpriteRenderer* back = nullptr;
    engine::SpriteRenderer* number = nullptr;
    engine::Color defaultColor = engine::Color::White();

    void SetColor(engine::Color backColor, engine::Color numberColor);
    void ResetColor();

  protected:
    void Awake() override;
};
