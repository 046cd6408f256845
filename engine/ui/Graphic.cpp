/*
 * Draws a canvas element as a coloured triangle list. Draw hands the rectangle to BuildMesh, where
 * the virtual PopulateMesh emits triangles and the object's active modifiers rewrite them;
 * DrawMesh then moves them to window pixels, tints them and records the element. Awake ties the
 * graphic to a RectTransform, adding one when the object has none, and OnDestroy unties it.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/RenderContext.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void AddQuad(std::vector<UIVertex>& out, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
             Color color) {
    // uv v runs down the texture while y runs up.
    const UIVertex bl{{min.x, min.y}, color, {uvMin.x, uvMax.y}};
    const UIVertex br{{max.x, min.y}, color, {uvMax.x, uvMax.y}};
    const UIVertex tr{{max.x, max.y}, color, {uvMax.x, uvMin.y}};
    const UIVertex tl{{min.x, max.y}, color, {uvMin.x, uvMin.y}};
    // Both triangles run the same way round and share the diagonal from bl to tr.
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

void Graphic::Awake() {
    auto* rt = GetComponent<RectTransform>();
    if (rt == nullptr) rt = gameObject()->AddComponent<RectTransform>();
    rt->Attach(this);
}

void Graphic::OnDestroy() {
    if (auto* rt = GetComponent<RectTransform>()) rt->Detach(this);
}

void Graphic::PopulateMesh(const Rect& rect, std::vector<UIVertex>& triangles) const {
    AddQuad(triangles, rect.min(), rect.max(), {0, 0}, {1, 1}, Color::White());
}

// The lookup is repeated when the number of components, the last component or a held reference has
// changed. componentsSeen_ starts at the largest size_t, which forces the first lookup. Switching
// a modifier on or off needs none, as the callers test that on each use.
const std::vector<Ref<MeshModifier>>& Graphic::Modifiers() const {
    const auto& components = gameObject()->components();
    const Component* last = components.empty() ? nullptr : components.back().get();
    const bool stale = std::any_of(modifiers_.begin(), modifiers_.end(), [](const auto& m) { return !m; });
    if (components.size() != componentsSeen_ || last != lastComponentSeen_ || stale) {
        componentsSeen_ = components.size();
        lastComponentSeen_ = last;
        modifiers_.clear();
        for (auto* m : gameObject()->GetComponents<MeshModifier>()) modifiers_.emplace_back(m);
    }
    return modifiers_;
}

bool Graphic::HasModifiers() const {
    for (const auto& m : Modifiers()) {
        if (m && m->isActiveAndEnabled()) return true;
    }
    return false;
}

// Modifiers run in list order, each on the output of the one before.
std::vector<UIVertex> Graphic::BuildMesh(const Rect& rect) const {
    std::vector<UIVertex> triangles;
    PopulateMesh(rect, triangles);
    for (const auto& m : Modifiers()) {
        if (m && m->isActiveAndEnabled()) m->ModifyMesh(triangles);
    }
    return triangles;
}

Color Graphic::DrawColor(const UIDrawState& state) const {
    Color c = color * tint_;
    c.a *= state.groupAlpha;
    return c;
}

// A turned rectangle can have its extremes at any corner, so all four are checked. Screen y runs
// up and window y down: with h 720 and y from 600 to 700, the box starts at 20 and is 100 high.
Rect Graphic::WindowBounds(const UIDrawState& state, const Rect& local) const {
    const float h = static_cast<float>(state.context.height());
    const Vector2 corners[4] = {
        state.toScreen.Apply(local.min()), state.toScreen.Apply({local.xMax(), local.y}),
        state.toScreen.Apply(local.max()), state.toScreen.Apply({local.x, local.yMax()})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vector2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, h - maxY, maxX - minX, maxY - minY};
}

// Records the element even when it has no triangles or no alpha. The recorded box comes from
// state.rect, so a modifier that moves vertices does not change it.
void Graphic::DrawMesh(UIDrawState& state, std::vector<UIVertex>& triangles, Texture* texture,
                       const char* kind, const std::string& detail) {
    const Color base = DrawColor(state);
    if (!triangles.empty() && base.a > 0) {
        const float h = static_cast<float>(state.context.height());
        std::vector<Vector2> pixels(triangles.size());
        std::vector<Color> colors(triangles.size());
        std::vector<Vector2> uv(triangles.size());
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            const Vector2 p = state.toScreen.Apply(triangles[i].position);
            pixels[i] = {p.x, h - p.y};
            colors[i] = triangles[i].color * base;
            uv[i] = triangles[i].uv;
        }
        state.context.DrawTriangles(pixels, colors, uv, {}, texture);
    }
    state.context.Record({gameObject()->name(), kind, WindowBounds(state, state.rect), base, "UI",
                          state.sortingOrder, detail});
}

void Graphic::Draw(UIDrawState& state) {
    auto triangles = BuildMesh(state.rect);
    DrawMesh(state, triangles, mainTexture(), "graphic", "");
}

// All four edges count as inside, so elements that touch both hit on their shared edge.
bool Graphic::HitsLocalPoint(Vector2 local, const Rect& rect) const {
    return local.x >= rect.x && local.x <= rect.xMax() && local.y >= rect.y && local.y <= rect.yMax();
}

}  // namespace engine::ui
