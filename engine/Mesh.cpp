/*
 * Builds triangle meshes from polygon outlines and checks that their indices can be followed.
 */
#include "engine/Mesh.h"

#include "engine/Triangulator.h"

namespace engine {

std::shared_ptr<Mesh> Mesh::FromPolygon(const std::vector<Vector2>& points) {
    return FromPaths({points});
}

std::shared_ptr<Mesh> Mesh::FromPaths(const std::vector<std::vector<Vector2>>& paths) {
    auto mesh = std::make_shared<Mesh>();
    for (const auto& path : paths) {
        const int base = static_cast<int>(mesh->vertices.size());
        mesh->vertices.insert(mesh->vertices.end(), path.begin(), path.end());
        // Triangle indices count from the path's own first point, so base shifts them: after a
        // path of 4 points, index 2 becomes 6.
        for (int index : Triangulator::Triangulate(path)) mesh->triangles.push_back(base + index);
    }
    return mesh;
}

// An empty mesh passes, so callers check for emptiness themselves.
bool Mesh::Valid() const {
    if (triangles.size() % 3 != 0) return false;
    for (int i : triangles) {
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) return false;
    }
    return true;
}

}  // namespace engine
