#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Color.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace engine {
class Material;
class SpriteRenderer;
}  // namespace engine

struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

// The map's background, drawn once at screen scale into a cached texture and copied opaquely each frame;
// drawn again only when the camera's view or the window changes. A blended, scaled full-screen sprite
// would cost most of a software-rendered frame. The glows, selections and the shade, which lie between
// the background and the pieces and change only while they fade, are baked into the same cache: they
// draw through a material that leaves them to this layer, and the cache is drawn again when any of them
// changes colour, picture or visibility.
class StaticBoardLayer : public engine::Renderer {
  public:
    std::shared_ptr<engine::Sprite> sprite;
    std::vector<engine::Ref<engine::SpriteRenderer>> baked;
    // The material of the baked sprites: they draw nothing themselves.
    static std::shared_ptr<engine::Material> BakedMaterial();
    void Bake(engine::SpriteRenderer* renderer);
    ~StaticBoardLayer() override;

    bool Draw(engine::RenderContext& context) override;
    engine::Rect WorldBounds() const override;
    // How many times the cache was drawn (the benchmark and tests read it).
    int cacheRedraws() const { return redraws_; }
    // How many times the picture under the baked sprites was drawn for the screen-scale cache.
    int pictureRedraws() const { return pictureRedraws_; }

    // The scale of the whole-layer cache a moving camera is drawn from.
    static constexpr float MovingPixelsPerUnit = 40;

  private:
    // Draws the picture into the current target through into's mapping; returns the pixels it covers.
    engine::Rect DrawPicture(engine::RenderContext& into) const;
    // Draws the baked sprites over it, widening covered by what of them shows.
    void DrawBaked(engine::RenderContext& into, engine::Rect& covered);
    // Blends a baked sprite into the cache from its texels scaled to the size it shows, by the renderer's
    // own arithmetic (whose tinted scaled copy falls to its slowest blitter); false when it cannot (turned,
    // mirrored, small or unreadable), to draw as itself.
    bool DrawScaled(engine::RenderContext& into, const engine::SpriteRenderer& r,
                    const engine::Vector2 pixels[4], engine::Vector2 uvMin, engine::Vector2 uvMax);

    // The texels of a baked sprite scaled to the size it shows at, kept from one drawing of a cache to the
    // next while the sprite keeps that size (a fading glow redraws the cache every frame).
    struct Scaled {
        const void* source = nullptr;
        int x = 0, y = 0, w = 0, h = 0, toW = 0, toH = 0;
        bool used = false;
        std::vector<std::uint8_t> pixels;
        // Where the texels are not transparent: each row's first and last column (first past last for
        // none), and the rows and columns of them all.
        std::vector<std::pair<int, int>> rows;
        int left = 0, top = 0, right = -1, bottom = -1;
    };
    const Scaled* ScaledTexels(SDL_Surface* source, const SDL_Rect& texels, int width, int height);
    // Drops the scaled texels the last drawing did not use.
    void SweepScaled();
    std::vector<Scaled> scaled_;
    Scaled scratch_;
    // The texels kept at most, in bytes.
    static constexpr std::size_t MaxScaledBytes = 24u << 20;

    // Puts the picture over the sea at the view into the cache, from its own cache when that view is the
    // one it holds; returns the pixels the picture covers.
    engine::Rect PictureAt(engine::RenderContext& context, const engine::Rect& view);
    bool DrawMoving(engine::RenderContext& context, std::size_t bakedState);
    engine::Color OutsideColor(engine::Color sea) const;
    void Release();
    void ReleaseWhole();
    SDL_Texture* whole_ = nullptr;
    void* wholeRenderer_ = nullptr;
    bool wholeFresh_ = false;
    std::size_t wholeBaked_ = 0;
    engine::Rect lastView_;
    bool lastViewMoved_ = false;
    SDL_Texture* cache_ = nullptr;
    void* cacheRenderer_ = nullptr;
    // The picture alone over the sea at the cached view: what the cache starts from when only the baked
    // sprites changed.
    SDL_Texture* picture_ = nullptr;
    engine::Rect pictureView_;
    engine::Rect pictureCovers_;
    const engine::Sprite* pictureSprite_ = nullptr;
    engine::Color pictureSea_;
    bool pictureFresh_ = false;
    int pictureRedraws_ = 0;
    std::size_t BakedState() const;
    engine::Rect cachedView_;
    std::size_t cachedBaked_ = 0;
    int cachedWidth_ = 0, cachedHeight_ = 0;
    int redraws_ = 0;
    // The window pixels the layer covers (its picture and what of the baked sprites shows).
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } covered_;
};
