/*
 * Runs the chain of arrows between two board points. CreateMoveArrows bends the path once and
 * spreads arrows evenly along it; each then advances its own share of the path in Step, wraps at
 * the end, and redraws position, scale and alpha from that share. A separate alphaScale fades the
 * whole arrow in and out on top of the ramps. StopAnimations only starts the fade-out: the arrows
 * keep flying until invisible and then destroy themselves, so the returned pointers must not be
 * used after that.
 */
#include "board/MoveArrow.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Tweener.h"
#include "rules/GlobalConsts.h"

// The middle point is pushed sideways by 5% of the length, but at least 0.27, which holds for
// lengths under 5.4. From (0, 0) to (10, 0) it lands at (5, 0.5). Equal ends leave the normal
// zero, so no division happens and the points coincide.
std::array<engine::Vector3, 3> MoveArrow::BentPath(engine::Vector3 s, engine::Vector3 t) {
    const float dx = t.x - s.x, dy = t.y - s.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    engine::Vector3 n{0, 0, 0};
    if (length > 0) n = {dy / length, -dx / length, 0};
    const float bulge = std::max(0.05f * length, 0.27f);
    // Flipping the sign with the direction makes the path bulge towards positive y whether the
    // arrow flies left or right.
    const engine::Vector3 offset = dx >= 0 ? n * -bulge : n * bulge;
    return {s, (s + t) / 2 + offset, t};
}

std::vector<MoveArrow*> MoveArrow::CreateMoveArrows(engine::Vector3 start, engine::Vector3 target,
                                                    float speed, ::PlayerColor color) {
    const auto bent = BentPath(start, target);
    const float length = engine::Spline::PathLength({bent.begin(), bent.end()});
    // A path of 4.6 gives 10 arrows, starting at shares 0, 0.1 and so on to 0.9; one shorter than
    // the spacing gives none.
    const int count = static_cast<int>(std::floor(length / arrowSpacing));
    std::vector<MoveArrow*> arrows;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* object = engine::Instantiate(engine::Templates::Load(templatePath), start);
        MoveArrow* arrow = object != nullptr ? object->GetComponent<MoveArrow>() : nullptr;
        if (arrow == nullptr) continue;
        arrow->PlayerColor(color);
        arrow->ShowMoveArrowAnimation(bent, speed, static_cast<float>(i) / static_cast<float>(count));
        arrows.push_back(arrow);
    }
    return arrows;
}

void MoveArrow::StopAnimations(const std::vector<MoveArrow*>& moveArrows) {
    for (MoveArrow* arrow : moveArrows)
        if (arrow != nullptr) arrow->StopAnimation();
}

// A trapezoid over the path: up from minValue, level between the two shares, down again. With 0.2,
// 0.75 and values 0 to 1, both p = 0.1 and p = 0.875 give 0.5.
float MoveArrow::getValueForPercent(float p, float startPercent, float endPercent, float minValue,
                                    float maxValue) {
    if (p > endPercent) return maxValue - (p - endPercent) / (1 - endPercent) * (maxValue - minValue);
    if (p < startPercent) return p / startPercent * (maxValue - minValue) + minValue;
    return maxValue;
}

void MoveArrow::PlayerColor(::PlayerColor color) {
    playerColor = color;
    if (arrowIcon != nullptr)
        arrowIcon->color = GlobalConsts::GetColorFromPlayerColor(color).WithAlpha(arrowIcon->color.a);
}

void MoveArrow::ShowMoveArrowAnimation(engine::Vector3 startPosition, engine::Vector3 targetPosition,
                                       float speed, float startPercentOfMove) {
    ShowMoveArrowAnimation(BentPath(startPosition, targetPosition), speed, startPercentOfMove);
}

void MoveArrow::ShowMoveArrowAnimation(const std::array<engine::Vector3, 3>& bent, float speed,
                                       float startPercentOfMove) {
    path.assign(bent.begin(), bent.end());
    const float length = engine::Spline::PathLength(path);
    alphaScale = 0;
    percentOfMove = startPercentOfMove;
    pathLenght = length;
    startToTargetDeltaPosition = path.back() - path.front();
    // Ramps have a fixed length on long paths and a fixed share on short ones. At length 10 the
    // arrow shrinks from 0.875 on; at length 2 the formula gives 0.375, so the default 0.75 wins.
    // At length 0 the division gives infinity and the defaults win too.
    endScalePercent = std::max(1 - endScaleMaxLenght / length, endScalePercentDefault);
    startScalePercent = std::min(startScaleMaxLenght / length, startScalePercentDefault);
    endAlphaPercent = std::max(1 - endAlphaMaxLenght / length, endAlphaPercentDefault);
    startAlphaPercent = std::min(startAlphaMaxLenght / length, startAlphaPercentDefault);
    percentPerSecond = length > 0 ? speed / length : 0;
    updateView();
    animationRunning = true;
}

void MoveArrow::Update() {
    Step(engine::Time::deltaTime());
}

void MoveArrow::Step(float dt) {
    if (path.empty()) return;
    percentOfMove += percentPerSecond * dt;
    // Subtracting keeps the overshoot, so 1.03 continues at 0.03 and the spacing of the chain
    // holds.
    if (percentOfMove > 1) percentOfMove -= 1;
    if (animationRunning)
        alphaScale = std::min(1.0f, alphaScale + fadeSpeed * dt);
    else
        alphaScale = std::max(0.0f, alphaScale - fadeSpeed * dt);
    updateView();
}

void MoveArrow::updateView() {
    if (path.empty()) return;
    const float p = percentOfMove;
    float scale = 1;
    // Scale runs between 0.25 and 1: halfway through either ramp it is 0.625.
    if (p > endScalePercent)
        scale = 1 - 0.75f * (p - endScalePercent) / (1 - endScalePercent);
    else if (p < startScalePercent)
        scale = 0.25f + 0.75f * p / startScalePercent;
    transform().SetLocalScale({scale, scale, scale});
    const float ramp = getValueForPercent(p, startAlphaPercent, endAlphaPercent, minAlpha, maxAlpha);
    if (arrowIcon != nullptr) arrowIcon->color = arrowIcon->color.WithAlpha(ramp * alphaScale);
    if (shadowIcon != nullptr)
        shadowIcon->color = shadowIcon->color.WithAlpha(
            getValueForPercent(p, startAlphaPercent, endAlphaPercent, minAlpha, maxShadowAlpha) * alphaScale);
    const engine::Vector3 next = engine::Spline::PointOnPath(path, p);
    // The heading comes from the step about to be made, so the old position must be read before
    // the new one is set. Without movement the last rotation stays.
    const engine::Vector3 here = transform().position();
    const float sx = next.x - here.x, sy = next.y - here.y;
    if (sx != 0 || sy != 0) transform().SetRotation(std::atan2(sy, sx) * 180.0f / 3.14159265f);
    transform().SetPosition(next);
    if (shadowIcon != nullptr) {
        // Set after the arrow has moved and turned, so that a shadow parented to it still ends up
        // on the straight line.
        shadowIcon->transform().SetPosition(path.front() + startToTargetDeltaPosition * p);
        // The shadow lies flat: it does not turn with the arrow.
        shadowIcon->transform().SetRotation(0);
    }
}

void MoveArrow::StopAnimation() {
    if (stopping) return;
    animationRunning = false;
    stopping = true;
    if (isActiveAndEnabled()) StartRoutine(destroyWhenFaded());
}

// Relies on Step lowering alphaScale each frame; from full strength at 2 per second that takes
// half a second.
engine::Routine MoveArrow::destroyWhenFaded() {
    co_await engine::WaitUntil([this] { return alphaScale <= 0; });
    engine::Destroy(gameObject());
}
