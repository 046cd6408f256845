#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/Graphics.h"
#include "engine/Log.h"

namespace engine {

Texture::Texture(SDL_Surface* surface, std::string name)
    : surface_(surface), name_(std::move(name)), width_(surface->w), height_(surface->h) {}

Texture::~Texture() {
    if (uploaded_ != nullptr && generation_ == Graphics::RendererGeneration()) SDL_DestroyTexture(uploaded_);
    SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    if (surface == nullptr) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (rgba == nullptr) return nullptr;
    return std::shared_ptr<Texture>(new Texture(rgba, std::move(name)));
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr) {
        Log::Warning("Image not loaded: " + path + " (" + IMG_GetError() + ")");
        return nullptr;
    }
    return FromSurface(surface, path);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        Log::Error("Texture::FromPixels: size and data do not match");
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return nullptr;
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                    rgba.data() + static_cast<std::size_t>(y) * width * 4,
                    static_cast<std::size_t>(width) * 4);
    }
    return std::shared_ptr<Texture>(new Texture(surface, "pixels"));
}

SDL_Texture* Texture::Upload(SDL_Renderer* renderer) {
    if (renderer == nullptr) return nullptr;
    const std::uint64_t generation = Graphics::RendererGeneration();
    if (uploaded_ != nullptr && uploadedFor_ == renderer && generation_ == generation) return uploaded_;
    if (uploaded_ != nullptr && generation_ == generation) SDL_DestroyTexture(uploaded_);
    uploaded_ = SDL_CreateTextureFromSurface(renderer, surface_);
    uploadedFor_ = renderer;
    generation_ = generation;
    if (uploaded_ != nullptr) SDL_SetTextureBlendMode(uploaded_, SDL_BLENDMODE_BLEND);
    return uploaded_;
}

}  // namespace engine
