/*
 * Compares the pixels that engine::Texture reads with those SDL_image gives for the same file, and
 * follows where they are held. Write saves a test PNG, Reference decodes it with SDL_image, and
 * Pixels flattens a surface into a byte string, so two pictures are compared as strings.
 * sharesPixels is true once a renderer holds the picture and false again when that renderer goes.
 * The tests follow it through loading, first upload, a change of renderer and prefetching.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Texture.h"

namespace {

namespace fs = std::filesystem;

// Pictures written by SDL_image, read back as the game reads them.
class TextureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Named after the process id, so test processes running together do not remove each
        // other's files.
        dir = fs::temp_directory_path() / ("texture_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A 37 x 23 picture of every alpha and colour ramp (odd sizes: no row lines up with a page).
    std::string Write(const char* name, Uint32 format) {
        // Drawn in RGBA whatever the format asked for, so the files differ only by the conversion
        // before saving.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < s->h; ++y) {
            // Rows start pitch bytes apart, which may be more than width times 4.
            auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                // RGBA32 fixes the order of bytes in memory as red, green, blue, alpha on every
                // platform.
                Uint8* p = row + x * 4;
                p[0] = static_cast<Uint8>(x * 7);
                p[1] = static_cast<Uint8>(y * 11);
                p[2] = static_cast<Uint8>(x * y);
                // The cast keeps the low 8 bits, so the ramp wraps: x 15, y 1 gives (15 + 37) * 5
                // = 260, stored as 4. The 851 pixels run through all 256 alpha values, as 5 is
                // odd.
                p[3] = static_cast<Uint8>((x + y * s->w) * 5);
            }
        }
        // Converting to RGB24 drops the alpha, which gives a file without an alpha channel.
        SDL_Surface* saved = SDL_ConvertSurfaceFormat(s, format, 0);
        SDL_FreeSurface(s);
        const std::string path = (dir / name).string();
        EXPECT_EQ(IMG_SavePNG(saved, path.c_str()), 0);
        SDL_FreeSurface(saved);
        return path;
    }

    // The picture's pixels as SDL_image reads them, in RGBA bytes.
    static std::string Reference(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        // The format IMG_Load returns depends on the file; an RGB picture may come with 3 bytes a
        // pixel, while Pixels counts on 4.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        std::string out = Pixels(rgba);
        SDL_FreeSurface(rgba);
        return out;
    }
    static std::string Pixels(const SDL_Surface* s) {
        std::string out;
        // Copies each row without the padding after it, so surfaces with different pitches compare
        // equal. The surface must have 4 bytes a pixel.
        for (int y = 0; y < s->h; ++y)
            out.append(static_cast<const char*>(s->pixels) + y * s->pitch,
                       static_cast<std::size_t>(s->w) * 4);
        return out;
    }

    fs::path dir;
};

TEST_F(TextureTest, ReadsThePixelsSdlImageReadsWithAndWithoutARenderer) {
    const std::string rgba = Write("rgba.png", SDL_PIXELFORMAT_RGBA32);
    const std::string rgb = Write("rgb.png", SDL_PIXELFORMAT_RGB24);
    for (bool withEngine : {false, true}) {
        std::unique_ptr<engine::Engine> e;
        // Lives for one pass of the loop; the pass without it loads with no renderer present.
        if (withEngine) e = std::make_unique<engine::Engine>();
        for (const std::string& path : {rgba, rgb}) {
            const auto texture = engine::Texture::Load(path);
            ASSERT_NE(texture, nullptr) << path;
            EXPECT_EQ(Pixels(texture->surface()), Reference(path)) << path << " engine " << withEngine;
            EXPECT_EQ(texture->width(), 37);
            EXPECT_EQ(texture->height(), 23);
        }
    }
}

TEST_F(TextureTest, OneFileInUseIsOneTextureHeldOnceOnTheSoftwareRenderer) {
    const std::string path = Write("sheet.png", SDL_PIXELFORMAT_RGBA32);
    engine::Engine e;
    auto first = engine::Texture::Load(path);
    auto second = engine::Texture::Load(path);
    ASSERT_NE(first, nullptr);
    // Compares pointers: the second load returned the same object, not an equal picture.
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->sharesPixels());
    // A made picture is handed over at its first upload.
    auto made = engine::Texture::FromPixels(2, 2, std::vector<std::uint8_t>(16, 200));
    // Made from bytes and not yet uploaded, so the texture still holds its pixels itself.
    EXPECT_FALSE(made->sharesPixels());
    EXPECT_NE(made->Upload(e.graphics().renderer()), nullptr);
    EXPECT_TRUE(made->sharesPixels());
    // 2 x 2 pixels of 4 bytes make the 16 bytes. The cast is there because 200 may not fit a
    // signed char.
    EXPECT_EQ(Pixels(made->surface()), std::string(16, static_cast<char>(200)));
    // Once nothing holds it, the file is read again.
    first.reset();
    second.reset();
    EXPECT_NE(engine::Texture::Load(path), nullptr);
}

TEST_F(TextureTest, KeepsItsPixelsWhenItsRendererGoesAndDrawsOnTheNext) {
    const std::string path = Write("sheet.png", SDL_PIXELFORMAT_RGBA32);
    // Declared outside the block so that it outlives the engine whose renderer held its pixels.
    std::shared_ptr<engine::Texture> texture;
    {
        engine::Engine e;
        texture = engine::Texture::Load(path);
        ASSERT_TRUE(texture && texture->sharesPixels());
        e.graphics().Resize(320, 240);  // a new renderer: the old one's textures go
        EXPECT_FALSE(texture->sharesPixels());
        // The pixels were taken back before the old renderer's texture went, so they can still be
        // read in full.
        EXPECT_EQ(Pixels(texture->surface()), Reference(path));
        EXPECT_NE(texture->Upload(e.graphics().renderer()), nullptr);
        EXPECT_TRUE(texture->sharesPixels());
    }
    EXPECT_FALSE(texture->sharesPixels());
    // Readable even with no engine at all, which is what lets the next one upload them.
    EXPECT_EQ(Pixels(texture->surface()), Reference(path));
    engine::Engine next;
    SDL_Renderer* renderer = next.graphics().renderer();
    SDL_Texture* uploaded = texture->Upload(renderer);
    ASSERT_NE(uploaded, nullptr);
    // Blending would mix the picture with what the target already holds; a plain copy keeps colour
    // and alpha bytes as they are, so the frame can be compared exactly.
    SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_NONE);
    // The picture's own size, so no scaling alters the pixels.
    SDL_Rect where{0, 0, 37, 23};
    ASSERT_EQ(SDL_RenderCopy(renderer, uploaded, nullptr, &where), 0);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &where, SDL_PIXELFORMAT_RGBA32, frame->pixels, frame->pitch), 0);
    EXPECT_EQ(Pixels(frame), Reference(path));
    SDL_FreeSurface(frame);
}

TEST_F(TextureTest, APrefetchedFileIsDecodedOnceAndReadsAsALoadedOne) {
    const std::string rgba = Write("rgba.png", SDL_PIXELFORMAT_RGBA32);
    const std::string rgb = Write("rgb.png", SDL_PIXELFORMAT_RGB24);
    const std::string missing = (dir / "missing.png").string();
    engine::Engine e;
    // The missing file is asked for as well: Prefetch reports nothing to the caller, and the
    // failure shows as a null Load at the end.
    for (const std::string& path : {rgba, rgb, missing}) engine::Texture::Prefetch(path);
    for (const std::string& path : {rgba, rgb}) {
        const auto texture = engine::Texture::Load(path);
        ASSERT_NE(texture, nullptr) << path;
        EXPECT_EQ(Pixels(texture->surface()), Reference(path)) << path;
        // The decoded picture moves into the renderer at its first upload.
        EXPECT_NE(texture->Upload(e.graphics().renderer()), nullptr);
        EXPECT_TRUE(texture->sharesPixels()) << path;
        // Compared again because the pixels changed hands in the upload.
        EXPECT_EQ(Pixels(texture->surface()), Reference(path)) << path;
        EXPECT_EQ(engine::Texture::Load(path), texture) << "taken once, then the file in use";
    }
    EXPECT_EQ(engine::Texture::Load(missing), nullptr);
}

}  // namespace
