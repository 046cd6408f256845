/*
 * Holds one copy of the drawn screen with the draw records it stands for, and hands both back
 * while content, renderer and size still match. ReadBack fills the copy from a drawn target, and
 * CopyTo replays it into later frames. Release drops pixels and records together, so neither is
 * kept without the other.
 */
#include "engine/ui/ScreenCache.h"

#include <SDL.h>

#include "engine/Graphics.h"
#include "engine/RenderContext.h"
#include "engine/ui/ObjectIndex.h"

namespace engine::ui {

ScreenCache::~ScreenCache() {
    ObjectIndex<ScreenCache>::Remove(this);
    Release();
}

ScreenCache* ScreenCache::On(const GameObject* object) {
    return ObjectIndex<ScreenCache>::On(object);
}

bool ScreenCache::AnyEnabled() {
    return ObjectIndex<ScreenCache>::Any();
}

void ScreenCache::OnEnable() {
    ObjectIndex<ScreenCache>::Add(this);
}

void ScreenCache::OnDisable() {
    ObjectIndex<ScreenCache>::Remove(this);
    seen_ = false;
    Release();
}

void ScreenCache::Release() {
    // A texture of a renderer that has gone went with it.
    if (copy_ != nullptr && copyGeneration_ == Graphics::RendererGeneration()) SDL_DestroyTexture(copy_);
    copy_ = nullptr;
    copyRenderer_ = nullptr;
    records_.clear();
}

// A changed size, renderer or renderer generation rejects the copy just as changed content does.
// The records are added only once the pixels are in place, so a false result leaves the context's
// records as they were for normal drawing.
bool ScreenCache::CopyTo(RenderContext& context, std::uint64_t content) {
    if (copy_ == nullptr || content_ != content || copyRenderer_ != context.target() ||
        copyGeneration_ != Graphics::RendererGeneration() || width_ != context.width() ||
        height_ != context.height())
        return false;
    if (SDL_RenderCopy(context.target(), copy_, nullptr, nullptr) != 0) return false;
    for (const DrawRecord& r : records_) context.Record(r);
    ++reuses_;
    return true;
}

void ScreenCache::ReadBack(RenderContext& context, std::uint64_t content) {
    SDL_Renderer* renderer = context.target();
    const int width = context.width(), height = context.height();
    if (renderer == nullptr || width <= 0 || height <= 0) return;
    if (copy_ == nullptr || copyRenderer_ != renderer || copyGeneration_ != Graphics::RendererGeneration() ||
        width_ != width || height_ != height) {
        Release();
        // In the target's own format, copied without blending: the same pixels, at the cost of a copy.
        copy_ =
            SDL_CreateTexture(renderer, context.pixelFormat(), SDL_TEXTUREACCESS_STREAMING, width, height);
        if (copy_ == nullptr) return;
        SDL_SetTextureBlendMode(copy_, SDL_BLENDMODE_NONE);
        copyRenderer_ = renderer;
        copyGeneration_ = Graphics::RendererGeneration();
        width_ = width;
        height_ = height;
    }
    void* pixels = nullptr;
    int pitch = 0;
    // Locking needs the streaming access chosen above. If the lock or the read fails, the whole
    // copy goes, since its pixels can no longer be trusted to match content_.
    if (SDL_LockTexture(copy_, nullptr, &pixels, &pitch) != 0) {
        Release();
        return;
    }
    const bool read = SDL_RenderReadPixels(renderer, nullptr, context.pixelFormat(), pixels, pitch) == 0;
    SDL_UnlockTexture(copy_);
    if (!read) {
        Release();
        return;
    }
    content_ = content;
    records_ = context.records();
    ++redraws_;
}

}  // namespace engine::ui
