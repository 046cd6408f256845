/*
 * Hands out sprites from atlases loaded on demand and draws plain rounded panels in memory. Both
 * kinds sit in one cache tied to the renderer's generation, which each lookup checks first.
 * Prefetch and Prefetched bypass that cache and must build the same file path as Get, or the early
 * decoding would not serve the later load.
 */
#include "frame/FrameArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/SpriteAtlas.h"
#include "engine/Texture.h"
#include "frame/TarqAtlasesCollector.h"

namespace FrameArt {

namespace {
struct Cache {
    std::uint64_t generation = 0;
    std::map<std::string, std::shared_ptr<engine::SpriteAtlas>> atlases;
    std::map<int, std::shared_ptr<engine::Sprite>> panels;
};
Cache& TheCache() {
    static Cache cache;
    // A new generation empties both maps before anything is returned, so sprites made for the
    // previous renderer are not handed out again.
    if (cache.generation != engine::Graphics::RendererGeneration()) {
        cache = Cache{};
        cache.generation = engine::Graphics::RendererGeneration();
    }
    return cache;
}
}  // namespace

std::shared_ptr<engine::Sprite> Get(const std::string& atlas, const std::string& sprite) {
    Cache& cache = TheCache();
    auto it = cache.atlases.find(atlas);
    if (it == cache.atlases.end()) {
        auto loaded = engine::SpriteAtlas::LoadDescription(
            atlas, TarqAtlasesCollector::AtlasesFolder() + "/" + atlas + ".json");
        if (!loaded) engine::Log::Warning("The atlas " + atlas + " is missing; plain colours stand in");
        // A failed load is stored as null too, so the file is tried and the warning given once;
        // Release removes that entry and lets the next Get try again.
        it = cache.atlases.emplace(atlas, loaded).first;
    }
    return it->second ? it->second->GetSprite(sprite) : nullptr;
}

void Release(const std::string& atlas) {
    TheCache().atlases.erase(atlas);
}

void Prefetch(const std::string& atlas) {
    engine::SpriteAtlas::PrefetchImage(TarqAtlasesCollector::AtlasesFolder() + "/" + atlas + ".json");
}

bool Prefetched(const std::string& atlas) {
    return engine::SpriteAtlas::ImagePrefetched(TarqAtlasesCollector::AtlasesFolder() + "/" + atlas +
                                                ".json");
}

std::shared_ptr<engine::Sprite> RoundedPanel(int radius) {
    Cache& cache = TheCache();
    if (auto it = cache.panels.find(radius); it != cache.panels.end()) return it->second;
    // Two corners plus four pixels: radius 8 gives 20, and the borders of 9 set below leave a
    // 2-pixel middle to stretch.
    const int size = radius * 2 + 4;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 255);
    const float r = static_cast<float>(radius);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float cx = std::clamp(px, r, size - r), cy = std::clamp(py, r, size - r);
            // Distance from the pixel's centre to the rounded edge, negative inside. Clamping to
            // the inner rectangle makes it curve at the corners only. With radius 8 the corner
            // pixel gets about 2.6, hence alpha 0, and an edge pixel halfway along a side gets
            // -0.5, hence 255.
            const float d = std::hypot(px - cx, py - cy) - r;
            rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    auto sprite = engine::Sprite::FromTexture(engine::Texture::FromPixels(size, size, rgba), "rounded_panel");
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom =
        static_cast<float>(radius + 1);
    cache.panels[radius] = sprite;
    return sprite;
}

}  // namespace FrameArt
