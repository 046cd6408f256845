#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Vector.h"

namespace engine {

// A 2-D polygon outline (one or more paths, local space, plus an offset) for hit tests. A point is
// inside when it is inside an odd number of paths, so an inner path cuts a hole. A press and release
// on the same collider send OnMouseUpAsButton to its object's components.
class PolygonCollider2D : public Component {
  public:
    Vector2 offset{0, 0};

    std::size_t pathCount() const { return paths_.size(); }
    const std::vector<Vector2>& GetPath(std::size_t index) const;
    void SetPath(std::size_t index, std::vector<Vector2> points);
    void SetPaths(std::vector<std::vector<Vector2>> paths) { paths_ = std::move(paths); }
    const std::vector<std::vector<Vector2>>& paths() const { return paths_; }

    bool OverlapPoint(Vector2 world) const;
    Rect WorldBounds() const;

    // The front collider (nearest the camera, then the last made) containing the point; only active,
    // enabled colliders count. Null when none.
    static PolygonCollider2D* HitAtWorldPoint(Vector2 world);
    // The same for a screen point seen through the main camera.
    static PolygonCollider2D* HitAtScreenPoint(Vector2 screen);

  private:
    std::vector<std::vector<Vector2>> paths_;
};

}  // namespace engine
