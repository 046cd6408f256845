#pragma once

#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/Vector.h"
#include "engine/ui/Affine.h"

namespace engine {
class RenderContext;
class Texture;
}  // namespace engine

namespace engine::ui {

// One vertex of a UI mesh, in the element's own space (canvas units, pivot at the origin).
struct UIVertex {
    Vector2 position;
    Color color = Color::White();
    Vector2 uv;  // 0..1 of the texture, v down
};

// What a graphic needs to draw itself: the target, its own space to screen pixels (origin bottom
// left), its rectangle and the alpha of the canvas groups above it.
struct UIDrawState {
    RenderContext& context;
    Affine toScreen;
    Rect rect;
    float groupAlpha = 1;
    int sortingOrder = 0;
};

// Rewrites the triangle list of the graphics on its object before they draw (a keystone tilt, a skew).
class MeshModifier : public Component {
  public:
    virtual void ModifyMesh(std::vector<UIVertex>& triangles) = 0;
};

// Base of what a canvas draws: a colour, a tint set by selectables (colour-block states), and
// whether pointer raycasts can hit it. A graphic emits a triangle list in its own space.
class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    // The tint of a button's state; multiplied into the colour when drawing.
    Color tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }

    // The triangle list for this rectangle after the mesh modifiers on the object.
    std::vector<UIVertex> BuildMesh(const Rect& rect) const;
    virtual void PopulateMesh(const Rect& rect, std::vector<UIVertex>& triangles) const;
    virtual Texture* mainTexture() const { return nullptr; }

    // Draws and records itself.
    virtual void Draw(UIDrawState& state);
    // Makes ahead what the first drawing at this state would make (a layout, a bitmap), drawing nothing.
    virtual void Warm(const UIDrawState& state) {}
    // A point in the element's own space: does it hit? (Rectangle test; images may refine.)
    virtual bool HitsLocalPoint(Vector2 local, const Rect& rect) const;

  protected:
    void Awake() override;
    void OnDestroy() override;
    void DrawMesh(UIDrawState& state, std::vector<UIVertex>& triangles, Texture* texture, const char* kind,
                  const std::string& detail);
    // The bounding box of the rectangle in window pixels (origin top left).
    Rect WindowBounds(const UIDrawState& state, const Rect& local) const;
    Color DrawColor(const UIDrawState& state) const;
    bool HasModifiers() const;

  private:
    const std::vector<Ref<MeshModifier>>& Modifiers() const;

    Color tint_ = Color::White();
    // The object's mesh modifiers, looked up again whenever its list of components changes.
    mutable std::vector<Ref<MeshModifier>> modifiers_;
    mutable std::size_t componentsSeen_ = static_cast<std::size_t>(-1);
    mutable const Component* lastComponentSeen_ = nullptr;
};

// Adds one triangle list quad (two triangles) to a mesh.
void AddQuad(std::vector<UIVertex>& out, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color);

}  // namespace engine::ui
