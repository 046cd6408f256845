/*
 * Compares RenderContext::BlendFaded with SDL's own alpha-modulated texture copy, pixel for pixel.
 * Both start from the same backdrop on the same target, and the results are read back as RGBA
 * bytes and must be equal. The comparison runs on the screen and on bitmaps of several formats,
 * with the picture inside the target and hanging over its edges. A second test checks that the
 * blend declines when a clip rectangle is set.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "EngineFixture.h"
#include "engine/Graphics.h"
#include "engine/RenderContext.h"

namespace {

constexpr int kWidth = 24, kHeight = 12;

// A picture whose alphas cover the blend's corners (clear, nearly clear, half, nearly and fully opaque).
SDL_Surface* Picture(int width, int height) {
    // The caller owns the returned surface and must free it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    const std::uint8_t alphas[] = {0, 1, 77, 128, 200, 254, 255};
    for (int y = 0; y < height; ++y) {
        // Rows are found through the pitch, since a surface may pad its rows. The colour sums
        // below wrap at 256: x = 7, y = 0 gives 259, stored as 3.
        auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < width; ++x, p += 4) {
            p[0] = static_cast<std::uint8_t>(x * 37 + y * 11);
            p[1] = static_cast<std::uint8_t>(255 - x * 13);
            p[2] = static_cast<std::uint8_t>(y * 53 + 7);
            // Alpha shifts by one per column and per row, so neighbours differ: pixel (2, 1) takes
            // entry 3, which is 128.
            p[3] = alphas[(x + y) % 7];
        }
    }
    return s;
}

class FadedBlendTest : public EngineTest {
  protected:
    FadedBlendTest() { engine.graphics().Resize(kWidth, kHeight); }
    SDL_Renderer* renderer() { return engine.graphics().renderer(); }

    // The target's pixels, as RGBA bytes; only the colours when the format keeps no alpha.
    std::vector<std::uint8_t> Read(bool withAlpha) {
        std::vector<std::uint8_t> out(kWidth * kHeight * 4);
        SDL_RenderReadPixels(renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kWidth * 4);
        // A format without alpha has no meaningful fourth byte, so it is zeroed on both sides of
        // the comparison.
        if (!withAlpha)
            for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 0;
        return out;
    }

    // A backdrop of every shade, partly translucent, copied as it is.
    void Backdrop() {
        SDL_Surface* under = Picture(kWidth, kHeight);
        auto* p = static_cast<std::uint8_t*>(under->pixels);
        // One running index works here because rows of 24 four-byte pixels have no padding. The
        // alpha wraps as well: i = 24 gives 258, stored as 2.
        for (int i = 0; i < kWidth * kHeight; ++i) p[i * 4 + 3] = static_cast<std::uint8_t>(90 + i * 7);
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer(), under);
        // Without blending, the copy replaces what an earlier round left on the target, alpha
        // included.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer(), t, nullptr, nullptr);
        // SDL may queue drawing commands. Flushing puts the backdrop on the target now, before the
        // blend under test works on it.
        SDL_RenderFlush(renderer());
        SDL_DestroyTexture(t);
        SDL_FreeSurface(under);
    }
};

TEST_F(FadedBlendTest, GivesThePixelsOfTheRenderersModulatedCopy) {
    struct Case {
        const char* what;
        std::uint32_t format;  // 0: the screen itself
        bool withAlpha;
    };
    const Case cases[] = {{"the screen", 0, true},
                          {"an ARGB bitmap", SDL_PIXELFORMAT_ARGB8888, true},
                          {"an RGBA bitmap", SDL_PIXELFORMAT_ABGR8888, true},
                          {"an opaque RGB bitmap", SDL_PIXELFORMAT_XRGB8888, false}};
    SDL_Surface* picture = Picture(10, 7);
    SDL_Texture* copy = SDL_CreateTextureFromSurface(renderer(), picture);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    for (const Case& c : cases) {
        SDL_Texture* target = nullptr;
        // With format 0 the target stays null, which SDL_SetRenderTarget takes to mean the default
        // target.
        if (c.format != 0) {
            target = SDL_CreateTexture(renderer(), c.format, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
            ASSERT_NE(target, nullptr) << c.what;
        }
        // Inside, and reaching past the left and bottom edges.
        for (const SDL_Point at : {SDL_Point{5, 2}, SDL_Point{-4, 8}}) {
            // At (-4, 8) the 10 by 7 picture shows only its right 6 columns and 4 of its rows on
            // the 24 by 12 target.
            for (const std::uint8_t alpha : {1, 77, 128, 254}) {
                SDL_SetRenderTarget(renderer(), target);
                Backdrop();
                SDL_SetTextureAlphaMod(copy, alpha);
                const SDL_Rect dst{at.x, at.y, picture->w, picture->h};
                SDL_RenderCopy(renderer(), copy, nullptr, &dst);
                const std::vector<std::uint8_t> expected = Read(c.withAlpha);

                // Draw the backdrop again, because the reference copy has already changed the
                // target.
                Backdrop();
                engine::RenderContext context(engine.graphics(), renderer(), nullptr, kWidth, kHeight);
                ASSERT_TRUE(context.BlendFaded(picture, at.x, at.y, alpha)) << c.what;
                // The match is exact, with no tolerance, so the blend has to round just as the
                // renderer does.
                EXPECT_EQ(Read(c.withAlpha), expected)
                    << c.what << " at " << at.x << "," << at.y << ", alpha " << int{alpha};
            }
        }
        // Go back to the default target before the texture that was being drawn to is destroyed.
        SDL_SetRenderTarget(renderer(), nullptr);
        if (target != nullptr) SDL_DestroyTexture(target);
    }
    SDL_DestroyTexture(copy);
    SDL_FreeSurface(picture);
}

TEST_F(FadedBlendTest, LeavesAClippedTargetToTheRenderer) {
    SDL_Surface* picture = Picture(4, 4);
    const SDL_Rect clip{0, 0, 8, 8};
    SDL_RenderSetClipRect(renderer(), &clip);
    engine::RenderContext context(engine.graphics(), renderer(), nullptr, kWidth, kHeight);
    // The picture covers 2 to 5 on both axes, wholly inside the 8 by 8 clip, and is still refused:
    // a set clip is enough, whether or not it would cut anything.
    EXPECT_FALSE(context.BlendFaded(picture, 2, 2, 128)) << "the clip is the renderer's to apply";
    SDL_RenderSetClipRect(renderer(), nullptr);
    SDL_FreeSurface(picture);
}

}  // namespace
