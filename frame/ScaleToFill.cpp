/*
 * Sets an element's uniform scale so that it covers a parent rectangle, taken from the nearest
 * canvas in one component and from a given rectangle in the other. Both fill once at start and
 * again after the end of the frame, then set the flag behind InitialFillIsDone, which the scene
 * loader polls before it uncovers the menu. Later changes arrive through events, and OnDestroy
 * ends those subscriptions.
 */
#include "frame/ScaleToFill.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "frame/MainCanvasManager.h"
#include "frame/SafeAreaResizer.h"

void ScaleRectToFill(engine::ui::RectTransform* element, engine::Vector2 parentSize) {
    if (element == nullptr) return;
    const engine::Rect own = element->rect();
    const float s = CanvasMath::FillScale(parentSize, {own.width, own.height});
    if (s <= 0) return;
    // The scale is replaced, not multiplied, so repeated refreshes do not add up.
    element->transform().SetLocalScale({s, s, s});
}

void ScaleToFillParentCanvas::Start() {
    StartRoutine(startUp());
}

engine::Routine ScaleToFillParentCanvas::startUp() {
    rectTransfrom = GetComponent<engine::ui::RectTransform>();
    parentCanvas = gameObject()->GetComponentInParent<engine::ui::Canvas>();
    if (parentCanvas) mainCanvasManager = parentCanvas->GetComponent<MainCanvasManager>();
    // Subscribed under this as the key, so that OnDestroy can remove the handler before its
    // captured pointer goes stale.
    if (mainCanvasManager)
        mainCanvasManager->OnMainCanvasReferenceResolutionChanged.Subscribe(
            [this](MainCanvasManager* sender) { refreshScale(sender->ReferenceResolution()); }, this);
    refreshScale();
    co_await engine::EndOfFrame();
    // The second pass picks up sizes that changed during the first frame, so the done flag waits
    // for it.
    refreshScale();
    initialiFillIsDone = true;
}

void ScaleToFillParentCanvas::refreshScale() {
    if (parentCanvas == nullptr) return;
    refreshScale(parentCanvas->size());
}

void ScaleToFillParentCanvas::refreshScale(engine::Vector2 parentSize) {
    ScaleRectToFill(rectTransfrom, parentSize);
}

void ScaleToFillParentCanvas::OnDestroy() {
    if (mainCanvasManager) mainCanvasManager->OnMainCanvasReferenceResolutionChanged.UnsubscribeAll(this);
}

void ScaleToFillRectTransform::Start() {
    StartRoutine(startUp());
}

engine::Routine ScaleToFillRectTransform::startUp() {
    if (mainCanvasManager)
        mainCanvasManager->OnMainCanvasReferenceResolutionChanged.Subscribe(
            [this](MainCanvasManager* sender) {
                ScaleRectToFill(thisRectTransform, sender->ReferenceResolution());
            },
            this);
    // The resizer raises this after it has set its panel's size, so a refresh against that panel
    // reads the new size.
    if (safeAreaResizer) safeAreaResizer->OnSafeAreaResize.Subscribe([this] { OnSafeAreaResized(); }, this);
    refreshScale();
    co_await engine::EndOfFrame();
    refreshScale();
    initialiFillIsDone = true;
}

void ScaleToFillRectTransform::refreshScale() {
    if (rectTransformToFitIn == nullptr) return;
    const engine::Rect r = rectTransformToFitIn->rect();
    ScaleRectToFill(thisRectTransform, {r.width, r.height});
}

void ScaleToFillRectTransform::OnDestroy() {
    if (mainCanvasManager) mainCanvasManager->OnMainCanvasReferenceResolutionChanged.UnsubscribeAll(this);
    if (safeAreaResizer) safeAreaResizer->OnSafeAreaResize.UnsubscribeAll(this);
}
