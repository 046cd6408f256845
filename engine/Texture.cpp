/*
 * Loads pictures, keeps their pixels in an SDL surface and uploads them to a renderer on demand.
 * Load tries the textures still alive, then a prefetched surface, then decoding straight into a
 * renderer texture, and last SDL_image. With the sharing renderer, surface and renderer texture
 * use one block of pixels: the surface is a mere view, and Unshare must copy the pixels out before
 * that texture goes. The registry's mutex guards the state common to all textures; Unshare takes
 * it itself, so it must be called with the mutex free.
 */
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <set>

#include "engine/Graphics.h"
#include "engine/Log.h"

namespace engine {

namespace {

// The files map holds weak pointers, so a texture dies with its last user. The shared set holds
// raw pointers, which the destructor and Unshare take out again.
struct Registry {
    std::mutex mutex;
    // Loaded files still in use, by path.
    std::map<std::string, std::weak_ptr<Texture>> files;
    // Files being decoded ahead of their first Load, by path.
    std::map<std::string, std::shared_future<SDL_Surface*>> prefetched;
    // The renderer whose textures may lend their pixels to surfaces; null turns sharing off.
    SDL_Renderer* sharing = nullptr;
    std::set<Texture*> shared;
    // Counts files that Load turned into textures; finding a live one does not count.
    std::uint64_t decoded = 0;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry();  // outlives textures held by other statics
    return *registry;
}

// The answer can be out of date once the lock is released, which is why LoadIntoRenderer compares
// again before it finishes.
SDL_Renderer* SharingRenderer() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.sharing;
}

// The size of a PNG whose pixels decode to 8-bit RGBA exactly as SDL_image reads them: 8 bits a channel,
// colour with alpha, not interlaced, and no chunk that would make a reader convert colours.
bool PlainRgbaPng(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    // The 8-byte signature and the whole IHDR chunk: 4 bytes of length, 4 of type, 13 of data and
    // 4 of checksum make 25, so the stream then stands at the next chunk.
    unsigned char head[33];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head, signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto be32 = [](const unsigned char* p) {
        // PNG stores its numbers with the high byte first: the bytes 0, 0, 1, 0 read as 256.
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    };
    const std::uint32_t w = be32(head + 16), h = be32(head + 20);
    // The limit also keeps later int arithmetic in range: 16384 pixels make a row of 65536 bytes,
    // and 16384 such rows are 1 GiB.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    // The IHDR data starts at byte 16: after width and height come bit depth at 24, colour type at
    // 25 and interlacing at 28.
    if (head[24] != 8 || head[25] != 6 || head[28] != 0) return false;
    // The chunks before the pixels.
    while (true) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) return false;
        const std::uint32_t length = be32(chunk);
        const std::string type(reinterpret_cast<const char*>(chunk + 4), 4);
        if (type == "IDAT") break;
        if (type == "gAMA" || type == "iCCP" || type == "cHRM" || type == "sRGB" || type == "tRNS")
            return false;
        // Skips the chunk's data and its 4-byte checksum. A chunk above 16 MiB ends the check, and
        // the picture then goes through SDL_image.
        if (length > (1u << 24) || !in.seekg(length + 4, std::ios::cur)) return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Decodes a plain RGBA PNG of that size into the given rows; false when it reads otherwise.
bool DecodePlainPng(const std::string& path, int width, int height, void* pixels, int pitch) {
    png_image image;
    // libpng's simplified interface requires a zeroed structure with the version filled in.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    bool read = false;
    // The file is opened anew here, so its size is compared with the one the caller's buffer was
    // made for before anything is written.
    if (png_image_begin_read_from_file(&image, path.c_str()) != 0 && static_cast<int>(image.width) == width &&
        static_cast<int>(image.height) == height) {
        image.format = PNG_FORMAT_RGBA;
        // libpng counts the row stride in components, which are one byte each in this format, so
        // SDL's pitch in bytes can be passed as it is.
        read = png_image_finish_read(&image, nullptr, pixels, pitch, nullptr) != 0;
    }
    png_image_free(&image);
    return read;
}

// The picture of a file as an RGBA surface, for any thread: a plain RGBA PNG straight from libpng, anything
// else through SDL_image; null when it cannot be read.
SDL_Surface* DecodeFile(const std::string& path) {
    int width = 0, height = 0;
    if (PlainRgbaPng(path, width, height)) {
        // The decoder writes every pixel: a buffer of our own spares the clearing SDL gives a new surface
        // (tens of megabytes for an atlas). Without its preallocated mark, the surface frees the buffer.
        const int pitch = width * 4;
        // A picture of 4096 by 4096 has a pitch of 16384 bytes and takes 64 MiB.
        void* pixels = SDL_malloc(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height));
        SDL_Surface* surface =
            pixels != nullptr
                ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_RGBA32)
                : nullptr;
        if (surface == nullptr) {
            SDL_free(pixels);
            return nullptr;
        }
        surface->flags &= ~static_cast<Uint32>(SDL_PREALLOC);
        if (DecodePlainPng(path, width, height, surface->pixels, surface->pitch)) return surface;
        // A failed decode frees the surface with its buffer and goes on to SDL_image below.
        SDL_FreeSurface(surface);
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr || loaded->format->format == SDL_PIXELFORMAT_RGBA32) return loaded;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

}  // namespace

void Texture::Prefetch(const std::string& path) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // One decoding per path: a second request, or one for a texture still alive, does nothing.
    if (registry.prefetched.count(path) != 0) return;
    if (auto found = registry.files.find(path); found != registry.files.end() && !found->second.expired())
        return;
    // The decoded surface waits in the future, owned by nobody else, until Load takes the entry
    // out.
    registry.prefetched[path] = std::async(std::launch::async, [path] {
                                    SDL_Surface* surface = DecodeFile(path);
                                    // SDL keeps an error text for each thread; one it did not start keeps it
                                    // until told.
                                    SDL_TLSCleanup();
                                    return surface;
                                }).share();
}

bool Texture::PrefetchDone(const std::string& path) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.prefetched.find(path);
    // A path with no entry counts as done, so polling ends for files never requested or already
    // taken by Load. The zero wait only asks for the state.
    return found == registry.prefetched.end() ||
           found->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Takes over the surface, which must not be null; the factory functions check that first.
Texture::Texture(SDL_Surface* surface, std::string name)
    : surface_(surface), name_(std::move(name)), width_(surface->w), height_(surface->h) {}

Texture::~Texture() {
    if (shared_) {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        registry.shared.erase(this);
    }
    // A shared surface only borrows the texture's pixels: let it go first.
    SDL_FreeSurface(surface_);
    // SDL destroys a renderer's textures together with it, so only an upload of the current
    // generation is destroyed here.
    if (uploaded_ != nullptr && generation_ == Graphics::RendererGeneration()) SDL_DestroyTexture(uploaded_);
}

// Takes over the surface in every case: it is either kept or freed after conversion, so the caller
// must not touch it again.
std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    if (surface == nullptr) return nullptr;
    SDL_Surface* rgba = surface;
    // A preallocated surface does not own its pixels, so it is copied even when the format already
    // fits.
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32 || (surface->flags & SDL_PREALLOC) != 0) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
    }
    if (rgba == nullptr) return nullptr;
    return std::shared_ptr<Texture>(new Texture(rgba, std::move(name)));
}

std::shared_ptr<Texture> Texture::LoadIntoRenderer(const std::string& path, SDL_Renderer* renderer) {
    int width = 0, height = 0;
    if (renderer == nullptr || !PlainRgbaPng(path, width, height)) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture == nullptr) return nullptr;
    // The software renderer locks its texture's own pixels in place, where they stay for the texture's
    // life: the picture is decoded straight into them.
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Surface* view = nullptr;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        if (DecodePlainPng(path, width, height, pixels, pitch))
            view =
                SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_RGBA32);
        SDL_UnlockTexture(texture);
    }
    // Reached with no view when the lock, the decoding or the view's creation failed; the null
    // result sends Load on to SDL_image.
    if (view == nullptr) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto out = std::shared_ptr<Texture>(new Texture(view, path));
    out->uploaded_ = texture;
    out->uploadedFor_ = renderer;
    out->generation_ = Graphics::RendererGeneration();
    out->shared_ = true;
    bool stillSharing = false;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        // Comparing and inserting under one lock closes the gap with SetSharingRenderer: either it
        // finds this texture in the set, or the change of renderer is seen here.
        stillSharing = registry.sharing == renderer;
        registry.shared.insert(out.get());
    }
    if (!stillSharing) out->Unshare();
    return out;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    Registry& registry = TheRegistry();
    {
        std::lock_guard lock(registry.mutex);
        if (auto found = registry.files.find(path); found != registry.files.end()) {
            if (auto live = found->second.lock()) return live;
        }
    }
    // The entry is taken out under the lock, so one Load alone owns the surface, but the wait for
    // the decoder happens outside it and does not hold up other threads.
    std::shared_future<SDL_Surface*> ahead;
    {
        std::lock_guard lock(registry.mutex);
        if (auto found = registry.prefetched.find(path); found != registry.prefetched.end()) {
            ahead = found->second;
            registry.prefetched.erase(found);
        }
    }
    // A prefetched picture stays a surface until its first upload, which moves it into the renderer.
    std::shared_ptr<Texture> texture =
        ahead.valid() ? FromSurface(ahead.get(), path) : LoadIntoRenderer(path, SharingRenderer());
    // Also reached when the prefetched decoding failed. Reading again on this thread puts the
    // error text where IMG_GetError finds it, as SDL keeps errors per thread.
    if (!texture) {
        SDL_Surface* surface = IMG_Load(path.c_str());
        if (surface == nullptr) {
            Log::Warning("Image not loaded: " + path + " (" + IMG_GetError() + ")");
            return nullptr;
        }
        texture = FromSurface(surface, path);
    }
    if (texture) {
        std::lock_guard lock(registry.mutex);
        ++registry.decoded;
        // Drops the entries of dead textures, so the map does not grow with every file ever
        // loaded.
        std::erase_if(registry.files, [](const auto& entry) { return entry.second.expired(); });
        registry.files[path] = texture;
    }
    return texture;
}

std::uint64_t Texture::FilesDecoded() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.decoded;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The data must be exactly four bytes a pixel: 2 by 3 pixels need 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        Log::Error("Texture::FromPixels: size and data do not match");
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return nullptr;
    for (int y = 0; y < height; ++y) {
        // Copied row by row, since SDL may pad the surface's rows beyond width * 4 while the input
        // is tightly packed.
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                    rgba.data() + static_cast<std::size_t>(y) * width * 4,
                    static_cast<std::size_t>(width) * 4);
    }
    return std::shared_ptr<Texture>(new Texture(surface, "pixels"));
}

// Must run while the previous renderer's textures still exist, because Unshare reads the pixels
// out of them.
void Texture::SetSharingRenderer(SDL_Renderer* renderer) {
    Registry& registry = TheRegistry();
    std::set<Texture*> shared;
    {
        std::lock_guard lock(registry.mutex);
        registry.sharing = renderer;
        // The set is swapped out because Unshare locks the mutex and erases from the registry's
        // set, which would deadlock or upset a loop over it.
        shared.swap(registry.shared);
    }
    for (Texture* texture : shared) texture->Unshare();
}

void Texture::Unshare() {
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        registry.shared.erase(this);
    }
    // The pixels move into a surface of their own before their texture goes.
    SDL_Surface* own = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
    if (own == nullptr) return;
    // Frees the view alone; SDL marks a surface made over given pixels as preallocated and leaves
    // them be. uploaded_ is untouched and can still be drawn.
    SDL_FreeSurface(surface_);
    surface_ = own;
    shared_ = false;
}

// Moves the pixels into a new streaming texture and makes surface_ a view of them, so they are
// held once, not twice. On false the object is unchanged; on true the caller must enter it in the
// shared set.
bool Texture::UploadShared(SDL_Renderer* renderer) {
    if (shared_ || surface_->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                             surface_->w, surface_->h);
    if (texture == nullptr) return false;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Surface* view = nullptr;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, surface_->w, surface_->h, 32, pitch,
                                                  SDL_PIXELFORMAT_RGBA32);
        if (view != nullptr) {
            const std::size_t row = static_cast<std::size_t>(surface_->w) * 4;
            // The texture's pitch may differ from the surface's, so each row is copied on its own.
            for (int y = 0; y < surface_->h; ++y)
                std::memcpy(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                            static_cast<const std::uint8_t*>(surface_->pixels) +
                                static_cast<std::ptrdiff_t>(y) * surface_->pitch,
                            row);
        }
        SDL_UnlockTexture(texture);
    }
    if (view == nullptr) {
        SDL_DestroyTexture(texture);
        return false;
    }
    // The old pixels go only now that the copy and its view exist.
    SDL_FreeSurface(surface_);
    surface_ = view;
    uploaded_ = texture;
    shared_ = true;
    return true;
}

SDL_Texture* Texture::Upload(SDL_Renderer* renderer) {
    if (renderer == nullptr) return nullptr;
    const std::uint64_t generation = Graphics::RendererGeneration();
    // The pointer alone does not prove it is the same renderer, since a new one may get a
    // destroyed one's address; the generation has to match too.
    if (uploaded_ != nullptr && uploadedFor_ == renderer && generation_ == generation) return uploaded_;
    // Another renderer: the pixels cannot stay in the old one's texture.
    if (shared_) Unshare();
    // Comes after Unshare, as a shared surface_ reads its pixels from this very texture.
    if (uploaded_ != nullptr && generation_ == generation) SDL_DestroyTexture(uploaded_);
    uploaded_ = nullptr;
    if (renderer == SharingRenderer() && UploadShared(renderer)) {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        registry.shared.insert(this);
    } else {
        // The ordinary upload copies the pixels, and surface_ keeps its own.
        uploaded_ = SDL_CreateTextureFromSurface(renderer, surface_);
    }
    uploadedFor_ = renderer;
    generation_ = generation;
    // After a failed upload uploaded_ stays null, so the next call tries again.
    if (uploaded_ != nullptr) SDL_SetTextureBlendMode(uploaded_, SDL_BLENDMODE_BLEND);
    return uploaded_;
}

}  // namespace engine
