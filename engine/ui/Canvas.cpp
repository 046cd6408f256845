/*
 * Finds a canvas's place among nested canvases and converts between screen pixels and canvas
 * units. Awake makes sure there is a RectTransform and attaches the canvas to it, the link
 * rootCanvas follows when it looks upwards. Scale and size then depend on being the root: a nested
 * canvas takes its scale from the root and its size from its own rect transform. Enabling and
 * disabling register and unregister it with the UI system, if there is one.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {
// Incremented before use, so the first canvas gets 1 and an index of 0 means Awake has not run.
std::uint64_t g_canvasCount = 0;
}  // namespace

void Canvas::Awake() {
    creationIndex_ = ++g_canvasCount;
    auto* rt = GetComponent<RectTransform>();
    if (rt == nullptr) rt = gameObject()->AddComponent<RectTransform>();
    rt->Attach(this);
    scaler_ = GetComponent<CanvasScaler>();
}

void Canvas::OnDestroy() {
    if (auto* rt = GetComponent<RectTransform>()) rt->Detach(this);
}

void Canvas::OnEnable() {
    if (UISystem* ui = UISystem::Current()) ui->Register(this);
}

void Canvas::OnDisable() {
    if (UISystem* ui = UISystem::Current()) ui->Unregister(this);
}

// Walks all the way up instead of stopping at the first hit, so the outermost canvas wins; with
// none above, the canvas is its own root.
Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (GameObject* o = gameObject()->parent(); o != nullptr; o = o->parent()) {
        auto* rt = o->GetComponent<RectTransform>();
        if (Canvas* c = rt != nullptr ? rt->ownCanvas() : nullptr) root = c;
    }
    return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

int Canvas::effectiveSortingOrder() const {
    if (isRootCanvas() || overrideSorting) return sortingOrder;
    return rootCanvas()->sortingOrder;
}

Vector2 Canvas::screenSize() const {
    Engine* e = Engine::Current();
    if (e == nullptr) return {0, 0};
    return {static_cast<float>(e->graphics().width()), static_cast<float>(e->graphics().height())};
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return rootCanvas()->scaleFactor();
    if (CanvasScaler* scaler = scaler_; scaler != nullptr && scaler->enabled())
        return scaler->CurrentScaleFactor(screenSize());
    return scaleFactor_;
}

Vector2 Canvas::size() const {
    if (!isRootCanvas()) return GetComponent<RectTransform>()->size();
    const float s = scaleFactor();
    // A 1920 by 1080 screen at factor 2 measures 960 by 540 units; the fallback to 1 avoids
    // dividing by zero.
    return screenSize() / (s > 0 ? s : 1);
}

Affine Canvas::RootMatrix() const {
    const float s = scaleFactor();
    // The right-hand map applies first: scale, then shift to the centre. At factor 2 on 1920 by
    // 1080, (100, 0) lands on pixel (1160, 540).
    return Affine::Translation(screenSize() / 2) * Affine::Scaling(s, s);
}

void Canvas::ForceUpdateCanvases() {
    if (UISystem* ui = UISystem::Current()) ui->UpdateLayout();
}

}  // namespace engine::ui
