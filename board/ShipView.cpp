/*
 * Spawns a ship from a template, tints its sails and runs one voyage as a routine that starts
 * overlapping scale, alpha and move tweens. The end of the move tween closes the voyage:
 * subscribers are told first, then the object is destroyed.
 */
#include "board/ShipView.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Tweener.h"
#include "rules/GlobalConsts.h"

// Returns null when the template can't be instantiated or has no ShipView on it; onEnded is then
// never subscribed, so a caller must not wait for it.
ShipView* ShipView::AnimateShipBetweenPositions(::PlayerColor ownerColor, int playerId, engine::Vector3 start,
                                                engine::Vector3 end, OnShipAnimationEndedHandler onEnded) {
    engine::GameObject* object = engine::Instantiate(shipTemplatePath);
    ShipView* ship = object != nullptr ? object->GetComponent<ShipView>() : nullptr;
    if (ship == nullptr) return nullptr;
    if (onEnded) ship->OnShipAnimationEnded.Subscribe(onEnded);
    ship->ownerColor = ownerColor;
    ship->ownerPlayerId = playerId;
    // The sails carry the owner's colour.
    for (engine::SpriteRenderer* sprite : ship->sprites)
        if (sprite != nullptr && sprite->gameObject()->name() == "Sail")
            sprite->color = GlobalConsts::GetColorFromPlayerColor(ownerColor).WithAlpha(sprite->color.a);
    ship->MakeAnimationBetweenPosition(start, end, ShipAnimationDuration);
    return ship;
}

// On an inactive component the positions are stored and the old voyage stops, but no new one
// starts.
void ShipView::MakeAnimationBetweenPosition(engine::Vector3 start, engine::Vector3 end,
                                            float animationDuration) {
    startPosition = start;
    targetPosition = end;
    if (voyageRoutine.IsRunning()) StopRoutine(voyageRoutine);
    if (isActiveAndEnabled()) voyageRoutine = StartRoutine(voyage(start, end, animationDuration));
}

void ShipView::setAlpha(float alpha) {
    for (engine::SpriteRenderer* sprite : sprites)
        if (sprite != nullptr) sprite->color = sprite->color.WithAlpha(alpha);
}

// With d = 1.2 and a fade of 0.4, the ship appears from 0 to 0.4, vanishes from 0.8 to 1.2 and
// moves linearly throughout. A d below 0.4 clamps the late delay to 0.
engine::Routine ShipView::voyage(engine::Vector3 start, engine::Vector3 end, float d) {
    engine::Tweener* tweens = engine::Tweens();
    if (tweens == nullptr) co_return;
    tweens->StopAll(gameObject());
    co_await engine::EndOfFrame();
    // Fetched again because the tweener may have gone while the routine waited for the end of the
    // frame.
    tweens = engine::Tweens();
    if (tweens == nullptr) co_return;
    // A negative x scale mirrors the ship when it sails left.
    const engine::Vector3 full{end.x < start.x ? -1.0f : 1.0f, 1, 1};
    const engine::Vector3 vanished{0, 0, 1};
    transform().SetPosition(start);
    engine::Vector3 scale = transform().localScale();
    if (!(scale.x == 0 && scale.y == 0 && scale.z == 1)) {
        scale.x *= full.x < 0 ? -1.0f : 1.0f;
        transform().SetLocalScale(scale);
    }
    const float lateDelay = std::max(0.0f, d - shipFadeAnimaitonDuration);
    // The tween callbacks hold this reference and test it, since the ship may be destroyed before
    // they run.
    engine::Ref<ShipView> self(this);
    // Fading in starts from the first sprite's present alpha, so a half-faded ship doesn't jump.
    float alphaNow = sprites.empty() || sprites.front() == nullptr ? 0 : sprites.front()->color.a;
    tweens->ScaleTo(gameObject(), full, shipFadeAnimaitonDuration);
    engine::TweenOptions linear;
    linear.ease = engine::Ease::Linear;
    tweens->ValueFloat(
        gameObject(), alphaNow, 1, shipFadeAnimaitonDuration,
        [self](float a) {
            if (self) self->setAlpha(a);
        },
        {}, linear);
    engine::TweenOptions late = linear;
    late.delay = lateDelay;
    tweens->ScaleTo(gameObject(), vanished, shipFadeAnimaitonDuration, late);
    tweens->ValueFloat(
        gameObject(), 1, 0, shipFadeAnimaitonDuration,
        [self](float a) {
            if (self) self->setAlpha(a);
        },
        {}, late);
    tweens->MoveToLocal(gameObject(), end, d, linear, [self] {
        if (self) self->OnAnimationCompleted();
    });
}

void ShipView::OnAnimationCompleted() {
    // Raised before Destroy so that handlers still receive a live ship.
    OnShipAnimationEnded.Raise(this);
    engine::Destroy(gameObject());
}
