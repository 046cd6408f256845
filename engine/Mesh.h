#pragma once

#include <memory>
#include <vector>

#include "engine/Color.h"
#include "engine/Vector.h"

namespace engine {

// Triangles in an object's local space: vertices, three indices per triangle, and optional per-vertex
// colours and texture coordinates (0..1, v down).
struct Mesh {
    std::vector<Vector2> vertices;
    std::vector<int> triangles;
    std::vector<Color> colors;
    std::vector<Vector2> uv;

    // One simple polygon, ear-clipped.
    static std::shared_ptr<Mesh> FromPolygon(const std::vector<Vector2>& points);
    // Several polygons in one mesh: the vertices of all paths in order, each path triangulated on its own.
    static std::shared_ptr<Mesh> FromPaths(const std::vector<std::vector<Vector2>>& paths);
    // Indices all point at vertices and come in threes.
    bool Valid() const;
};

}  // namespace engine
