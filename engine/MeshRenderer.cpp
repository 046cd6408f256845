/*
 * Carries a mesh's local vertices through the object's transform, to world space for the bounds
 * and on to pixels for drawing. A draw that goes ahead also records its pixel box, colour, sorting
 * and triangle count with the context.
 */
#include "engine/MeshRenderer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RenderContext.h"

namespace engine {

Rect MeshRenderer::WorldBounds() const {
    if (!mesh || mesh->vertices.empty()) return {};
    // Starts from a real vertex, since starting from zero would stretch the box to the origin.
    Vector2 lo = transform().TransformPoint(mesh->vertices[0]).xy(), hi = lo;
    for (const Vector2& v : mesh->vertices) {
        const Vector2 w = transform().TransformPoint(v).xy();
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

bool MeshRenderer::Draw(RenderContext& context) {
    if (!mesh || mesh->triangles.empty()) return false;
    // Must come before any use of the indices; with at least one triangle, passing also proves
    // that a vertex exists, which pixels[0] below relies on.
    if (!mesh->Valid()) {
        Log::Warning("Mesh with indices outside its vertices not drawn: " + gameObject()->name());
        return false;
    }
    std::vector<Vector2> pixels;
    pixels.reserve(mesh->vertices.size());
    for (const Vector2& v : mesh->vertices)
        pixels.push_back(context.WorldToPixel(transform().TransformPoint(v)));
    std::vector<Color> colors;
    colors.reserve(mesh->vertices.size());
    for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
        // Vertices beyond the colour list take the plain colour: with 4 vertices and 2 colours,
        // the last two are untinted.
        colors.push_back(i < mesh->colors.size() ? mesh->colors[i] * color : color);
    }
    // The texture is passed only when there is exactly one coordinate per vertex.
    context.DrawTriangles(pixels, colors, texture ? mesh->uv : std::vector<Vector2>{}, mesh->triangles,
                          mesh->uv.size() == mesh->vertices.size() ? texture.get() : nullptr);
    Vector2 lo = pixels[0], hi = pixels[0];
    for (const Vector2& p : pixels) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    context.Record({gameObject()->name(), "mesh", Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y), color,
                    sortingLayerName, sortingOrder,
                    std::to_string(mesh->triangles.size() / 3) + " triangles"});
    return true;
}

}  // namespace engine
