/*
 * Fits the canvas's reference resolution to the size and density of the screen, and works out
 * which fraction of the canvas the edge panels leave free. Awake finds the components and fits
 * once; Update then compares the remembered pixel size and canvas rectangle with the current ones
 * and recomputes what has changed. A new resolution goes to the scaler, forces a canvas update and
 * is then announced through the event.
 */
#include "frame/MainCanvasManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "frame/PlatformVerifier.h"

namespace CanvasMath {

float ChooseReferenceHeight(int width, int height, float dpi, Device device, float currentHeight) {
    if (width <= 0 || height <= 0) return currentHeight;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (dpi != 0) {
        const float aspect = w / h;
        const float diagonal = std::sqrt(w * w + h * h) / dpi;
        // This comes to the pixel height divided by the density. A 1920 by 1080 screen at 96 dpi
        // gives 11.25 inches, hence 1125 on a desktop.
        const float inches = std::sqrt(diagonal * diagonal / (aspect * aspect + 1));
        switch (device) {
            case Device::Mobile:
                // Small screens stay at 768 and each inch above 2.4 adds 45: 4.4 inches give 858.
                return inches <= 2.4f ? 768.0f : 768.0f + (inches - 2.4f) * 45.0f;
            case Device::Desktop:
                return inches * 100.0f;
            case Device::Unknown:
                engine::Log::Warning("Nieznany typ urządzenia");
                return currentHeight;
        }
    }
    // Reached when the density is 0, meaning unknown. A desktop height of 1080 gives 1404; 1440
    // gives 1872, which the clamp later lowers to 1450.
    return device == Device::Desktop ? h * 1.3f : currentHeight;
}

float ClampReferenceHeight(float height) {
    return std::clamp(height, static_cast<float>(MainCanvasManager::minimalCustomHeight),
                      static_cast<float>(MainCanvasManager::maximalCustomHeight));
}

// On a canvas 1000 wide, a right panel of 200 and a left one of 100 leave x 0.1 and width 0.7. An
// axis on which the canvas has no size keeps its full range.
engine::Rect VisibleSpace(engine::Vector2 canvas, float right, float left, float upper, float bottom) {
    float l = 0, b = 0, r = 1, t = 1;
    if (canvas.x > 0) {
        if (right > 0) r = std::min(1.0f, (canvas.x - right) / canvas.x);
        if (left > 0) l = std::max(0.0f, left / canvas.x);
    }
    if (canvas.y > 0) {
        if (upper > 0) t = std::min(1.0f, (canvas.y - upper) / canvas.y);
        if (bottom > 0) b = std::max(0.0f, bottom / canvas.y);
    }
    return {l, b, r - l, t - b};
}

float FillScale(engine::Vector2 parent, engine::Vector2 own) {
    if (own.x == 0 || own.y == 0) return 0;
    // The larger ratio covers both sides: a 100 by 100 element in a 200 by 100 parent gets 2.01.
    return std::max(parent.x / own.x, parent.y / own.y) + 0.01f;
}

}  // namespace CanvasMath

namespace {
CanvasMath::Device BuildDevice() {
    if (PlatformVerifier::IsCurrentPlatformAnyAndroidPlatform() ||
        PlatformVerifier::IsCurrentPlatform(PlatformVerifier::PlatformType::iOS)) {
        // The store identity is the Android one; a desktop player still measures as a desktop.
        if (!PlatformVerifier::IsStandalonePlatform()) return CanvasMath::Device::Mobile;
    }
    return PlatformVerifier::IsStandalonePlatform() ? CanvasMath::Device::Desktop
                                                    : CanvasMath::Device::Unknown;
}
}  // namespace

engine::Vector2 MainCanvasManager::ReferenceResolution() const {
    return canvasScaler ? canvasScaler->referenceResolution : engine::Vector2{};
}

void MainCanvasManager::Awake() {
    if (canvasRectTransform == nullptr) canvasRectTransform = GetComponent<engine::ui::RectTransform>();
    if (canvasScaler == nullptr) canvasScaler = GetComponent<engine::ui::CanvasScaler>();
    refreshUIResolution();
}

void MainCanvasManager::Start() {
    recalculateVisibleScreenSpace();
}

void MainCanvasManager::Update() {
    if (engine::Screen::Height() != lastScreenHeightInPixels ||
        engine::Screen::Width() != lastScreenWidthInPixels)
        refreshUIResolution();
    // Tested after the refresh, so a canvas resized by the new resolution is picked up in the same
    // frame.
    if (canvasRectTransform && !(canvasRectTransform->rect() == canvasRect)) recalculateVisibleScreenSpace();
}

void MainCanvasManager::refreshUIResolution() {
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    // Stored before the early return, so a size that cannot be used is not tried again every
    // frame.
    lastScreenHeightInPixels = h;
    lastScreenWidthInPixels = w;
    // A minimised window has no size to fit to.
    if (canvasScaler == nullptr || w <= 0 || h <= 0) return;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const float height = CanvasMath::ClampReferenceHeight(CanvasMath::ChooseReferenceHeight(
        w, h, engine::Screen::Dpi(), BuildDevice(), canvasScaler->referenceResolution.y));
    // The width follows from the height to keep the screen's aspect: 1920 by 1080 with height 1125
    // gives 2000 by 1125.
    const engine::Vector2 reference{aspect * height, height};
    if (reference.x == canvasScaler->referenceResolution.x &&
        reference.y == canvasScaler->referenceResolution.y)
        return;
    canvasScaler->referenceResolution = reference;
    // The canvases are updated before the event, so that its subscribers do not measure the old
    // layout.
    engine::ui::Canvas::ForceUpdateCanvases();
    OnMainCanvasReferenceResolutionChanged.Raise(this);
}

void MainCanvasManager::recalculateVisibleScreenSpace() {
    if (canvasRectTransform == nullptr) return;
    canvasRect = canvasRectTransform->rect();
    const auto width = [](engine::ui::RectTransform* r) { return r ? r->rect().width : 0.0f; };
    const auto height = [](engine::ui::RectTransform* r) { return r ? r->rect().height : 0.0f; };
    visibleScreenSpace = CanvasMath::VisibleSpace({canvasRect.width, canvasRect.height}, width(rightPanel),
                                                  width(leftPanel), height(uppertPanel), height(bottomPanel));
}
