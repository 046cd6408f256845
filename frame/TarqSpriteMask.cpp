/*
 * Clips sprites to the outline of a mask sprite by cutting their geometry. TarqSpriteMask takes a
 * free number in Awake and hands it to the masked sprites below it in Start; each side keeps it as
 * a parameter of its own material. While a frame is drawn, the mask's shader turns its picture
 * into a convex hull and marks it under that number in the render context, and the masked shader
 * cuts its quad to each area found there. A masked sprite drawn before its mask finds no area and
 * does not show.
 */
#include "frame/TarqSpriteMask.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RenderContext.h"
#include "engine/Texture.h"

namespace {

using engine::Vector2;

// A corner in screen space with its place in the picture; both are interpolated together, so the
// picture does not shift when the quad is cut.
struct ClipVertex {
    Vector2 position;
    Vector2 uv;
};

// Twice the signed area of the triangle a, b, p: its sign tells on which side of the line from a
// to b the point lies, and zero means on the line.
float Cross(Vector2 a, Vector2 b, Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Sutherland-Hodgman: the polygon cut to the inside of one convex area, uv carried along.
std::vector<ClipVertex> ClipToConvex(std::vector<ClipVertex> polygon,
                                     const engine::RenderContext::StencilArea& area) {
    const std::size_t n = area.size();
    if (n < 3) return {};
    float signedArea = 0;
    // Sums to twice the signed area, whose sign gives the winding. The unit square (0,0), (1,0),
    // (1,1), (0,1) sums to 2, and in reverse order to -2. Multiplying by the sign lets areas of
    // either winding count their inside as positive.
    for (std::size_t i = 0; i < n; ++i) signedArea += Cross({0, 0}, area[i], area[(i + 1) % n]);
    // An area without extent has no inside, so nothing of the polygon is left.
    if (signedArea == 0) return {};
    const float orientation = signedArea > 0 ? 1.0f : -1.0f;
    // Each edge cuts what the edges before it left over. The area must be convex, since a point
    // has to be on the inner side of all edges to stay.
    for (std::size_t edge = 0; edge < n && !polygon.empty(); ++edge) {
        const Vector2 a = area[edge], b = area[(edge + 1) % n];
        std::vector<ClipVertex> out;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const ClipVertex& p = polygon[i];
            const ClipVertex& q = polygon[(i + 1) % polygon.size()];
            const float dp = orientation * Cross(a, b, p.position),
                        dq = orientation * Cross(a, b, q.position);
            // A point exactly on the edge counts as inside.
            if (dp >= 0) out.push_back(p);
            if ((dp >= 0) != (dq >= 0)) {
                // The share of the way from p to q at which the side crosses the edge: distances 3
                // and -1 give 3 / 4 = 0.75. The divisor cannot be zero, because exactly one of the
                // two is negative.
                const float t = dp / (dp - dq);
                out.push_back({{p.position.x + t * (q.position.x - p.position.x),
                                p.position.y + t * (q.position.y - p.position.y)},
                               {p.uv.x + t * (q.uv.x - p.uv.x), p.uv.y + t * (q.uv.y - p.uv.y)}});
            }
        }
        polygon = std::move(out);
    }
    return polygon;
}

// Corners run bottom-left, bottom-right, top-right, top-left. The v coordinate grows downwards in
// the picture, so the bottom corners take uvMax.y.
std::vector<ClipVertex> Quad(const Vector2 corners[4], Vector2 uvMin, Vector2 uvMax) {
    return {{corners[0], {uvMin.x, uvMax.y}},
            {corners[1], {uvMax.x, uvMax.y}},
            {corners[2], {uvMax.x, uvMin.y}},
            {corners[3], {uvMin.x, uvMin.y}}};
}

void DrawPolygon(engine::RenderContext& context, const std::vector<ClipVertex>& polygon, engine::Color color,
                 engine::Texture* texture) {
    // Clipping may leave nothing, and fewer than three points make no triangle.
    if (polygon.size() < 3) return;
    std::vector<Vector2> pixels, uv;
    std::vector<int> indices;
    for (const auto& v : polygon) {
        pixels.push_back(v.position);
        uv.push_back(v.uv);
    }
    // A fan around vertex 0: five points give (0,1,2), (0,2,3) and (0,3,4). It covers the polygon
    // exactly because a quad cut to a convex area stays convex.
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    context.DrawTriangles(pixels, {color}, uv, indices, texture);
}

// The shape of a mask picture: the convex hull of its opaque pixels (alpha at least half), in fractions of
// the picture from its bottom-left corner. Round, oval and rounded masks are convex, so the hull is their
// shape; a picture without opaque pixels has none.
std::vector<Vector2> OpaqueHull(SDL_Surface* source, int x0, int y0, int width, int height) {
    std::vector<Vector2> points;
    // In this format the bytes are red, green, blue, alpha on every platform, so alpha is at
    // offset 3. The result is a copy that must be freed here.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) return {};
    SDL_LockSurface(rgba);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    // The rectangle is limited to the surface, so one that reaches past the picture reads no
    // foreign memory.
    for (int y = std::max(0, y0); y < std::min(rgba->h, y0 + height); ++y) {
        // Only the outermost opaque pixels of a row can touch the hull, so holes and gaps between
        // them are ignored.
        int first = -1, last = -1;
        for (int x = std::max(0, x0); x < std::min(rgba->w, x0 + width); ++x) {
            if (pixels[y * rgba->pitch + x * 4 + 3] >= 128) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        // The outer corners of the row's first and last opaque pixels; v counts from the bottom.
        const float top = 1.0f - static_cast<float>(y - y0) / height,
                    bottom = 1.0f - static_cast<float>(y + 1 - y0) / height;
        // Adding one to last takes in the whole pixel. In a picture 4 wide, opaque pixels 1 to 2
        // span 0.25 to 0.75.
        const float left = static_cast<float>(first - x0) / width,
                    right = static_cast<float>(last + 1 - x0) / width;
        points.insert(points.end(), {{left, top}, {left, bottom}, {right, top}, {right, bottom}});
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // Monotone chain.
    std::sort(points.begin(), points.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Neighbouring rows with the same extent share corners, so duplicates are usual and are
    // removed before the hull is built.
    points.erase(std::unique(points.begin(), points.end(),
                             [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    if (points.size() < 3) return {};
    std::vector<Vector2> hull(2 * points.size());
    std::size_t k = 0;
    // The lower side, from left to right. A point that makes no left turn is dropped, which also
    // removes points along a straight side.
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The upper side, from right to left. The limit k + 1 keeps the finished lower side from being
    // popped.
    for (std::size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    // The chain ends on its starting point, which is cut off: for a square k is 5 and four corners
    // remain.
    hull.resize(k - 1);
    return hull;
}

// Marks the mask's shape with its value; the mask itself shows no colour.
class SpriteMaskShader : public engine::Shader {
  public:
    SpriteMaskShader() : Shader(TarqSpriteMask::ShaderName) {}
    void DrawSprite(engine::RenderContext& context, const engine::Material& material,
                    const Vector2 corners[4], engine::Color, engine::Texture* texture, Vector2 uvMin,
                    Vector2 uvMax) override {
        const int value = material.GetInt(TarqSpriteMask::StencileReferenceValueShaderParamName);
        // A mask that got no number has value 0 and marks nothing.
        if (value <= 0) return;
        if (texture == nullptr || texture->surface() == nullptr) {
            context.MarkStencil(value, {corners[0], corners[1], corners[2], corners[3]});
            return;
        }
        // The sprite's corners map its picture affinely: bottom-left + u (right) + v (up).
        const Vector2 origin = corners[0];
        const Vector2 across{corners[1].x - origin.x, corners[1].y - origin.y};
        const Vector2 up{corners[3].x - origin.x, corners[3].y - origin.y};
        engine::RenderContext::StencilArea area;
        // Each fraction goes along the sprite's own sides, so rotation and scale carry over. With
        // origin (10,20), across (40,0) and up (0,-20), the fraction (0.25,0.5) lands on (20,10).
        for (const Vector2 f : Shape(*texture, uvMin, uvMax)) {
            area.push_back({origin.x + f.x * across.x + f.y * up.x, origin.y + f.x * across.y + f.y * up.y});
        }
        // A picture without opaque pixels marks no area, so its masked sprites are hidden rather
        // than shown whole.
        if (!area.empty()) context.MarkStencil(value, std::move(area));
    }

  private:
    // Finds the hull of one part of a texture, scanning the pixels only on the first request. The
    // reference lasts until a later miss empties the cache, so the caller must use it up before
    // asking again.
    const std::vector<Vector2>& Shape(engine::Texture& texture, Vector2 uvMin, Vector2 uvMax) {
        // Fractions become pixels: u from 0.25 to 0.75 in a texture 256 wide gives x = 64 and w =
        // 128.
        const int x = static_cast<int>(std::lround(std::min(uvMin.x, uvMax.x) * texture.width()));
        const int y = static_cast<int>(std::lround(std::min(uvMin.y, uvMax.y) * texture.height()));
        const int w = static_cast<int>(std::lround(std::abs(uvMax.x - uvMin.x) * texture.width()));
        const int h = static_cast<int>(std::lround(std::abs(uvMax.y - uvMin.y) * texture.height()));
        // Keyed by the pixels' surface too, so a texture made later at a freed address is not mistaken.
        const Key key{&texture, texture.surface(), x, y, w, h};
        auto found = shapes_.find(key);
        if (found == shapes_.end()) {
            // Keeps the cache from growing without end; the shapes still in use are simply
            // computed again.
            if (shapes_.size() > 256) shapes_.clear();
            found = shapes_
                        .emplace(key, w > 0 && h > 0 ? OpaqueHull(texture.surface(), x, y, w, h)
                                                     : std::vector<Vector2>{})
                        .first;
        }
        return found->second;
    }
    using Key = std::tuple<const engine::Texture*, const SDL_Surface*, int, int, int, int>;
    std::map<Key, std::vector<Vector2>> shapes_;
};

// Draws only inside the areas marked with its value: the sprite's quad cut to each area, which works on
// any renderer that draws triangles (the software one has no stencil and no custom blending). With value
// 0 it is not masked.
class SpriteMaskedShader : public engine::Shader {
  public:
    SpriteMaskedShader() : Shader(TarqSpriteMasked::ShaderName) {}
    void DrawSprite(engine::RenderContext& context, const engine::Material& material,
                    const Vector2 corners[4], engine::Color color, engine::Texture* texture, Vector2 uvMin,
                    Vector2 uvMax) override {
        const int value = material.GetInt(TarqSpriteMask::StencileReferenceValueShaderParamName);
        if (value == 0) {
            context.DrawQuad(corners, color, texture, uvMin, uvMax);
            return;
        }
        const auto* areas = context.StencilAreas(value);
        // No mask with this value has been drawn so far in the frame, so nothing of the sprite
        // shows.
        if (areas == nullptr) return;
        for (const auto& area : *areas) {
            DrawPolygon(context, ClipToConvex(Quad(corners, uvMin, uvMax), area), color, texture);
        }
    }
};

// Makes a new material for each call, so that a number set on one sprite does not reach others
// with the same shader.
std::shared_ptr<engine::Material> MaterialOf(engine::SpriteRenderer* renderer, const char* shaderName) {
    auto material = std::make_shared<engine::Material>(engine::Shader::Find(shaderName));
    if (renderer != nullptr) renderer->material = material;
    return material;
}

}  // namespace

// Both Awake methods call this before MaterialOf, which looks the shaders up by name.
void RegisterSpriteMaskShaders() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::Shader::Register(std::make_shared<SpriteMaskShader>());
        engine::Shader::Register(std::make_shared<SpriteMaskedShader>());
    });
}

void TarqSpriteMask::StencilReferenceValue(int value) {
    stencilReferenceValue_ = value;
    if (spriteRenderer != nullptr && spriteRenderer->material) {
        spriteRenderer->material->SetInt(StencileReferenceValueShaderParamName, value);
    }
}

void TarqSpriteMask::Awake() {
    RegisterSpriteMaskShaders();
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (spriteRenderer == nullptr) spriteRenderer = gameObject()->AddComponent<engine::SpriteRenderer>();
    stencilReferenceValue_ = 0;
    // Takes the lowest free slot: with slots 0 and 1 in use, the mask gets value 3 in slot 2. Zero
    // is never given out, because it means unmasked.
    for (int i = 0; i < maxStencilReferenceNumber; ++i) {
        if (usedStencilReferencesValues[static_cast<std::size_t>(i)] == 0) {
            stencilReferenceValue_ = i + 1;
            usedStencilReferencesValues[static_cast<std::size_t>(i)] = i + 1;
            break;
        }
    }
    // With all slots taken the value stays 0: the mask marks nothing, and sprites below it that
    // have no other value are drawn whole.
    if (stencilReferenceValue_ == 0) engine::Log::Error("Brak wolnych wartości referencyjnych stencil!");
    const auto material = MaterialOf(spriteRenderer, ShaderName);
    shader = material->shader;
    material->SetInt(StencileReferenceValueShaderParamName, stencilReferenceValue_);
}

// Runs after Awake has chosen the number. Sprites not active yet are passed over and fetch the
// number in their own Start.
void TarqSpriteMask::Start() {
    for (TarqSpriteMasked* masked : gameObject()->GetComponentsInChildren<TarqSpriteMasked>(false)) {
        if (masked->isActiveAndEnabled()) masked->SetStencilReferenceValue(stencilReferenceValue_);
    }
}

void TarqSpriteMask::OnDestroy() {
    // Value 0 holds no slot, and the check also keeps the index within the array.
    if (stencilReferenceValue_ > 0 && stencilReferenceValue_ <= maxStencilReferenceNumber) {
        usedStencilReferencesValues[static_cast<std::size_t>(stencilReferenceValue_ - 1)] = 0;
    }
}

void TarqSpriteMasked::SetStencilReferenceValue(int newStencilReference) {
    // Before Awake there is no renderer, and the value is then dropped rather than kept for later.
    if (spriteRenderer == nullptr || newStencilReference == stencilReferenceValue) return;
    stencilReferenceValue = newStencilReference;
    if (spriteRenderer->material) {
        spriteRenderer->material->SetInt(TarqSpriteMask::StencileReferenceValueShaderParamName,
                                         newStencilReference);
    }
}

void TarqSpriteMasked::Awake() {
    RegisterSpriteMaskShaders();
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (spriteRenderer == nullptr) spriteRenderer = gameObject()->AddComponent<engine::SpriteRenderer>();
    shader = MaterialOf(spriteRenderer, ShaderName)->shader;
}

void TarqSpriteMasked::Start() {
    // A value already handed down by the mask stands. Asking upwards otherwise covers sprites that
    // start or are added after their mask, so the order of the Start calls does not matter.
    if (stencilReferenceValue != 0) return;
    if (auto* mask = gameObject()->GetComponentInParent<TarqSpriteMask>()) {
        SetStencilReferenceValue(mask->StencilReferenceValue());
    }
}
