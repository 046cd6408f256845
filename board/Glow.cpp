/*
 * Fades glow and shade sprites by colour tweens and bakes a glow texture from a polygon outline.
 * FadeSpriteToColor is a coroutine that does nothing until a component runs it, as
 * ContinentView::SetGlow does with StartRoutine. The bake works in world space: it maps each pixel
 * through this object's transform, tests it against the collider and turns its distance from the
 * nearest edge into alpha.
 */
#include "board/Glow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "board/BoardTween.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PolygonCollider2D.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

namespace {

// Projects p onto the segment and clamps to its ends. For a (0, 0) and b (4, 0), the point (1, 2)
// gives along 1 and distance 2, while (6, 0) gives along 6, clamps to b and also gives 2. A
// segment of zero length is measured from a, which avoids dividing by zero.
float SegmentDistance(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b) {
    const engine::Vector2 ab{b.x - a.x, b.y - a.y};
    const float length = std::sqrt(ab.x * ab.x + ab.y * ab.y);
    engine::Vector2 closest = a;
    if (length > 0) {
        const float along = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length;
        if (along >= length)
            closest = b;
        else if (along > 0)
            closest = {a.x + ab.x / length * along, a.y + ab.y / length * along};
    }
    return std::sqrt((p.x - closest.x) * (p.x - closest.x) + (p.y - closest.y) * (p.y - closest.y));
}

}  // namespace

engine::Routine Glow::FadeSpriteToColor(engine::SpriteRenderer* sprite, bool visible, engine::Color color,
                                        engine::Component* /*requester*/, float delay) {
    if (sprite == nullptr) co_return;
    if (!sprite->enabled() || !sprite->gameObject()->activeSelf()) {
        sprite->gameObject()->SetActive(true);
        sprite->SetEnabled(true);
        // A hidden sprite may still hold the colour of an earlier use; clearing it before the fade
        // keeps that colour from showing.
        sprite->color = engine::Color(0, 0, 0, 0);
    }
    engine::Color target = color;
    if (visible) {
        // From full transparency the sprite takes the target's hue first, so only alpha changes
        // and the fade does not pass through black.
        if (sprite->color.a == 0) sprite->color = target.WithAlpha(0);
    } else {
        target = sprite->color.WithAlpha(0);
    }
    BoardTween::ChangeColor(sprite, target, fadeDuration, delay);
    // The tween runs on its own, so the routine waits out the same span: a delay of 0.15 ends
    // after 0.65 seconds, plus one frame. The sprite stays enabled after a fade out, with zero
    // alpha.
    co_await engine::WaitSeconds(delay + fadeDuration);
    co_await engine::NextFrame();
}

void Glow::Start() {
    if (renderer == nullptr) renderer = GetComponent<engine::SpriteRenderer>();
}

std::shared_ptr<engine::Sprite> Glow::generateGlowTexture() {
    engine::PolygonCollider2D* collider = gameObject()->GetComponentInParent<engine::PolygonCollider2D>();
    if (collider == nullptr) return nullptr;
    // The outline in world space, each path closed.
    std::vector<std::vector<engine::Vector2>> outline;
    for (const auto& path : collider->paths()) {
        std::vector<engine::Vector2> world;
        for (engine::Vector2 p : path) {
            // Path points exclude the collider's offset, so it is added before the transform is
            // applied.
            const engine::Vector3 w =
                collider->transform().TransformPoint({p.x + collider->offset.x, p.y + collider->offset.y, 0});
            world.push_back({w.x, w.y});
        }
        outline.push_back(std::move(world));
    }
    // Starts fully transparent, so pixels outside the collider can be skipped.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(bakeSize) * bakeSize * 4, 0);
    for (int b = 0; b < bakeSize; ++b) {
        for (int a = 0; a < bakeSize; ++a) {
            // Puts the middle of the texture at the object's origin: column 256 maps to 0 and
            // column 0 to -5.12 units. This matches the centred pivot set on the sprite below.
            const engine::Vector3 local{(a - bakeSize / 2) / bakePixelsPerUnit,
                                        (b - bakeSize / 2) / bakePixelsPerUnit, 0};
            const engine::Vector3 w = transform().TransformPoint(local);
            const engine::Vector2 p{w.x, w.y};
            if (!collider->OverlapPoint(p)) continue;
            float d = std::numeric_limits<float>::max();
            for (const auto& path : outline)
                for (std::size_t i = 0; i < path.size(); ++i)
                    d = std::min(d, SegmentDistance(p, path[i], path[(i + 1) % path.size()]));
            // Alpha falls linearly from 0.5 on the outline to 0 at one world unit: a distance of
            // 0.25 gives 0.375.
            const float alpha = d < 1 ? (1 - d) * 0.5f : 0;
            // Rows run down the texture; b counts up from the bottom.
            const std::size_t at = (static_cast<std::size_t>(bakeSize - 1 - b) * bakeSize + a) * 4;
            // White lets the renderer's colour alone decide the tint.
            rgba[at] = rgba[at + 1] = rgba[at + 2] = 255;
            rgba[at + 3] = engine::Color::ToByte(alpha);
        }
    }
    auto sprite = engine::Sprite::FromTexture(engine::Texture::FromPixels(bakeSize, bakeSize, rgba), "glow",
                                              bakePixelsPerUnit);
    if (sprite) sprite->pivot = {0.5f, 0.5f};
    // Start may not have run yet, so the renderer is looked up here as well.
    if (renderer == nullptr) renderer = GetComponent<engine::SpriteRenderer>();
    if (renderer != nullptr) renderer->sprite = sprite;
    return sprite;
}

void SelectionShade::Start() {
    if (spriteRenderer == nullptr) spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void SelectionShade::FadeIn() {
    // Repeats the lookup of Start, so a fade may be asked for before Start has run.
    if (spriteRenderer == nullptr) spriteRenderer = GetComponent<engine::SpriteRenderer>();
    BoardTween::ChangeColor(spriteRenderer, fadeInColor, fadeDuration);
}

void SelectionShade::FadeOut() {
    if (spriteRenderer == nullptr) spriteRenderer = GetComponent<engine::SpriteRenderer>();
    BoardTween::ChangeColor(spriteRenderer, fadeOutColor, fadeDuration);
}

void ContinentView::Awake() {
    // A glow assigned beforehand is kept; otherwise the child named "Glow" supplies it.
    if (glow == nullptr) {
        if (engine::GameObject* child = gameObject()->FindChild("Glow"))
            glow = child->GetComponent<engine::SpriteRenderer>();
    }
}

void ContinentView::SetGlow(bool visible, engine::Color color) {
    if (glow == nullptr) {
        engine::Log::Error("Brak przypisanego obiektu Glow.");
        return;
    }
    StartRoutine(Glow::FadeSpriteToColor(glow, visible, color, this, glowDelay));
}
