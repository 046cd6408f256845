/*
 * Keeps a list of live particles, moves them on each step, adds new ones and draws them as quads.
 * Update passes the frame time to Simulate, which ages, moves and removes particles before it
 * calls Emit for the new ones; Draw only reads the list. The random draws come from the emitter's
 * own generator, so the same seed and the same sequence of calls give the same particles.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/RenderContext.h"
#include "engine/Time.h"

namespace engine {

float ParticleSystem::Random01() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_);
}

// Restarts the clock and the carried fraction but keeps the particles already flying; the burst
// adds to them, up to maxParticles.
void ParticleSystem::Play() {
    playing_ = true;
    playTime_ = 0;
    emitCarry_ = 0;
    if (burstCount > 0) Emit(burstCount);
}

// Without clear the live particles fly on to the end of their lifetime, since Simulate moves them
// before it looks at playing_.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

Vector3 ParticleSystem::SpawnPoint() {
    Vector2 local{0, 0};
    if (shape == Shape::Circle) {
        const float angle = Random01() * 2 * std::numbers::pi_v<float>;
        // The square root spreads the points evenly over the area. The inner half of the radius
        // holds a quarter of the disc, and sqrt(0.25) = 0.5 sends a quarter of the draws there.
        const float r = radius * std::sqrt(Random01());
        local = {r * std::cos(angle), r * std::sin(angle)};
    } else if (shape == Shape::Mesh && shapeMesh && shapeMesh->Valid() && !shapeMesh->triangles.empty()) {
        // A triangle chosen by area, then a uniform point inside it.
        const auto& m = *shapeMesh;
        // Holds running totals, not single areas: triangles of area 1 and 3 give {1, 4}. A pick of
        // 2.5 then finds index 1, so the second triangle is chosen three times as often.
        std::vector<float> areas;
        float total = 0;
        for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
            const Vector2 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
                          c = m.vertices[m.triangles[t + 2]];
            total += std::fabs(Vector2::Cross(b - a, c - a)) / 2;
            areas.push_back(total);
        }
        // With no area at all, the point stays at the object's origin.
        if (total > 0) {
            const float pick = Random01() * total;
            const std::size_t t =
                static_cast<std::size_t>(std::lower_bound(areas.begin(), areas.end(), pick) - areas.begin());
            // The min keeps the index inside the list; times 3 leads to the triangle's first
            // corner.
            const std::size_t i = std::min(t, areas.size() - 1) * 3;
            const Vector2 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]],
                          c = m.vertices[m.triangles[i + 2]];
            float u = Random01(), v = Random01();
            // Points of the parallelogram beyond the triangle are mirrored back into it: u 0.8, v
            // 0.6 becomes 0.2, 0.4.
            if (u + v > 1) {
                u = 1 - u;
                v = 1 - v;
            }
            local = a + (b - a) * u + (c - a) * v;
        }
    }
    return transform().TransformPoint(local);
}

// Stops at maxParticles; births beyond it are dropped, not put off. The flight direction is drawn
// apart from the spawn point, so particles of a circle do not all fly outwards.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        const float angle = Random01() * 2 * std::numbers::pi_v<float>;
        particles_.push_back({SpawnPoint(), Vector2(std::cos(angle), std::sin(angle)) * startSpeed, 0,
                              startLifetime, startSize, startColor});
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so gravity already counts in this step: from rest,
        // with -10 and dt 0.1, the velocity is -1 and the move -0.1.
        p.velocity += gravity * dt;
        p.position += Vector3(p.velocity * dt);
    }
    // Removal comes before the births, so the dead make room under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    playTime_ += dt;
    // The fraction of a birth is carried over, so the rate holds at any frame time: 10 per second
    // with dt 0.25 gives 2.5, so 2 births with 0.5 kept, and 3 in the next step.
    emitCarry_ += rateOverTime * rateOverTimeMultiplier * dt;
    const int births = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(births);
    Emit(births);
    // Tested after the births, so the step that reaches the duration still emits.
    if (!loop && playTime_ >= duration) playing_ = false;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

// Starts from the emitter's own position, so that point is always included. Each particle is
// padded by its full size on every side, twice the half width Draw uses.
Rect ParticleSystem::WorldBounds() const {
    const Vector3 centre = transform().position();
    Rect bounds(centre.x, centre.y, 0, 0);
    for (const Particle& p : particles_) {
        const float x0 = std::min(bounds.x, p.position.x - p.size),
                    y0 = std::min(bounds.y, p.position.y - p.size);
        const float x1 = std::max(bounds.xMax(), p.position.x + p.size),
                    y1 = std::max(bounds.yMax(), p.position.y + p.size);
        bounds = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // A point still counts as inside a view, so an idle emitter is visible where it stands.
    bounds.width = std::max(bounds.width, 1e-3f);
    bounds.height = std::max(bounds.height, 1e-3f);
    return bounds;
}

bool ParticleSystem::Draw(RenderContext& context) {
    if (particles_.empty()) return false;
    Texture* texture = sprite ? sprite->texture.get() : nullptr;
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    if (texture != nullptr) {
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        // Turns the sprite's texel rectangle into fractions of the texture: x 64 in a width of 256
        // is 0.25.
        uvMin = {sprite->rect.x / w, sprite->rect.y / h};
        uvMax = {sprite->rect.xMax() / w, sprite->rect.yMax() / h};
    }
    // The size is the width; a sprite keeps its own proportions (a wave is wider than it is tall).
    const float aspect = sprite && sprite->rect.width > 0 ? sprite->rect.height / sprite->rect.width : 1;
    for (const Particle& p : particles_) {
        Color c = p.color * color;
        // Alpha falls linearly with age: at a quarter of the lifetime, 0.75 of it is left. The
        // test avoids a division by zero.
        if (fadeOut && p.lifetime > 0) c.a *= 1 - p.age / p.lifetime;
        const float w = p.size / 2, h = w * aspect;
        const Vector2 corners[4] = {context.WorldToPixel(p.position + Vector3(-w, -h, 0)),
                                    context.WorldToPixel(p.position + Vector3(w, -h, 0)),
                                    context.WorldToPixel(p.position + Vector3(w, h, 0)),
                                    context.WorldToPixel(p.position + Vector3(-w, h, 0))};
        context.DrawQuad(corners, c, texture, uvMin, uvMax);
    }
    const Rect b = WorldBounds();
    // Pixel y grows downwards, so the top left corner comes from yMax.
    const Vector2 lo = context.WorldToPixel({b.x, b.yMax(), 0}),
                  hi = context.WorldToPixel({b.xMax(), b.y, 0});
    context.Record({gameObject()->name(), "particles", Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y), color,
                    sortingLayerName, sortingOrder, std::to_string(particles_.size()) + " particles"});
    return true;
}

}  // namespace engine
