#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"
#include "engine/DrawRecord.h"
#include "engine/Engine.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class Font;
class RenderContext;
class Screen;
class SpriteAtlas;

// Drawing with SDL's 2-D renderer: a window (or, headless, a software renderer on a surface), sorting
// layers, the named sprite atlases, fonts, and what the last frame drew (scene dump, screenshot).
class Graphics {
  public:
    explicit Graphics(const Engine::Options& options);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Bumped whenever a renderer goes away; textures uploaded under an older value are stale.
    static std::uint64_t RendererGeneration();

    bool ok() const { return renderer_ != nullptr; }
    bool headless() const { return window_ == nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel format of what the renderer draws into (the headless surface or the window); caches
    // made in it are copied without a conversion.
    std::uint32_t pixelFormat() const;
    // Whether the renderer is SDL's software one (its pixels are in memory, blended by the processor).
    bool software() const { return software_; }
    // A streaming texture of at least this size in this format, kept for the next call: scratch for the
    // software renderer's blends done here; null when the renderer refuses.
    SDL_Texture* Scratch(std::uint32_t format, int width, int height);
    // Headless only: a new surface of this size.
    void Resize(int width, int height);
    void SetVSync(bool on);
    // While held (by anyone), presents do not wait for the display: frames under a cover that shows
    // nothing new while a scene loads behind it. SetVSync keeps the state asked for, applied once the
    // last hold is let go.
    void HoldVSync();
    void ReleaseVSync();
    bool vsyncHeld() const { return vsyncHolds_ > 0; }
    void SyncSize(Screen& screen);

    // Draws every active renderer, back to front, then the overlay passes, and presents.
    void Render(Engine& engine);
    // Extra passes drawn after the world (the UI).
    using OverlayPass = std::function<void(RenderContext&)>;
    void AddOverlayPass(OverlayPass pass) { overlays_.push_back(std::move(pass)); }

    // Sorting layers in drawing order; "Default" is always present (first when not listed).
    void SetSortingLayers(std::vector<std::string> names);
    int SortingLayerIndex(std::string_view name) const;
    const std::vector<std::string>& sortingLayers() const { return sortingLayers_; }

    void RegisterAtlas(std::shared_ptr<SpriteAtlas> atlas);
    // Null (and a warning) for an unknown atlas.
    std::shared_ptr<SpriteAtlas> GetAtlas(std::string_view name) const;

    // Fonts by path and point size; an empty path is the default font.
    std::shared_ptr<Font> GetFont(const std::string& path, int pointSize);
    const std::string& defaultFontPath() const { return defaultFontPath_; }
    void SetDefaultFontPath(std::string path) { defaultFontPath_ = std::move(path); }

    void UnloadUnusedAssets();

    // The last frame: what was drawn, as records and as text (one line per record).
    const std::vector<DrawRecord>& lastFrame() const { return lastFrame_; }
    std::string DumpText() const;
    // The last rendered frame's pixel (window pixels from the top left); transparent black outside.
    // Headless reads the drawing surface; a window reads its renderer back, which only holds the
    // frame until the next one starts.
    Color ReadPixel(int x, int y) const;
    bool SaveScreenshot(const std::string& path) const;

  private:
    SDL_Surface* CaptureSurface() const;
    void ShareWithRenderer();
    void ApplyVSync();
    void ReleaseScratch();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // headless drawing surface
    int width_ = 0, height_ = 0;
    bool ownsVideo_ = false;
    bool ttfReady_ = false;
    bool vsync_ = true;
    bool software_ = false;
    SDL_Texture* scratch_ = nullptr;
    std::uint32_t scratchFormat_ = 0;
    int scratchWidth_ = 0, scratchHeight_ = 0;
    int vsyncHolds_ = 0;
    std::vector<std::string> sortingLayers_{"Default"};
    std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>> atlases_;
    std::map<std::pair<std::string, int>, std::shared_ptr<Font>> fonts_;
    std::string defaultFontPath_;
    std::vector<OverlayPass> overlays_;
    std::vector<DrawRecord> lastFrame_;
};

}  // namespace engine
