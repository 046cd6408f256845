#include "board/StaticBoardLayer.h"

#include <SDL.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RenderContext.h"
#include "engine/Texture.h"

StaticBoardLayer::~StaticBoardLayer() {
    Release();
}

void StaticBoardLayer::Release() {
    if (cache_ != nullptr) SDL_DestroyTexture(cache_);
    cache_ = nullptr;
    cacheRenderer_ = nullptr;
}

engine::Rect StaticBoardLayer::WorldBounds() const {
    if (!sprite) return {};
    const engine::Vector2 size = sprite->size();
    const engine::Vector3 p = gameObject()->transform().position();
    return engine::Rect(p.x - size.x * sprite->pivot.x, p.y - size.y * sprite->pivot.y, size.x, size.y);
}

bool StaticBoardLayer::Draw(engine::RenderContext& context) {
    if (!sprite || !sprite->texture || context.camera() == nullptr) return false;
    SDL_Renderer* target = context.target();
    const engine::Rect view = context.camera()->WorldView();
    const bool stale = cache_ == nullptr || cacheRenderer_ != target || cachedWidth_ != context.width() ||
                       cachedHeight_ != context.height() || cachedView_.x != view.x ||
                       cachedView_.y != view.y || cachedView_.width != view.width ||
                       cachedView_.height != view.height;
    if (stale) {
        Release();
        cache_ = SDL_CreateTexture(target, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   context.width(), context.height());
        if (cache_ == nullptr) return false;
        cacheRenderer_ = target;
        cachedWidth_ = context.width();
        cachedHeight_ = context.height();
        cachedView_ = view;
        SDL_Texture* previous = SDL_GetRenderTarget(target);
        SDL_SetRenderTarget(target, cache_);
        const engine::Color sea = context.camera()->backgroundColor;
        SDL_SetRenderDrawColor(target, engine::Color::ToByte(sea.r), engine::Color::ToByte(sea.g),
                               engine::Color::ToByte(sea.b), 255);
        SDL_RenderClear(target);
        const engine::Rect bounds = WorldBounds();
        const engine::Vector2 topLeft = context.WorldToPixel({bounds.x, bounds.yMax(), 0});
        const engine::Vector2 bottomRight = context.WorldToPixel({bounds.xMax(), bounds.y, 0});
        if (SDL_Texture* picture = sprite->texture->Upload(target)) {
            const SDL_Rect from{static_cast<int>(sprite->rect.x), static_cast<int>(sprite->rect.y),
                                static_cast<int>(sprite->rect.width), static_cast<int>(sprite->rect.height)};
            const SDL_FRect to{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
            SDL_RenderCopyF(target, picture, &from, &to);
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        }
        SDL_SetRenderTarget(target, previous);
        SDL_SetTextureBlendMode(cache_, SDL_BLENDMODE_NONE);
        ++redraws_;
    }
    SDL_RenderCopy(target, cache_, nullptr, nullptr);
    context.Record(
        {gameObject()->name(), "board",
         engine::Rect(0, 0, static_cast<float>(context.width()), static_cast<float>(context.height())), color,
         sortingLayerName, sortingOrder, sprite->name});
    return true;
}
