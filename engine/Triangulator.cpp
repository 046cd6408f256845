/*
 * Cuts a polygon into triangles by clipping one convex, empty corner at a time. The signed area
 * fixes the direction of a ring of indices, which shrinks while the caller's points stay
 * untouched. When no ear is found, a flat corner is removed instead, and if there is none the loop
 * ends with what it has.
 */
#include "engine/Triangulator.h"

#include <cmath>

namespace engine {

// Sums the cross product of each edge's ends, with % n closing the last edge; a counter-clockwise
// unit square gives 2. Doubles limit rounding when coordinates are large.
float Triangulator::SignedArea2(const std::vector<Vector2>& points) {
    double area = 0;
    for (std::size_t i = 0, n = points.size(); i < n; ++i) {
        const Vector2 a = points[i], b = points[(i + 1) % n];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(area);
}

namespace {
float Cross(Vector2 a, Vector2 b, Vector2 c) {
    return Vector2::Cross(b - a, c - a);
}

// Inside or on the edge of the counter-clockwise triangle abc.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}
}  // namespace

std::vector<int> Triangulator::Triangulate(const std::vector<Vector2>& points) {
    std::vector<int> result;
    const int n = static_cast<int>(points.size());
    if (n < 3) return result;
    const float area = SignedArea2(points);
    if (std::fabs(area) <= 1e-12f) return result;

    // Work on a counter-clockwise ring of indices.
    std::vector<int> ring(n);
    // A clockwise outline is walked backwards, so four points become 3, 2, 1, 0 and a positive
    // turn means convex from here on.
    for (int i = 0; i < n; ++i) ring[i] = area > 0 ? i : n - 1 - i;

    int guard = 0;
    // Each pass removes one corner or leaves the loop, so the guard is only a backstop.
    while (ring.size() > 3 && guard < 2 * n * n) {
        ++guard;
        bool clipped = false;
        const int m = static_cast<int>(ring.size());
        for (int i = 0; i < m; ++i) {
            const int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            const Vector2 a = points[ia], b = points[ib], c = points[ic];
            const float turn = Cross(a, b, c);
            if (turn <= 0) continue;  // reflex or collinear corner: not an ear
            bool empty = true;
            for (int j = 0; j < m && empty; ++j) {
                const int k = ring[j];
                if (k == ia || k == ib || k == ic) continue;
                const Vector2 p = points[k];
                // A repeated point equal to a corner would count as lying on the edge and block a
                // valid ear.
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c)) empty = false;
            }
            if (!empty) continue;
            result.insert(result.end(), {ia, ib, ic});
            ring.erase(ring.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) {
            // Only collinear corners left, or not a simple polygon: drop a flat corner and go on.
            bool dropped = false;
            for (int i = 0; i < m; ++i) {
                const int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
                if (std::fabs(Cross(points[ia], points[ib], points[ic])) <= 1e-9f) {
                    // No triangle is lost, as the corner spans almost no area, and its neighbours
                    // may now form an ear.
                    ring.erase(ring.begin() + i);
                    dropped = true;
                    break;
                }
            }
            if (!dropped) break;
        }
    }
    if (ring.size() == 3 && Cross(points[ring[0]], points[ring[1]], points[ring[2]]) > 0) {
        result.insert(result.end(), {ring[0], ring[1], ring[2]});
    }
    return result;
}

}  // namespace engine
