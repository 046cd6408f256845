#pragma once

#include <vector>

#include "engine/Vector.h"

namespace engine {

// Splits a simple polygon (no self-crossings, either winding) into triangles by ear clipping.
class Triangulator {
  public:
    // Indices into the points, three per triangle, counter-clockwise. Empty for fewer than three
    // points or a polygon with no area; a polygon that is not simple gives the ears found before the
    // clipping got stuck.
    static std::vector<int> Triangulate(const std::vector<Vector2>& points);
    // Twice the signed area: positive for counter-clockwise.
    static float SignedArea2(const std::vector<Vector2>& points);
};

}  // namespace engine
