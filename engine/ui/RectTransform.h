#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Vector.h"
#include "engine/ui/Affine.h"

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class ILayoutController;
class ILayoutElement;

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

// The rectangle of a UI element inside its parent's: anchors (fractions of the parent rectangle),
// pivot (fraction of its own), anchored position (pivot from the anchor reference point) and size
// delta (size beyond the anchors' span). Units are canvas units, y up. The object's transform keeps
// scale and rotation; its local position mirrors the anchored position, and a position written to the
// transform directly (a move tween) is taken over.
class RectTransform : public Component {
  public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Anchors at one point and a fixed size: the common case.
    void Place(Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size);
    // Anchors stretched over the parent with insets (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // The rectangle in its own space, the pivot at the origin; sizes below zero read as zero.
    Rect rect() const;
    Vector2 size() const { return rect().max() - rect().min(); }
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent's rect transform (null at a root canvas or outside a canvas).
    RectTransform* parentRect() const;
    // The outermost canvas above (or on) this element; null outside any canvas.
    Canvas* rootCanvas() const;

    // Local position (pivot in the parent's space) resolved against the parent's current rectangle.
    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 p);

    // Own space to screen pixels (origin bottom left, as the input reports positions).
    Affine LocalToScreen() const;
    // Corners in screen pixels: bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vector2 out[4]) const;
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    // The rectangle and position against a given parent rectangle (the drawing walk passes it down).
    Rect RectIn(const Rect& parent) const;
    Vector2 PositionIn(const Rect& parent) const;
    Affine LocalMatrixIn(const Rect& parent) const;

    // The UI components on the same object, kept here so the drawing walk needs no type lookups.
    Canvas* ownCanvas() const { return canvas_; }
    const std::vector<Graphic*>& graphics() const { return graphics_; }
    const std::vector<CanvasGroup*>& groups() const { return groups_; }
    template <typename T>
    struct Entry {
        Component* component;
        T* item;
    };
    const std::vector<Entry<ILayoutElement>>& layoutElements() const { return elements_; }
    const std::vector<Entry<ILayoutController>>& layoutControllers() const { return controllers_; }
    void Attach(Component* component);
    void Detach(Component* component);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Changed();
    void SyncFromTransform(const Rect& parent) const;
    Rect ParentRectNow() const;

    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    mutable Vector3 mirrored_{0, 0, 0};
    Canvas* canvas_ = nullptr;
    std::vector<Graphic*> graphics_;
    std::vector<CanvasGroup*> groups_;
    std::vector<Entry<ILayoutElement>> elements_;
    std::vector<Entry<ILayoutController>> controllers_;
};

}  // namespace engine::ui
