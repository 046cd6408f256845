#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// Pixels kept as a surface (so sizes and hit tests work without a renderer), uploaded to the
// renderer on first draw. A texture outliving its renderer is safe: the upload is simply dropped.
class Texture {
  public:
    // PNG, SVG or any format SDL_image reads; null (and a warning) when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // RGBA bytes, row by row from the top, width * height * 4 of them.
    static std::shared_ptr<Texture> FromPixels(int width, int height, const std::vector<std::uint8_t>& rgba);
    // Takes ownership of the surface.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    SDL_Surface* surface() const { return surface_; }
    SDL_Texture* Upload(SDL_Renderer* renderer);

  private:
    Texture(SDL_Surface* surface, std::string name);
    SDL_Surface* surface_;
    std::string name_;
    int width_ = 0, height_ = 0;
    SDL_Texture* uploaded_ = nullptr;
    SDL_Renderer* uploadedFor_ = nullptr;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
