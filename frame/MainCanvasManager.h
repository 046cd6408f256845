#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Rect.h"
#include "engine/Vector.h"

namespace engine::ui {
class CanvasScaler;
class RectTransform;
}  // namespace engine::ui

// The sums of the canvas adaptation, apart from any object so that tests call them directly.
namespace CanvasMath {
enum class Device { Mobile, Desktop, Unknown };
// The reference height before clamping: from the physical screen height when the density is known,
// else from the pixel height on a desktop; otherwise the current height stays.
float ChooseReferenceHeight(int width, int height, float dpi, Device device, float currentHeight);
float ClampReferenceHeight(float height);
// The canvas part left by the edge panels (their width or height, 0 for a missing one), in fractions.
engine::Rect VisibleSpace(engine::Vector2 canvas, float right, float left, float upper, float bottom);
// The uniform scale that makes an element of the own size cover the parent, with 0.01 to spare; 0 when
// either own side is zero (nothing sensible to scale).
float FillScale(engine::Vector2 parent, engine::Vector2 own);
}  // namespace CanvasMath

// Chooses the main canvas's reference resolution from the physical size of the screen and tells which part
// of the canvas the panels pinned to its edges leave free.
class MainCanvasManager : public engine::Component {
  public:
    using OnMainCanvasReferenceResolutionChangedHandler = engine::Event<MainCanvasManager*>;

    static constexpr int minimalCustomHeight = 768;
    static constexpr int maximalCustomHeight = 1450;

    engine::ui::RectTransform* canvasRectTransform = nullptr;
    engine::ui::CanvasScaler* canvasScaler = nullptr;
    engine::ui::RectTransform* rightPanel = nullptr;
    engine::ui::RectTransform* leftPanel = nullptr;
    engine::ui::RectTransform* uppertPanel = nullptr;
    engine::ui::RectTransform* bottomPanel = nullptr;

    OnMainCanvasReferenceResolutionChangedHandler OnMainCanvasReferenceResolutionChanged;

    engine::Rect VisibleScreenSpace() const { return visibleScreenSpace; }
    engine::Vector2 ReferenceResolution() const;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void refreshUIResolution();
    void recalculateVisibleScreenSpace();

    engine::Rect visibleScreenSpace{0, 0, 1, 1};
    engine::Rect canvasRect;
    int lastScreenHeightInPixels = 0;
    int lastScreenWidthInPixels = 0;
};
