#pragma once

#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector.h"
#include "rules/Enums.h"

namespace engine {
class SpriteRenderer;
}

// One small arrow of a chain that shows where a selected army may go: it flies along a gently bent path
// with its shadow on the straight line below, ramping in and out, over and over.
class MoveArrow : public engine::Component {
  public:
    static constexpr const char* templatePath = "Troops/Move Arrow";
    static constexpr float percentScale = 1.0f;
    static constexpr float startScalePercentDefault = 0.25f;
    static constexpr float endScalePercentDefault = 0.75f;
    static constexpr float startScaleMaxLenght = 1.25f;
    static constexpr float endScaleMaxLenght = 1.25f;
    static constexpr float minScale = 0.25f;
    static constexpr float maxScale = 1.0f;
    static constexpr float startAlphaPercentDefault = 0.2f;
    static constexpr float endAlphaPercentDefault = 0.75f;
    static constexpr float startAlphaMaxLenght = 1.0f;
    static constexpr float endAlphaMaxLenght = 1.25f;
    static constexpr float minAlpha = 0;
    static constexpr float maxAlpha = 1;
    static constexpr float maxShadowAlpha = 0.15f;
    static constexpr float fadeSpeed = 2.0f;
    static constexpr float arrowSpacing = 0.45f;

    engine::SpriteRenderer* arrowIcon = nullptr;
    engine::SpriteRenderer* shadowIcon = nullptr;

    static std::vector<MoveArrow*> CreateMoveArrows(engine::Vector3 startPosition,
                                                    engine::Vector3 targetPosition, float speed,
                                                    ::PlayerColor playerColor);
    static void StopAnimations(const std::vector<MoveArrow*>& moveArrows);
    // The bent path from start to target: start, bend point, target.
    static std::array<engine::Vector3, 3> BentPath(engine::Vector3 start, engine::Vector3 target);
    static float getValueForPercent(float percentofMove, float startPercent, float endPercent, float minValue,
                                    float maxValue);

    void StopAnimation();
    void ShowMoveArrowAnimation(const std::array<engine::Vector3, 3>& path, float speed,
                                float startPercentOfMove);
    void ShowMoveArrowAnimation(engine::Vector3 startPosition, engine::Vector3 targetPosition, float speed,
                                float startPercentOfMove);

    ::PlayerColor PlayerColor() const { return playerColor; }
    void PlayerColor(::PlayerColor color);
    float PercentOfMove() const { return percentOfMove; }
    bool animationRunning = false;
    float alphaScale = 0;
    float pathLenght = 0;
    float percentPerSecond = 0;
    float startScalePercent = startScalePercentDefault, endScalePercent = endScalePercentDefault;
    float startAlphaPercent = startAlphaPercentDefault, endAlphaPercent = endAlphaPercentDefault;
    // Advances by dt and redraws; the per-frame update calls it with the frame time.
    void Step(float dt);

  protected:
    void Update() override;

  private:
    void updateView();
    engine::Routine destroyWhenFaded();

    ::PlayerColor playerColor = ::PlayerColor::NoColor;
    std::vector<engine::Vector3> path;
    engine::Vector3 startToTargetDeltaPosition{0, 0, 0};
    float percentOfMove = 0;
    bool stopping = false;
};
