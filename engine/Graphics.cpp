/*
 * Sets up SDL rendering into a window, or into a memory surface when headless, and draws each
 * frame through it. Render clears the target, sorts and draws the enabled renderers the main
 * camera can see, runs the overlay passes, keeps the draw records for DumpText, then presents.
 * Whatever depends on the renderer (the scratch texture, the renderer shared with Texture,
 * uploaded textures) must be let go before the renderer is destroyed, so the destructor and Resize
 * both release first and raise the generation counter. Atlases and fonts are cached here by name
 * and by path and size, independent of the renderer.
 */
#include "engine/Graphics.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Camera.h"
#include "engine/Font.h"
#include "engine/Log.h"
#include "engine/RenderContext.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "engine/SpriteAtlas.h"
#include "engine/Texture.h"

namespace engine {

namespace {
// Shared by all Graphics objects and only ever raised, so a number seen with one renderer is not
// met again with a later one, even after a Graphics is destroyed and another made.
std::atomic<std::uint64_t> g_rendererGeneration{1};

// GAME_FONT wins when it names an existing path; otherwise the first installed candidate is taken.
// With none of them present the result is empty, and GetFont then returns null for an empty path
// until SetDefaultFontPath supplies one.
std::string FindDefaultFont() {
    if (const char* env = std::getenv("GAME_FONT"); env != nullptr && std::filesystem::exists(env))
        return env;
    for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"}) {
        if (std::filesystem::exists(candidate)) return candidate;
    }
    return {};
}
}  // namespace

std::uint64_t Graphics::RendererGeneration() {
    return g_rendererGeneration.load();
}

// Failures here are logged, not thrown: the object still exists with a null renderer, which ok()
// reports and Render checks. A size with either side zero or negative is replaced as a whole, so
// 800 x 0 becomes 1280 x 720, not 800 x 720.
Graphics::Graphics(const Engine::Options& options) : width_(options.width), height_(options.height) {
    if (width_ <= 0 || height_ <= 0) {
        Log::Error("Window size must be positive; using 1280 x 720");
        width_ = 1280;
        height_ = 720;
    }
    if (options.headless) {
        // The software renderer needs no video subsystem, only a surface to draw into, so headless
        // runs never start SDL video and ownsVideo_ stays false.
        target_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
        if (target_ != nullptr) renderer_ = SDL_CreateSoftwareRenderer(target_);
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("Video not available: ") + SDL_GetError());
        } else {
            ownsVideo_ = true;
            // The software renderer draws into the window's own surface; left to itself, SDL would put
            // an accelerated renderer under that surface (on a machine without a GPU, a GL rasteriser
            // compiled at start-up), which costs start-up time and memory and shows nothing more.
            const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
            if (driver != nullptr && SDL_strcasecmp(driver, "software") == 0)
                SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
            window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       width_, height_, SDL_WINDOW_RESIZABLE);
            if (window_ != nullptr) {
                // Accelerated and synchronised to the display is tried first; a machine that
                // refuses it gets the software renderer, with the framebuffer hint set beforehand
                // as above. Default priority lets a value the user gave through the environment
                // stand.
                renderer_ =
                    SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
                if (renderer_ == nullptr) {
                    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
                    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
                }
            }
        }
    }
    if (renderer_ == nullptr) {
        Log::Error(std::string("Renderer not created: ") + SDL_GetError());
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        ShareWithRenderer();
    }
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) Log::Error(std::string("Fonts not available: ") + TTF_GetError());
    defaultFontPath_ = FindDefaultFont();
}

// Teardown runs from dependents to owners: cached fonts go before SDL_ttf shuts down, the scratch
// texture before its renderer, the renderer before the surface or window it draws into, and video
// last.
Graphics::~Graphics() {
    fonts_.clear();
    atlases_.clear();
    if (ttfReady_) TTF_Quit();
    Texture::SetSharingRenderer(nullptr);
    ReleaseScratch();
    ++g_rendererGeneration;
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (target_ != nullptr) SDL_FreeSurface(target_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Does nothing for a window, whose size SyncSize reads back instead. The surface cannot change
// size in place, so it and its renderer are rebuilt; textures made with the old renderer become
// stale through the raised generation. If the rebuild fails, renderer_ is null and Render draws
// nothing.
void Graphics::Resize(int width, int height) {
    if (window_ != nullptr || width <= 0 || height <= 0) return;
    Texture::SetSharingRenderer(nullptr);
    ReleaseScratch();
    ++g_rendererGeneration;
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (target_ != nullptr) SDL_FreeSurface(target_);
    width_ = width;
    height_ = height;
    target_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = target_ != nullptr ? SDL_CreateSoftwareRenderer(target_) : nullptr;
    if (renderer_ != nullptr) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ShareWithRenderer();
}

// Must run after each change of renderer_. A null renderer, or one whose info cannot be read,
// counts as not software, and sharing is then switched off.
void Graphics::ShareWithRenderer() {
    // Only the software renderer keeps a texture's pixels in place, where a surface can read them.
    SDL_RendererInfo info;
    software_ = renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    Texture::SetSharingRenderer(software_ ? renderer_ : nullptr);
}

// The returned texture may be larger than asked and still hold earlier pixels, so callers must
// limit themselves to their own rectangle. It stays owned here and is valid only until a later
// call replaces it or the renderer goes.
SDL_Texture* Graphics::Scratch(std::uint32_t format, int width, int height) {
    if (renderer_ == nullptr || width <= 0 || height <= 0) return nullptr;
    if (scratch_ != nullptr && scratchFormat_ == format && scratchWidth_ >= width && scratchHeight_ >= height)
        return scratch_;
    // Within one format the size only grows, so alternating requests settle on one texture:
    // holding 200 x 50 and asked for 100 x 80, it makes 200 x 80. A change of format starts again
    // from the requested size. Both are worked out before ReleaseScratch zeroes the old size.
    const int w = std::max(width, scratchFormat_ == format ? scratchWidth_ : 0);
    const int h = std::max(height, scratchFormat_ == format ? scratchHeight_ : 0);
    ReleaseScratch();
    scratch_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (scratch_ == nullptr) return nullptr;
    SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_NONE);
    scratchFormat_ = format;
    scratchWidth_ = w;
    scratchHeight_ = h;
    return scratch_;
}

// Call while the renderer that made the texture is still alive. Zeroing the size keeps the next
// Scratch call from growing from a texture that is gone.
void Graphics::ReleaseScratch() {
    if (scratch_ != nullptr && renderer_ != nullptr) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    scratchWidth_ = scratchHeight_ = 0;
}

std::uint32_t Graphics::pixelFormat() const {
    if (target_ != nullptr) return target_->format->format;
    if (window_ != nullptr) {
        const std::uint32_t format = SDL_GetWindowPixelFormat(window_);
        if (format != SDL_PIXELFORMAT_UNKNOWN) return format;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

void Graphics::SetVSync(bool on) {
    vsync_ = on;
    ApplyVSync();
}

// Holds are counted, so overlapping holders need not know of each other; only the first hold and
// the last release reach SDL. A release without a hold is ignored and the count never goes below
// zero.
void Graphics::HoldVSync() {
    if (++vsyncHolds_ == 1) ApplyVSync();
}

void Graphics::ReleaseVSync() {
    if (vsyncHolds_ > 0 && --vsyncHolds_ == 0) ApplyVSync();
}

void Graphics::ApplyVSync() {
    if (window_ != nullptr && renderer_ != nullptr) SDL_RenderSetVSync(renderer_, vsync_ && vsyncHolds_ == 0);
}

// The renderer's output size is in pixels and can differ from the window size on high-density
// displays. If the query fails or gives zero, the last good size is kept; headless, the size is
// the surface's own.
void Graphics::SyncSize(Screen& screen) {
    if (window_ != nullptr && renderer_ != nullptr) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
            width_ = w;
            height_ = h;
        }
    }
    screen.SetSize(width_, height_);
}

// The position in the list is the drawing order: {"Back", "Front"} becomes Default, Back, Front,
// while {"Back", "Default"} is kept as given. SortingLayerIndex relies on Default being present,
// or its fallback would call itself without end.
void Graphics::SetSortingLayers(std::vector<std::string> names) {
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    sortingLayers_ = std::move(names);
}

int Graphics::SortingLayerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < sortingLayers_.size(); ++i) {
        if (sortingLayers_[i] == name) return static_cast<int>(i);
    }
    // An unknown layer draws with Default, as the engine this mirrors does.
    return SortingLayerIndex("Default");
}

void Graphics::RegisterAtlas(std::shared_ptr<SpriteAtlas> atlas) {
    if (atlas) atlases_.insert_or_assign(atlas->name(), atlas);
}

std::shared_ptr<SpriteAtlas> Graphics::GetAtlas(std::string_view name) const {
    auto it = atlases_.find(name);
    if (it == atlases_.end()) {
        Log::Warning("Atlas not registered: " + std::string(name));
        return nullptr;
    }
    return it->second;
}

// The key holds the resolved file, so an empty path and the default path spelled out share one
// entry. A font that fails to open is not cached, and the next request tries again.
std::shared_ptr<Font> Graphics::GetFont(const std::string& path, int pointSize) {
    if (!ttfReady_) return nullptr;
    const std::string& file = path.empty() ? defaultFontPath_ : path;
    if (file.empty()) return nullptr;
    auto key = std::make_pair(file, pointSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    auto font = Font::Open(file, pointSize);
    if (font) fonts_[key] = font;
    return font;
}

void Graphics::UnloadUnusedAssets() {
    // A count of one means that only this cache still holds the font.
    std::erase_if(fonts_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void Graphics::Render(Engine& engine) {
    if (renderer_ == nullptr) return;
    Camera* camera = Camera::main();
    const Color background = camera != nullptr ? camera->backgroundColor : Color::Black();
    SDL_SetRenderDrawColor(renderer_, background.R8(), background.G8(), background.B8(), background.A8());
    SDL_RenderClear(renderer_);

    RenderContext context(*this, renderer_, camera, width_, height_);
    struct Item {
        Renderer* renderer;
        int layer;
        int order;
        float z;
        std::size_t index;
    };
    std::vector<Item> items;
    for (Renderer* r : engine.FindObjectsOfType<Renderer>()) {
        // Cleared for all renderers found, inactive ones too, so a renderer skipped or culled
        // below reads as not visible this frame.
        r->visible_ = false;
        if (!r->isActiveAndEnabled()) continue;
        items.push_back({r, SortingLayerIndex(r->sortingLayerName), r->sortingOrder,
                         r->transform().position().z, items.size()});
    }
    // Without a camera the world is skipped, but the screen is still cleared to black and the
    // overlays still run.
    if (camera != nullptr) {
        // Layer decides first, then order, then depth with larger z drawn earlier: at equal layer
        // and order, z 10 is drawn before z 2 and the latter covers it. Full ties keep the order
        // in which the objects were found.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            return a.z > b.z;
        });
        const Rect view = camera->WorldView();
        for (const Item& item : items) {
            Ref<Renderer> r(item.renderer);
            if (!r->WorldBounds().Overlaps(view)) continue;
            r->visible_ = true;
            r->Draw(context);
        }
    }
    for (const auto& pass : overlays_) pass(context);
    lastFrame_ = std::move(context.records());
    SDL_RenderPresent(renderer_);
}

std::string Graphics::DumpText() const {
    std::string out;
    char line[512];
    for (const auto& r : lastFrame_) {
        std::snprintf(line, sizeof line, "%s %s [%.0f,%.0f %.0fx%.0f] #%02X%02X%02X%02X %s/%d %s\n",
                      r.name.c_str(), r.kind.c_str(), r.rect.x, r.rect.y, r.rect.width, r.rect.height,
                      r.color.R8(), r.color.G8(), r.color.B8(), r.color.A8(), r.sortingLayer.c_str(),
                      r.sortingOrder, r.detail.c_str());
        out += line;
    }
    return out;
}

// The caller owns the returned surface and must free it. Null means there is no renderer, or that
// the copy or the read back failed.
SDL_Surface* Graphics::CaptureSurface() const {
    if (renderer_ == nullptr) return nullptr;
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (copy == nullptr) return nullptr;
    if (target_ != nullptr) {
        // A screen has no alpha, but the headless target keeps one that translucent draws wear down: copied
        // as it is (a blended blit would darken those pixels) and then made opaque, as a window shows it.
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetSurfaceBlendMode(target_, &mode);
        SDL_SetSurfaceBlendMode(target_, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(target_, nullptr, copy, nullptr);
        SDL_SetSurfaceBlendMode(target_, mode);
        // The mask comes from the copy's own format, so it hits the alpha byte on either byte
        // order. Rows are stepped by pitch, which is in bytes and may exceed width times four.
        const Uint32 opaque = copy->format->Amask;
        for (int y = 0; y < copy->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
            for (int x = 0; x < copy->w; ++x) row[x] |= opaque;
        }
    } else if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, copy->pixels, copy->pitch) !=
               0) {
        SDL_FreeSurface(copy);
        return nullptr;
    }
    return copy;
}

Color Graphics::ReadPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    // Headless, the pixel is read straight from the drawing surface, alpha included as it stands
    // there; only a window needs a full capture, made and freed for each call.
    SDL_Surface* source = target_;
    SDL_Surface* captured = nullptr;
    if (source == nullptr) source = captured = CaptureSurface();
    if (source == nullptr) return Color::Clear();
    const auto* row =
        static_cast<const std::uint8_t*>(source->pixels) + static_cast<std::ptrdiff_t>(y) * source->pitch;
    // RGBA32 is four bytes in the order R, G, B, A in memory on any machine: x = 5 starts at byte
    // 20 of its row.
    const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 4;
    const Color c = Color::FromBytes(p[0], p[1], p[2], p[3]);
    if (captured != nullptr) SDL_FreeSurface(captured);
    return c;
}

bool Graphics::SaveScreenshot(const std::string& path) const {
    SDL_Surface* copy = CaptureSurface();
    if (copy == nullptr) {
        Log::Error("Screenshot failed: nothing rendered");
        return false;
    }
    const bool saved = IMG_SavePNG(copy, path.c_str()) == 0;
    SDL_FreeSurface(copy);
    if (!saved) Log::Error("Screenshot not saved: " + path + " (" + IMG_GetError() + ")");
    return saved;
}

}  // namespace engine
