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
// On the sharing renderer (the engine's software one) the upload takes the pixels over: the surface then
// reads the texture's own memory, so a picture is held once, not twice.
class Texture {
  public:
    // PNG, SVG or any format SDL_image reads; null (and a warning) when it cannot be read. A file already
    // loaded and still in use is the same texture.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // Starts decoding the file on a thread of its own; a later Load of the same path takes the decoded
    // picture (waiting for the rest of the decoding when it comes early) instead of decoding it again.
    static void Prefetch(const std::string& path);
    // Whether a Load of the path would find its prefetched picture decoded (or nothing being decoded).
    static bool PrefetchDone(const std::string& path);
    // Picture files decoded so far (a file found loaded is not counted again).
    static std::uint64_t FilesDecoded();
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
    // Whether the surface reads the uploaded texture's memory.
    bool sharesPixels() const { return shared_; }

    // The software renderer whose uploads take the pixels over; before it is destroyed, null again, which
    // hands every texture sharing its memory a copy of its own.
    static void SetSharingRenderer(SDL_Renderer* renderer);

  private:
    Texture(SDL_Surface* surface, std::string name);
    // A plain RGBA PNG decoded straight into a texture of the sharing renderer; null when it is not one.
    static std::shared_ptr<Texture> LoadIntoRenderer(const std::string& path, SDL_Renderer* renderer);
    bool UploadShared(SDL_Renderer* renderer);
    void Unshare();
    SDL_Surface* surface_;
    std::string name_;
    int width_ = 0, height_ = 0;
    SDL_Texture* uploaded_ = nullptr;
    SDL_Renderer* uploadedFor_ = nullptr;
    std::uint64_t generation_ = 0;
    bool shared_ = false;
};

}  // namespace engine
