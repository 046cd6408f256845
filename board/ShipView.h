#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Vector.h"
#include "rules/Enums.h"

namespace engine {
class SpriteRenderer;
}

// The ship of a move over water: grows and fades in at the start of its route, sails, shrinks and fades
// out at the end, reports its arrival and then destroys itself.
class ShipView : public engine::Component {
  public:
    using OnShipAnimationEndedHandler = std::function<void(ShipView*)>;
    static constexpr float ShipAnimationDuration = 1.2f;
    static constexpr float shipFadeAnimaitonDuration = 0.4f;
    static constexpr const char* shipTemplatePath = "Troops/Ship";

    std::vector<engine::SpriteRenderer*> sprites;

    static ShipView* AnimateShipBetweenPositions(::PlayerColor ownerColor, int playerId,
                                                 engine::Vector3 start, engine::Vector3 end,
                                                 OnShipAnimationEndedHandler onEnded);
    // A new voyage replaces the one under way, which then reports nothing.
    void MakeAnimationBetweenPosition(engine::Vector3 start, engine::Vector3 end, float animationDuration);
    void setOwnerColor(::PlayerColor color) { ownerColor = color; }
    void OnAnimationCompleted();

    ::PlayerColor PlayerColor() const { return ownerColor; }
    int PlayerId() const { return ownerPlayerId; }
    engine::Vector3 StartPosition() const { return startPosition; }
    engine::Vector3 TargetPosition() const { return targetPosition; }

    engine::Event<ShipView*> OnShipAnimationEnded;

  private:
    engine::Routine voyage(engine::Vector3 start, engine::Vector3 end, float duration);
    void setAlpha(float alpha);

    ::PlayerColor ownerColor = ::PlayerColor::NoColor;
    int ownerPlayerId = -1;
    engine::Vector3 startPosition{0, 0, 0};
    engine::Vector3 targetPosition{0, 0, 0};
    engine::RoutineHandle voyageRoutine;
};
