/*
 * Slides a panel between a place flush with its screen edge and one a full panel size beyond it.
 * Start measures the panel and marks it shown; later calls either jump to one of the two stored
 * positions or run a tween routine towards it. The shown flag changes when a slide begins, while
 * the animating flag stays set until the awaited move ends.
 */
#include "frame/ui/EdgePinedPanel.h"

#include "engine/Engine.h"
#include "engine/Tweener.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frame/ui/TweenUI.h"

using engine::Vector2;

void EdgePinedPanel::Start() {
    panelRectTransform = GetComponent<engine::ui::RectTransform>();
    recalculatePinedPositions();
    SetIsVisbile(true);
}

void EdgePinedPanel::recalculatePinedPositions() {
    // Without a rect transform both positions keep their earlier values, (0, 0) at first.
    if (!panelRectTransform) return;
    const Vector2 a = panelRectTransform->anchoredPosition();
    const Vector2 size = panelRectTransform->size();
    switch (pinedEdge) {
        case PinedEdge::Up:
            visiblePosition = {a.x, 0};
            // A panel 200 high pinned to the top shows at y = 0 and hides at y = 200; x stays
            // where the scene put it.
            hiddenPosition = {a.x, size.y};
            break;
        case PinedEdge::Bottom:
            visiblePosition = {a.x, 0};
            hiddenPosition = {a.x, -size.y};
            break;
        case PinedEdge::Left:
            visiblePosition = {0, a.y};
            hiddenPosition = {-size.x, a.y};
            break;
        case PinedEdge::Right:
            visiblePosition = {0, a.y};
            hiddenPosition = {size.x, a.y};
            break;
        default:
            // A stored value outside the edges leaves the positions as they stood.
            break;
    }
}

void EdgePinedPanel::setPanelPosition(bool visible) {
    // A move tween still running could overwrite the position set below, so it is stopped first.
    if (engine::Engine* engine = engine::Engine::Current())
        engine->tweens().Stop(gameObject(), engine::TweenKind::Move);
    SetIsVisbile(visible);
    if (panelRectTransform)
        panelRectTransform->SetAnchoredPosition(visible ? visiblePosition : hiddenPosition);
}

void EdgePinedPanel::startPanelVisibleAnimation(bool show) {
    SetIsVisbile(show);
    StartRoutine(
        makePanelVisibleAnimationToAnchoredPosition(show ? visiblePosition : hiddenPosition, SlideDuration));
    // The fade is a second routine beside the slide with the same duration; the shade ends at
    // about 0.3 alpha or at 0.
    if (screenShade) {
        StartRoutine(TweenUI::FadeImageToAlpha(screenShade, show ? ShadeAlpha : 0.0f, SlideDuration,
                                               engine::Ease::Linear));
    }
}

void EdgePinedPanel::startPanelVisibleAnimationToAnchoredPosition(Vector2 targetPosition,
                                                                  float animationDuration) {
    StartRoutine(makePanelVisibleAnimationToAnchoredPosition(targetPosition, animationDuration));
}

engine::Routine EdgePinedPanel::makePanelVisibleAnimationToAnchoredPosition(Vector2 targetPosition,
                                                                            float animationDuration) {
    animating_ = true;
    co_await StartRoutine(TweenUI::MoveRectTransformToAnchoredPosition(
        panelRectTransform, targetPosition, animationDuration, this, engine::Ease::InOutCubic));
    animating_ = false;
}
