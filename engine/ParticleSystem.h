#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/Mesh.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace engine {

// A simple emitter: particles born at a rate (and in a burst on Play) from a point, a circle or a
// mesh of the object, flying at a start speed in a random direction under gravity, fading out over
// their lifetime. Drawn as sprites, or as squares of their colour without one. Positions are in world
// space, so moving the emitter leaves its particles behind.
class ParticleSystem : public Renderer {
  public:
    enum class Shape { Point, Circle, Mesh };

    bool playOnAwake = false;
    bool loop = true;
    float duration = 1;
    float rateOverTime = 10;
    float rateOverTimeMultiplier = 1;
    int maxParticles = 100;
    int burstCount = 0;
    float startLifetime = 1;
    float startSpeed = 1;
    float startSize = 0.1f;
    Color startColor = Color::White();
    Vector2 gravity{0, 0};
    bool fadeOut = true;
    Shape shape = Shape::Point;
    float radius = 1;
    std::shared_ptr<Mesh> shapeMesh;
    std::shared_ptr<Sprite> sprite;

    void Play();
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    void SetSeed(std::uint32_t seed) { random_.seed(seed); }
    // Advances the emitter by dt seconds (Update does this with the frame time).
    void Simulate(float dt);

    bool Draw(RenderContext& context) override;
    Rect WorldBounds() const override;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    struct Particle {
        Vector3 position;
        Vector2 velocity;
        float age;
        float lifetime;
        float size;
        Color color;
    };
    Vector3 SpawnPoint();
    float Random01();

    std::vector<Particle> particles_;
    std::mt19937 random_{12345};
    bool playing_ = false;
    float playTime_ = 0;
    float emitCarry_ = 0;
};

}  // namespace engine
