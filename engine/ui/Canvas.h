#pragma once

#include "engine/Component.h"
#include "engine/Vector.h"
#include "engine/ui/Affine.h"

namespace engine::ui {

class CanvasScaler;

// A screen-space canvas: the root of a UI tree, drawn after the world in sorting order. A canvas
// below another is part of its parent's tree unless it overrides the sorting, then it draws on its
// own at its order. The root canvas covers the screen: its size is the screen size over the scale
// factor (from a CanvasScaler on the same object, or the one set here).
class Canvas : public Component {
  public:
    int sortingOrder = 0;
    bool overrideSorting = false;
    // Set by a root canvas whose pictures hide the whole screen when its groups are at full alpha (a
    // loading screen): while they are, the canvases before it are not drawn.
    bool opaqueCover = false;

    float scaleFactor() const;
    void SetScaleFactor(float factor) { scaleFactor_ = factor > 0 ? factor : 1; }
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The order it draws at: its own when root or overriding, else its root's.
    int effectiveSortingOrder() const;
    Vector2 screenSize() const;
    // Size in canvas units (root canvases); a nested canvas reads its rect transform.
    Vector2 size() const;
    // Canvas units (pivot at the centre) to screen pixels, origin bottom left.
    Affine RootMatrix() const;
    std::uint64_t creationIndex() const { return creationIndex_; }

    // Lays out every canvas now (layouts normally run once, before drawing).
    static void ForceUpdateCanvases();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class CanvasScaler;
    float scaleFactor_ = 1;
    CanvasScaler* scaler_ = nullptr;  // the scaler on the same object, if any
    std::uint64_t creationIndex_ = 0;
};

}  // namespace engine::ui
