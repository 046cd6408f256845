#pragma once

#include <cmath>

#include "engine/Vector.h"

namespace engine::ui {

// A 2-D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty). UI geometry composes these from the canvas down.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine Scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine Rotation(float degrees) {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    // False for a degenerate map (a zero scale): nothing can be hit through it.
    bool Invert(Affine& out) const {
        const float det = Determinant();
        if (std::fabs(det) < 1e-12f) return false;
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        out = {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
        return true;
    }
    // Length of the mapped x unit: the pixel scale for rasterising.
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }
    bool AxisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }
};

}  // namespace engine::ui
