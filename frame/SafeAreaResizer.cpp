/*
 * Sizes the panel when the component starts, when the canvas reports a new reference resolution
 * and when the screen changes between upright and wide. These paths all end in applySafeArea,
 * which converts the safe width from pixels to reference units, centres the panel and then raises
 * OnSafeAreaResize for listeners that fit themselves to it.
 */
#include "frame/SafeAreaResizer.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/RectTransform.h"
#include "frame/MainCanvasManager.h"

float SafeAreaResizer::SafeWidth(float safeAreaWidth, float referenceWidth, int screenWidth) {
    if (screenWidth <= 0) return 0;
    // A safe area of 2400 pixels on a 3000-pixel screen with a reference width of 1920 gives 2400
    // * 1920 / 3000 = 1536 units.
    return safeAreaWidth * referenceWidth / static_cast<float>(screenWidth);
}

void SafeAreaResizer::Awake() {
    if (safeAreaTransform == nullptr) {
        if (engine::GameObject* child = gameObject()->FindChild("SafeArea"))
            safeAreaTransform = child->GetComponent<engine::ui::RectTransform>();
    }
}

void SafeAreaResizer::OnEnable() {
    subscribe();
}

void SafeAreaResizer::subscribe() {
    if (!mainCanvasManager) return;
    // Once only, also when the manager was set after the enable of a resizer added in code.
    mainCanvasManager->OnMainCanvasReferenceResolutionChanged.UnsubscribeAll(this);
    mainCanvasManager->OnMainCanvasReferenceResolutionChanged.Subscribe(
        [this](MainCanvasManager*) { applySafeArea(); }, this);
}

void SafeAreaResizer::OnDisable() {
    if (mainCanvasManager) mainCanvasManager->OnMainCanvasReferenceResolutionChanged.UnsubscribeAll(this);
}

void SafeAreaResizer::Start() {
    subscribe();
    applySafeArea();
}

void SafeAreaResizer::Update() {
    const int orientation = CurrentOrientation();
    // lastOrientation starts at 0, so the first update on a screen with a size applies the area
    // once more after Start.
    if (orientation != lastOrientation) {
        lastOrientation = orientation;
        applySafeArea();
    }
}

int SafeAreaResizer::CurrentOrientation() {
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    if (w <= 0 || h <= 0) return 0;
    // A square screen counts as landscape.
    return w >= h ? 3 : 1;
}

void SafeAreaResizer::applySafeArea() {
    if (safeAreaTransform && mainCanvasManager && engine::Screen::Width() > 0) {
        const engine::Vector2 reference = mainCanvasManager->ReferenceResolution();
        const float width = SafeWidth(engine::Screen::SafeArea().width, reference.x, engine::Screen::Width());
        safeAreaTransform->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        safeAreaTransform->SetPivot({0.5f, 0.5f});
        safeAreaTransform->SetAnchoredPosition({0, 0});
        safeAreaTransform->SetSizeDelta({width, reference.y});
    }
    // Raised even when the panel could not be sized, so a listener must measure for itself.
    OnSafeAreaResize.Raise();
}
