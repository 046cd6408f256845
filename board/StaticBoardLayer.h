#pragma once

#include <memory>

#include "engine/Rect.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

struct SDL_Texture;

// The map's background, drawn once at screen scale into a cached texture and copied opaquely each frame;
// drawn again only when the camera's view or the window changes. A blended, scaled full-screen sprite
// would cost most of a software-rendered frame.
class StaticBoardLayer : public engine::Renderer {
  public:
    std::shared_ptr<engine::Sprite> sprite;
    ~StaticBoardLayer() override;

    bool Draw(engine::RenderContext& context) override;
    engine::Rect WorldBounds() const override;
    // How many times the cache was drawn (the benchmark and tests read it).
    int cacheRedraws() const { return redraws_; }

  private:
    void Release();
    SDL_Texture* cache_ = nullptr;
    void* cacheRenderer_ = nullptr;
    engine::Rect cachedView_;
    int cachedWidth_ = 0, cachedHeight_ = 0;
    int redraws_ = 0;
};
