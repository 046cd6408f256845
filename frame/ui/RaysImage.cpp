/*
 * Draws a disc of light rays into a texture at its final screen size and copies it unscaled. Draw
 * tries DrawTurned first and leaves whatever that refuses to Image::Draw. BuildTable stores each
 * pixel's wedge place, edge slope and fade for one centre, radius and target size, and Fill makes
 * pixels from that table by adding the turn as a shift. A turn alone therefore needs a new Fill
 * but no new table, and a frame with the same shift and colour needs neither.
 */
#include "frame/ui/RaysImage.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/RenderContext.h"
#include "frame/ui/FlatArt.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// The edge gain is kept in 1/64 of a picture pixel per unit of phase.
constexpr float kGainScale = 64;

bool Near(float a, float b) {
    return std::fabs(a - b) < 0.01f;
}

}  // namespace

RaysImage::~RaysImage() {
    Release();
}

// SDL frees textures along with their renderer, so a picture from another renderer generation is
// just forgotten here; destroying it would touch a dead handle. The table is kept, since it does
// not depend on the renderer.
void RaysImage::Release() {
    if (picture_ != nullptr && pictureGeneration_ == engine::Graphics::RendererGeneration())
        SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    pictureRenderer_ = nullptr;
    filled_ = false;
}

void RaysImage::Draw(engine::ui::UIDrawState& state) {
    if (!DrawTurned(state)) Image::Draw(state);
}

bool RaysImage::DrawTurned(engine::ui::UIDrawState& state) {
    const engine::ui::Affine& m = state.toScreen;
    const float scale = m.ScaleX();
    // The table holds for a turn with one scale on both axes. The positive determinant rules out
    // mirroring, and the dot product of the axes, measured against the squared scale, rules out
    // skew.
    if (type != Type::Simple || HasModifiers() || m.Determinant() <= 0 || !Near(scale, m.ScaleY()) ||
        std::fabs(m.a * m.c + m.b * m.d) > 1e-3f * scale * scale ||
        !Near(state.rect.width, state.rect.height))
        return false;
    const float radius = state.rect.width * scale / 2;
    if (radius < 1 || radius > 4096) return false;

    const engine::Color c = DrawColor(state);
    const engine::Rect bounds = WindowBounds(state, state.rect);
    state.context.Record(
        {gameObject()->name(), "image", bounds, c, "UI", state.sortingOrder, sprite() ? sprite()->name : ""});
    // A fully transparent picture counts as drawn, so Draw does not fall back to the plain image.
    if (c.a <= 0) return true;

    const engine::Vector2 centre = m.Apply(state.rect.center());
    // The map's y runs upwards and the texture's rows run downwards: on a target 1080 high, a
    // centre at y 300 lies at row 780.
    const float centreX = centre.x, centreY = static_cast<float>(state.context.height()) - centre.y;
    if (table_.empty() || !Near(centreX, centreX_) || !Near(centreY, centreY_) || !Near(radius, radius_) ||
        targetWidth_ != state.context.width() || targetHeight_ != state.context.height()) {
        targetWidth_ = state.context.width();
        targetHeight_ = state.context.height();
        BuildTable(centreX, centreY, radius);
        // The clipped size may have changed with the table, so the old picture cannot be reused.
        Release();
    }
    // The disc lies wholly outside the target, so there is nothing to draw and no texture of zero
    // size is asked for.
    if (width_ <= 0 || height_ <= 0) return true;

    SDL_Renderer* target = state.context.target();
    const std::uint64_t generation = engine::Graphics::RendererGeneration();
    if (picture_ == nullptr || pictureRenderer_ != target || pictureGeneration_ != generation) {
        if (pictureGeneration_ == generation) Release();
        picture_ = state.context.CreateBlendBitmap(width_, height_, pictureFormat_);
        if (picture_ == nullptr) return false;
        pictureRenderer_ = target;
        pictureGeneration_ = generation;
        filled_ = false;
    }

    // Turned by the map's angle (counter-clockwise, y up): a pixel shows the picture's angle plus the turn.
    const float turns = std::atan2(m.b, m.a) / (2 * kPi) * FlatArt::kRaysCount;
    // Whole wedges look alike, so just the fraction of a wedge matters. If there were 12 rays, a
    // turn of 45 degrees would be 1.5 wedges and give 0.5 * 65536 = 32768. The floor brings
    // negative turns into range (-0.25 becomes 0.75), and the mask folds a fraction rounded up to
    // 65536 back to 0.
    const auto shift = static_cast<std::uint16_t>(
        static_cast<std::int64_t>(std::lround((turns - std::floor(turns)) * 65536.0f)) & 0xffff);
    if (!Fill(shift, c)) return false;
    const SDL_Rect to{left_, top_, width_, height_};
    SDL_RenderCopy(target, picture_, nullptr, &to);
    return true;
}

// Covers the disc's bounding square clipped to the target: with centre 20 and radius 50, the
// columns run from 0 to 70. Pixels outside the disc keep fade 0, which Fill writes as clear.
void RaysImage::BuildTable(float centreX, float centreY, float radius) {
    ++tableBuilds_;
    centreX_ = centreX;
    centreY_ = centreY;
    radius_ = radius;
    left_ = std::max(0, static_cast<int>(std::floor(centreX - radius)));
    top_ = std::max(0, static_cast<int>(std::floor(centreY - radius)));
    const int right = std::min(targetWidth_, static_cast<int>(std::ceil(centreX + radius)));
    const int bottom = std::min(targetHeight_, static_cast<int>(std::ceil(centreY + radius)));
    width_ = std::max(0, right - left_);
    height_ = std::max(0, bottom - top_);
    table_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Texel{0, 0, 0});
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Distances are taken from the pixel's middle, hence the half.
            const float dx = static_cast<float>(left_ + x) + 0.5f - centreX;
            const float dy = static_cast<float>(top_ + y) + 0.5f - centreY;
            const float d = std::hypot(dx, dy) / radius;
            if (d >= 1) continue;
            Texel& t = table_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x];
            // The cap keeps a phase that rounds up to 65536 within 16 bits instead of wrapping to
            // 0.
            t.phase = static_cast<std::uint16_t>(
                std::min(65535L, std::lround(FlatArt::RaysPhase(dx, dy) * 65536.0f)));
            // RaysWedge's slope: edge pixels per unit of phase.
            const float gain = (2 * kPi / FlatArt::kRaysCount) * d * (FlatArt::kRaysPictureSize / 2.0f);
            // A wedge widens with distance, so one unit of phase spans more pixels further out; a
            // gain of 100 is stored as 6400.
            t.edgeGain = static_cast<std::uint16_t>(std::lround(gain * kGainScale));
            t.fade = static_cast<std::uint8_t>(std::clamp(FlatArt::RaysFade(d), 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
}

// Returns false when SDL gives no format or no lock, and the caller then draws the plain image.
// The format is freed on each way out.
bool RaysImage::Fill(std::uint16_t shift, engine::Color color) {
    const std::uint32_t packedColor =
        (static_cast<std::uint32_t>(color.R8()) << 24) | (color.G8() << 16) | (color.B8() << 8) | color.A8();
    if (filled_ && shift == filledShift_ && packedColor == filledColor_) return true;
    SDL_PixelFormat* format = SDL_AllocFormat(pictureFormat_);
    if (format == nullptr) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) {
        SDL_FreeFormat(format);
        return false;
    }
    ++pictureFills_;
    const std::uint32_t rgb = SDL_MapRGBA(format, color.R8(), color.G8(), color.B8(), 0);
    const std::uint32_t alphaShift = format->Ashift;
    const std::uint32_t colorAlpha = color.A8();
    // A locked texture need not hold its former pixels, so the loop writes each one, clear ones
    // included. Rows advance by pitch, which is in bytes and may exceed the width.
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch);
        const Texel* t = table_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        for (int x = 0; x < width_; ++x, ++t) {
            // The 16-bit sum wraps from one wedge into the next: 60000 + 10000 gives 4464. The
            // first half of a wedge is lit, the second half is clear.
            const std::uint32_t phase = static_cast<std::uint16_t>(t->phase + shift);
            std::uint32_t alpha = 0;
            if (t->fade != 0 && phase < 32768) {
                // The distance to the nearer edge is at most 16384, so its product with a 16-bit
                // gain fits 32 bits. The shift by 14 takes out 65536 * 64 and leaves 1/256:
                // distance 64 with gain 6400 gives 25, plus 128 makes 153 of 256.
                const std::uint32_t fromEdge = std::min(phase, 32768 - phase);
                // Lit share in 1/256: the edge distance in picture pixels plus one half, clamped.
                const std::uint32_t lit =
                    std::min<std::uint32_t>(256, ((fromEdge * t->edgeGain) >> 14) + 128);
                const std::uint32_t shade = (lit * t->fade + 128) >> 8;
                // Multiplying by 257 and shifting by 16 divides by 255 with rounding: 255 and 255
                // give 255, 128 and 128 give 64.
                alpha = (shade * colorAlpha * 257 + 32768) >> 16;
            }
            row[x] = alpha == 0 ? 0 : rgb | (alpha << alphaShift);
        }
    }
    SDL_UnlockTexture(picture_);
    SDL_FreeFormat(format);
    // Set after a complete pass, so a failed one is tried again at the next draw.
    filled_ = true;
    filledShift_ = shift;
    filledColor_ = packedColor;
    return true;
}
