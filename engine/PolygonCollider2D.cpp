/*
 * Tests points against polygon paths and picks the front collider under a point. A screen point
 * becomes a world point through the main camera, then each active collider takes it into its own
 * local space, where the paths are stored. Nothing is cached, so a moved object or a changed path
 * counts at the next call.
 */
#include "engine/PolygonCollider2D.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace engine {

// An index out of range gives a shared empty path, so the returned reference is valid either way.
const std::vector<Vector2>& PolygonCollider2D::GetPath(std::size_t index) const {
    static const std::vector<Vector2> empty;
    return index < paths_.size() ? paths_[index] : empty;
}

void PolygonCollider2D::SetPath(std::size_t index, std::vector<Vector2> points) {
    // Paths skipped over by the index stay empty, and OverlapPoint ignores them.
    if (index >= paths_.size()) paths_.resize(index + 1);
    paths_[index] = std::move(points);
}

namespace {
// Counts the edges crossed by a ray towards positive x; an odd count is inside. For the square
// from 0 to 2 and the point (1, 1), only the edge at x = 2 counts.
bool InsidePath(const std::vector<Vector2>& path, Vector2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
        const Vector2 a = path[i], b = path[j];
        // A level edge fails the first test, so the division never meets a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}
}  // namespace

bool PolygonCollider2D::OverlapPoint(Vector2 world) const {
    // The offset is taken off here, as WorldBounds adds it before transforming.
    const Vector2 local = transform().InverseTransformPoint(world).xy() - offset;
    bool inside = false;
    for (const auto& path : paths_) {
        if (path.size() >= 3 && InsidePath(path, local)) inside = !inside;
    }
    return inside;
}

Rect PolygonCollider2D::WorldBounds() const {
    bool any = false;
    Vector2 lo, hi;
    for (const auto& path : paths_) {
        for (const Vector2& v : path) {
            const Vector2 w = transform().TransformPoint(v + offset).xy();
            if (!any) {
                lo = hi = w;
                any = true;
            }
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
        }
    }
    return any ? Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y) : Rect();
}

PolygonCollider2D* PolygonCollider2D::HitAtWorldPoint(Vector2 world) {
    PolygonCollider2D* best = nullptr;
    float bestZ = 0;
    for (PolygonCollider2D* c : FindObjectsOfType<PolygonCollider2D>()) {
        if (!c->isActiveAndEnabled() || !c->OverlapPoint(world)) continue;
        const float z = c->transform().position().z;
        // The lower z wins; with <=, an equal z goes to the later collider in the list.
        if (best == nullptr || z <= bestZ) {
            best = c;
            bestZ = z;
        }
    }
    return best;
}

PolygonCollider2D* PolygonCollider2D::HitAtScreenPoint(Vector2 screen) {
    Camera* camera = Camera::main();
    if (camera == nullptr) return nullptr;
    return HitAtWorldPoint(camera->ScreenToWorldPoint(screen).xy());
}

}  // namespace engine
