/*
 * Works out where a UI element lies from its anchors, pivot, anchored position and size delta, and
 * turns that into matrices up to screen pixels. Rectangles and matrices are resolved on demand by
 * recursing through the parents until a root canvas or an object without a parent rectangle ends
 * the chain. The anchored position and the transform's local position are kept in step through
 * mirrored_, the last value both agreed on. Setters therefore first take over an outside move,
 * then change their field, then call Changed, which writes the transform and tells the UI system.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

void RectTransform::Awake() {
    for (const auto& c : gameObject()->components()) Attach(c.get());
}

// Sorts a component into each list whose type it has; one component can land in several. Repeated
// calls are harmless, because a pointer already listed is not added again, so Awake may meet
// components that were attached earlier.
void RectTransform::Attach(Component* component) {
    if (auto* canvas = dynamic_cast<Canvas*>(component)) canvas_ = canvas;
    if (auto* graphic = dynamic_cast<Graphic*>(component);
        graphic != nullptr && std::find(graphics_.begin(), graphics_.end(), graphic) == graphics_.end())
        graphics_.push_back(graphic);
    if (auto* group = dynamic_cast<CanvasGroup*>(component);
        group != nullptr && std::find(groups_.begin(), groups_.end(), group) == groups_.end())
        groups_.push_back(group);
    // The layout interfaces do not derive from Component, so each entry also keeps the component
    // pointer, by which duplicates are found here and entries removed in Detach.
    auto known = [component](const auto& list) {
        return std::any_of(list.begin(), list.end(),
                           [component](const auto& e) { return e.component == component; });
    };
    if (auto* element = dynamic_cast<ILayoutElement*>(component); element != nullptr && !known(elements_))
        elements_.push_back({component, element});
    if (auto* controller = dynamic_cast<ILayoutController*>(component);
        controller != nullptr && !known(controllers_))
        controllers_.push_back({component, controller});
}

void RectTransform::Detach(Component* component) {
    if (canvas_ == component) canvas_ = nullptr;
    std::erase(graphics_, component);
    std::erase(groups_, component);
    std::erase_if(elements_, [component](const auto& e) { return e.component == component; });
    std::erase_if(controllers_, [component](const auto& e) { return e.component == component; });
}

void RectTransform::OnEnable() {
    Changed();
}

void RectTransform::OnDisable() {
    // The parent's layout loses a child.
    if (UISystem* ui = UISystem::Current(); ui != nullptr && parentRect() != nullptr)
        ui->MarkGeometryChanged(parentRect());
}

// Reading the position has the wanted side effect: PositionIn writes the resolved position into
// the transform.
void RectTransform::Changed() {
    // Keep the transform's local position in step for code that reads it directly.
    PositionIn(ParentRectNow());
    if (UISystem* ui = UISystem::Current()) ui->MarkGeometryChanged(this);
}

// Looks only at the direct parent object: one without a RectTransform ends the chain, even if an
// element sits further up.
RectTransform* RectTransform::parentRect() const {
    if (Canvas* canvas = canvas_; canvas != nullptr && canvas->isRootCanvas()) return nullptr;
    GameObject* p = gameObject()->parent();
    return p != nullptr ? p->GetComponent<RectTransform>() : nullptr;
}

// Does not stop at the first canvas: each one found higher up replaces the last, so the outermost
// is left at the end.
Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (GameObject* o = gameObject(); o != nullptr; o = o->parent()) {
        auto* rt = o->GetComponent<RectTransform>();
        if (Canvas* c = rt != nullptr ? rt->canvas_ : nullptr) found = c;
    }
    return found;
}

Rect RectTransform::ParentRectNow() const {
    if (RectTransform* p = parentRect()) return p->rect();
    return {};
}

// A root canvas ignores anchors, pivot and size delta and is centred on its origin. For others,
// anchors 0.25 to 0.75 in an 800 wide parent with a size delta of -100 give 400 - 100 = 300, and a
// pivot of 0.5 puts the left edge at -150.
Rect RectTransform::RectIn(const Rect& parent) const {
    Vector2 size;
    if (Canvas* canvas = canvas_; canvas != nullptr && canvas->isRootCanvas()) {
        size = canvas->size();
        return {-size.x / 2, -size.y / 2, size.x, size.y};
    }
    size.x = std::max(0.0f, (anchorMax_.x - anchorMin_.x) * parent.width + sizeDelta_.x);
    size.y = std::max(0.0f, (anchorMax_.y - anchorMin_.y) * parent.height + sizeDelta_.y);
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    if (Canvas* canvas = canvas_; canvas != nullptr && canvas->isRootCanvas()) return RectIn({});
    return RectIn(ParentRectNow());
}

namespace {
// The point in the parent's space from which the anchored position is measured: the pivot fraction
// of the way between the two anchors. For a parent from -100 to 100, anchors 0 and 0.5 span -100
// to 0, and a pivot of 0.5 gives -50. When both anchors coincide the pivot has no influence.
Vector2 AnchorReference(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
    const float minX = parent.x + anchorMin.x * parent.width, maxX = parent.x + anchorMax.x * parent.width;
    const float minY = parent.y + anchorMin.y * parent.height, maxY = parent.y + anchorMax.y * parent.height;
    return {Lerp(minX, maxX, pivot.x), Lerp(minY, maxY, pivot.y)};
}
}  // namespace

// Tells an outside move from a resized parent: only a transform that differs from mirrored_ was
// written by someone else. After a mere resize the two still agree, so the anchored position stays
// and PositionIn derives a new local one.
void RectTransform::SyncFromTransform(const Rect& parent) const {
    const Vector3 current = transform().localPosition();
    if (current == mirrored_) return;
    // Someone moved the transform itself: that position wins.
    anchoredPosition_ = current.xy() - AnchorReference(parent, anchorMin_, anchorMax_, pivot_);
    mirrored_ = current;
}

Vector2 RectTransform::PositionIn(const Rect& parent) const {
    if (Canvas* canvas = canvas_; canvas != nullptr && canvas->isRootCanvas()) return {0, 0};
    SyncFromTransform(parent);
    const Vector2 p = AnchorReference(parent, anchorMin_, anchorMax_, pivot_) + anchoredPosition_;
    const Vector3 local{p.x, p.y, transform().localPosition().z};
    // Records the value before writing it, so the next sync does not take this write for an
    // outside move. Nothing is written while the position stands.
    if (!(local == mirrored_)) {
        mirrored_ = local;
        transform().SetLocalPosition(local);
    }
    return p;
}

// Scale and rotation apply before the translation, and the pivot is the origin of the element's
// own space, so both act around the pivot.
Affine RectTransform::LocalMatrixIn(const Rect& parent) const {
    const Transform& t = transform();
    const Vector3 s = t.localScale();
    return Affine::Translation(PositionIn(parent)) * Affine::Rotation(t.localRotation()) *
           Affine::Scaling(s.x, s.y);
}

Vector2 RectTransform::anchoredPosition() const {
    SyncFromTransform(ParentRectNow());
    return anchoredPosition_;
}

Vector3 RectTransform::localPosition() const {
    const Vector2 p = PositionIn(ParentRectNow());
    return {p.x, p.y, transform().localPosition().z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
    transform().SetLocalPosition(p);
    SyncFromTransform(ParentRectNow());
    Changed();
}

// The sync has to come before the anchor changes: a position written to the transform was meant
// against the old anchors, and converting it with the new ones would give another anchored
// position. The other setters that move anchors or pivot keep the same order.
void RectTransform::SetAnchorMin(Vector2 v) {
    const Rect parent = ParentRectNow();
    SyncFromTransform(parent);
    anchorMin_ = v;
    Changed();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    const Rect parent = ParentRectNow();
    SyncFromTransform(parent);
    anchorMax_ = v;
    Changed();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SyncFromTransform(ParentRectNow());
    anchorMin_ = min;
    anchorMax_ = max;
    Changed();
}

// The anchored position is kept, so the rectangle shifts around it: with both anchors at one point
// and a width of 100, going from pivot 0.5 to 0 moves the left edge 50 to the right.
void RectTransform::SetPivot(Vector2 v) {
    SyncFromTransform(ParentRectNow());
    pivot_ = v;
    Changed();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Syncing before the comparison matters: if the transform was moved away and the caller asks
    // for the old anchored position, the stale field would look unchanged and the call would be
    // lost.
    SyncFromTransform(ParentRectNow());
    if (anchoredPosition_ == v) return;
    anchoredPosition_ = v;
    Changed();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (sizeDelta_ == v) return;
    sizeDelta_ = v;
    Changed();
}

void RectTransform::Place(Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
    SyncFromTransform(ParentRectNow());
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = pivot;
    anchoredPosition_ = position;
    sizeDelta_ = size;
    Changed();
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    SyncFromTransform(ParentRectNow());
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {-(left + right), -(bottom + top)};
    // With insets of 10 left and 30 right and a pivot of 0.5, the size delta is -40 and the
    // position 10 - 20 = -10. In a 200 wide parent the pivot lies at 90 and the width is 160, so
    // the edges fall at 10 and 170.
    anchoredPosition_ = {left - (left + right) * pivot_.x, bottom - (bottom + top) * pivot_.y};
    Changed();
}

// Solves RectIn for the size delta: a width of 300 with anchors 0 to 1 in an 800 wide parent needs
// -500. The result holds for the parent's present size; with spread anchors the element still
// follows later resizes.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect parent = ParentRectNow();
    const int i = static_cast<int>(axis);
    const float span =
        i == 0 ? (anchorMax_.x - anchorMin_.x) * parent.width : (anchorMax_.y - anchorMin_.y) * parent.height;
    Vector2 d = sizeDelta_;
    (i == 0 ? d.x : d.y) = size - span;
    SetSizeDelta(d);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const Rect parent = ParentRectNow();
    SyncFromTransform(parent);
    const bool horizontal = edge == Edge::Left || edge == Edge::Right;
    const bool fromEnd = edge == Edge::Right || edge == Edge::Top;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    if (horizontal) {
        anchorMin_.x = anchorMax_.x = anchor;
        sizeDelta_.x = size;
        // The pivot's distance from the edge is the inset plus the part of the size between them,
        // negative when measured from the far edge. An inset of 20 from the right with size 100
        // and pivot 0.5 gives -70, so the right edge ends at -20.
        anchoredPosition_.x = fromEnd ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
    } else {
        anchorMin_.y = anchorMax_.y = anchor;
        sizeDelta_.y = size;
        anchoredPosition_.y = fromEnd ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
    }
    Changed();
}

Affine RectTransform::LocalToScreen() const {
    if (Canvas* canvas = canvas_; canvas != nullptr && canvas->isRootCanvas()) {
        const Transform& t = transform();
        return canvas->RootMatrix() * Affine::Rotation(t.localRotation()) *
               Affine::Scaling(t.localScale().x, t.localScale().y);
    }
    RectTransform* p = parentRect();
    // Without a parent rectangle or root canvas only the local position counts; rotation and scale
    // are left out.
    if (p == nullptr) return Affine::Translation(transform().localPosition().xy());
    return p->LocalToScreen() * LocalMatrixIn(p->rect());
}

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
    const Affine m = LocalToScreen();
    const Rect r = rect();
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.yMax()});
    out[2] = m.Apply({r.xMax(), r.yMax()});
    out[3] = m.Apply({r.xMax(), r.y});
}

// Fails when the matrix has no inverse, as with a scale of zero on the way up, and then leaves
// local untouched.
bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    Affine inverse;
    if (!LocalToScreen().Invert(inverse)) return false;
    local = inverse.Apply(screen);
    return true;
}

// Tests in the element's own space, so a rotated or scaled element is hit by its true shape.
// Points on the border count as inside.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    if (!ScreenPointToLocal(screen, local)) return false;
    const Rect r = rect();
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

}  // namespace engine::ui
