#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

struct SDL_Texture;

namespace engine::ui {

// A sprite or a plain colour: simple (optionally keeping the sprite's aspect), sliced (nine-slice
// panels from the sprite's border), or filled horizontally, vertically or radially by fillAmount.
class Image : public Graphic, public ILayoutElement {
  public:
    ~Image() override;

    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Radial origins: bottom, right, top, left; horizontal: left, right; vertical: bottom, top.
    enum Origin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = Top;
    bool fillClockwise = true;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    // From a registered atlas; a missing atlas or sprite warns and leaves the plain colour.
    bool SetSprite(const std::string& atlas, const std::string& name);

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    void PopulateMesh(const Rect& rect, std::vector<UIVertex>& triangles) const override;
    Texture* mainTexture() const override;
    void Draw(UIDrawState& state) override;
    void Warm(const UIDrawState& state) override;

    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }
    float preferredWidth() const override;
    float preferredHeight() const override;

  private:
    // The rectangle a Simple image fills: inside rect at the sprite's aspect when preserveAspect.
    Rect AspectFitted(const Rect& rect) const;
    void SimpleMesh(const Rect& rect, std::vector<UIVertex>& out) const;
    void SlicedMesh(const Rect& rect, std::vector<UIVertex>& out) const;
    void FilledMesh(const Rect& rect, std::vector<UIVertex>& out) const;
    void UvBounds(Vector2& uvMin, Vector2& uvMax) const;

    // A tinted bitmap of exactly the drawn pixel size: upright simple and sliced images blit it
    // unscaled and unmodulated, the software renderer's fast path.
    bool DrawBaked(UIDrawState& state, const Rect& bounds, Color color);
    // The bitmap for these window pixels, baked again only when what it depends on changed; false when
    // the image is not drawn from a bitmap.
    bool EnsureBaked(const UIDrawState& state, int width, int height, Color color, std::uint8_t bakeAlpha);
    bool Upright(const UIDrawState& state) const;
    // opaque tells whether every pixel came out opaque.
    std::shared_ptr<Texture> Bake(int width, int height, std::uint32_t rgb, std::uint8_t alpha, bool& opaque,
                                  float pixelsPerUnit) const;

    // A large translucent plain fill whose colour changes from frame to frame (a fade): blended from a
    // bitmap of its colour, which the software renderer does several times faster than a blended fill.
    // Once the colour holds it is filled as before.
    bool DrawWash(UIDrawState& state, const Rect& bounds, Color color);
    void ReleaseWash();

    std::shared_ptr<Sprite> sprite_;
    float fillAmount_ = 1;
    std::uint32_t lastFill_ = 0;
    SDL_Texture* wash_ = nullptr;
    const void* washRenderer_ = nullptr;
    std::uint64_t washGeneration_ = 0;
    std::uint32_t washFormat_ = 0, washColor_ = 0;
    int washWidth_ = 0, washHeight_ = 0;
    std::shared_ptr<Texture> baked_;
    const Sprite* bakedSprite_ = nullptr;
    int bakedWidth_ = 0, bakedHeight_ = 0;
    std::uint32_t bakedRgb_ = 0;
    Type bakedType_ = Type::Simple;
    bool bakedCenter_ = true;
    std::uint8_t bakedAlpha_ = 255;  // the translucency inside the bitmap
    bool bakedOpaque_ = false;       // every pixel of the bitmap opaque: copied without blending
    std::uint8_t lastAlpha_ = 255;
};

}  // namespace engine::ui
