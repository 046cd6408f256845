#include "engine/RenderContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Camera.h"
#include "engine/Graphics.h"
#include "engine/Texture.h"
#include "engine/Transform.h"

namespace engine {

RenderContext::RenderContext(Graphics& graphics, SDL_Renderer* target, const Camera* camera, int width,
                             int height)
    : graphics_(graphics),
      target_(target),
      camera_(camera),
      width_(width),
      height_(height),
      pixelFormat_(graphics.pixelFormat()) {
    if (camera_ != nullptr) {
        cameraPosition_ = camera_->transform().position();
        pixelsPerUnit_ = camera_->pixelsPerUnit();
    }
}

RenderContext::RenderContext(Graphics& graphics, SDL_Renderer* target, Vector3 centre, float pixelsPerUnit,
                             int width, int height)
    : graphics_(graphics),
      target_(target),
      camera_(nullptr),
      width_(width),
      height_(height),
      cameraPosition_(centre),
      pixelsPerUnit_(pixelsPerUnit),
      pixelFormat_(graphics.pixelFormat()) {}

SDL_Texture* RenderContext::CreateBlendBitmap(int width, int height, std::uint32_t& format) const {
    format = pixelFormat_;
    if (SDL_BITSPERPIXEL(format) != 32 || !SDL_ISPIXELFORMAT_ALPHA(format)) format = SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* texture = SDL_CreateTexture(target_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

namespace {

// x / 255 rounded down, exact for 0 <= x <= 65025.
inline std::uint32_t Div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// The same for the two 16-bit halves of x at once (bits 0-15 and 16-31, each at most 65025): the sums
// stay below 65536, so nothing carries from one half into the other.
inline std::uint32_t Div255Pair(std::uint32_t x) {
    return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// One row of a modulated blend, as SDL's blitter computes it: the source alpha scaled, the colours
// weighted by it, the target's share weighted by what is left; each step rounded down. Two channels go
// through each multiplication, a byte apart. Red sits at byte Red of a target pixel, blue across from
// it; green and alpha are alike in both. Clear source pixels leave the target as it is.
template <int Red, bool KeepAlpha>
void BlendFadedRow(std::uint8_t* d, const std::uint8_t* s, int n, std::uint32_t alpha) {
    for (int i = 0; i < n; ++i, d += 4, s += 4) {
        const std::uint32_t a = Div255(s[3] * alpha);
        if (a == 0) continue;
        const std::uint32_t rest = 255 - a;
        std::uint32_t under;
        std::memcpy(&under, d, 4);
        // Red and blue in the target's order, then green beside an opaque alpha (whose weighting is a).
        const std::uint32_t redBlue =
            Red == 0 ? s[0] | (std::uint32_t{s[2]} << 16) : s[2] | (std::uint32_t{s[0]} << 16);
        const std::uint32_t greenAlpha = s[1] | (255u << 16);
        const std::uint32_t outRedBlue = Div255Pair(redBlue * a) + Div255Pair((under & 0x00FF00FFu) * rest);
        const std::uint32_t outGreenAlpha =
            Div255Pair(greenAlpha * a) + Div255Pair(((under >> 8) & 0x00FF00FFu) * rest);
        std::uint32_t out = outRedBlue | (outGreenAlpha << 8);
        if (KeepAlpha) out = (out & 0x00FFFFFFu) | (under & 0xFF000000u);
        std::memcpy(d, &out, 4);
    }
}

}  // namespace

bool RenderContext::BlendFaded(SDL_Surface* source, int x, int y, std::uint8_t alpha) {
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN || target_ == nullptr || source == nullptr || !graphics_.software() ||
        source->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_RenderIsClipEnabled(target_))
        return false;
    std::uint32_t format = pixelFormat_;
    if (SDL_Texture* texture = SDL_GetRenderTarget(target_);
        texture != nullptr && SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0)
        return false;
    void (*row)(std::uint8_t*, const std::uint8_t*, int, unsigned) = nullptr;
    switch (format) {
        case SDL_PIXELFORMAT_ABGR8888:
            row = BlendFadedRow<0, false>;
            break;
        case SDL_PIXELFORMAT_XBGR8888:
            row = BlendFadedRow<0, true>;
            break;
        case SDL_PIXELFORMAT_ARGB8888:
            row = BlendFadedRow<2, false>;
            break;
        case SDL_PIXELFORMAT_XRGB8888:
            row = BlendFadedRow<2, true>;
            break;
        default:
            return false;
    }
    SDL_Rect viewport;
    SDL_RenderGetViewport(target_, &viewport);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(target_, &scaleX, &scaleY);
    if (viewport.x != 0 || viewport.y != 0 || scaleX != 1 || scaleY != 1) return false;
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = std::min(width_, x + source->w), bottom = std::min(height_, y + source->h);
    if (right <= left || bottom <= top || alpha == 0) return true;
    const SDL_Rect shown{left, top, right - left, bottom - top};
    SDL_Texture* scratch = graphics_.Scratch(format, shown.w, shown.h);
    if (scratch == nullptr) return false;
    // The target's pixels under the copy are read into the scratch, blended there and copied back as they
    // are; the read waits for what was drawn before.
    const SDL_Rect area{0, 0, shown.w, shown.h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(scratch, &area, &pixels, &pitch) != 0) return false;
    if (SDL_RenderReadPixels(target_, &shown, format, pixels, pitch) != 0) {
        SDL_UnlockTexture(scratch);
        return false;
    }
    for (int r = 0; r < shown.h; ++r)
        row(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(r) * pitch,
            static_cast<const std::uint8_t*>(source->pixels) +
                static_cast<std::ptrdiff_t>(top - y + r) * source->pitch + (left - x) * 4,
            shown.w, alpha);
    SDL_UnlockTexture(scratch);
    return SDL_RenderCopy(target_, scratch, &area, &shown) == 0;
}

Vector2 RenderContext::WorldToPixel(Vector3 world) const {
    return {(world.x - cameraPosition_.x) * pixelsPerUnit_ + width_ / 2.0f,
            height_ / 2.0f - (world.y - cameraPosition_.y) * pixelsPerUnit_};
}

void RenderContext::DrawTriangles(const std::vector<Vector2>& pixels, const std::vector<Color>& colors,
                                  const std::vector<Vector2>& uv, const std::vector<int>& indices,
                                  Texture* texture) {
    if (pixels.empty()) return;
    std::vector<SDL_Vertex> vertices(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Color c = colors.empty() ? Color::White() : colors[i < colors.size() ? i : colors.size() - 1];
        vertices[i].position = {pixels[i].x, pixels[i].y};
        vertices[i].color = {c.R8(), c.G8(), c.B8(), c.A8()};
        vertices[i].tex_coord = i < uv.size() ? SDL_FPoint{uv[i].x, uv[i].y} : SDL_FPoint{0, 0};
    }
    SDL_Texture* sdlTexture = texture != nullptr ? texture->Upload(target_) : nullptr;
    SDL_RenderGeometry(target_, sdlTexture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

namespace {

constexpr float kSmallQuadPixels = 64 * 64;

bool Near(float a, float b) {
    return std::fabs(a - b) < 0.01f;
}

}  // namespace

void RenderContext::CopyTrimmed(SDL_Texture* texture, const SDL_FRect& source, const SDL_FRect& destination,
                                int flip) {
    SDL_FRect from = source, to = destination;
    if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) return;
    if (to.x >= width_ || to.y >= height_ || to.x + to.w <= 0 || to.y + to.h <= 0) return;
    if (flip == SDL_FLIP_NONE &&
        (to.x < -1 || to.y < -1 || to.x + to.w > width_ + 1 || to.y + to.h > height_ + 1)) {
        // Whole texels only, so the picture keeps its place; what overhangs is under a texel.
        const float perX = from.w / to.w, perY = from.h / to.h;
        const float left = std::floor(std::max(0.0f, -to.x) * perX);
        const float top = std::floor(std::max(0.0f, -to.y) * perY);
        const float right = std::floor(std::max(0.0f, to.x + to.w - static_cast<float>(width_)) * perX);
        const float bottom = std::floor(std::max(0.0f, to.y + to.h - static_cast<float>(height_)) * perY);
        from = {from.x + left, from.y + top, from.w - left - right, from.h - top - bottom};
        to = {to.x + left / perX, to.y + top / perY, to.w - (left + right) / perX,
              to.h - (top + bottom) / perY};
    }
    const SDL_Rect texels{static_cast<int>(std::lround(from.x)), static_cast<int>(std::lround(from.y)),
                          static_cast<int>(std::lround(from.w)), static_cast<int>(std::lround(from.h))};
    if (texels.w <= 0 || texels.h <= 0) return;
    SDL_RenderCopyExF(target_, texture, &texels, &to, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

bool RenderContext::CopyUpright(const Vector2 corners[4], Color color, Texture* texture, Vector2 uvMin,
                                Vector2 uvMax) {
    const Vector2 &bl = corners[0], &br = corners[1], &tr = corners[2], &tl = corners[3];
    if (!Near(bl.y, br.y) || !Near(tl.y, tr.y) || !Near(bl.x, tl.x) || !Near(br.x, tr.x)) return false;
    int flip = SDL_FLIP_NONE;
    if (br.x < bl.x) flip ^= SDL_FLIP_HORIZONTAL;
    if (bl.y < tl.y) flip ^= SDL_FLIP_VERTICAL;
    if (uvMax.x < uvMin.x) flip ^= SDL_FLIP_HORIZONTAL;
    if (uvMax.y < uvMin.y) flip ^= SDL_FLIP_VERTICAL;
    SDL_FRect to{std::min(bl.x, br.x), std::min(bl.y, tl.y), std::fabs(br.x - bl.x), std::fabs(bl.y - tl.y)};
    if (to.w <= 0 || to.h <= 0 || color.a <= 0) return true;
    // Small quads stay triangles: they cost little there, and a shrunk copy samples fine print (the
    // labels' digits) away.
    if (texture != nullptr && to.w * to.h < kSmallQuadPixels) return false;
    if (to.x >= width_ || to.y >= height_ || to.x + to.w <= 0 || to.y + to.h <= 0) return true;
    const SDL_Color c{color.R8(), color.G8(), color.B8(), color.A8()};
    if (texture == nullptr) {
        SDL_SetRenderDrawBlendMode(target_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(target_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(target_, &to);
        SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
        return true;
    }
    SDL_Texture* sdlTexture = texture->Upload(target_);
    if (sdlTexture == nullptr) return true;
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    const SDL_FRect from{std::min(uvMin.x, uvMax.x) * tw, std::min(uvMin.y, uvMax.y) * th,
                         std::fabs(uvMax.x - uvMin.x) * tw, std::fabs(uvMax.y - uvMin.y) * th};
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(sdlTexture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(sdlTexture, c.a);
    CopyTrimmed(sdlTexture, from, to, flip);
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
    return true;
}

void RenderContext::DrawQuad(const Vector2 corners[4], Color color, Texture* texture, Vector2 uvMin,
                             Vector2 uvMax) {
    // Upright quads go to the renderer as rectangle copies: the software renderer fills triangles
    // pixel by pixel through its slowest blitter.
    if (CopyUpright(corners, color, texture, uvMin, uvMax)) return;
    // uv v grows downwards in the texture; corners go bottom-left, bottom-right, top-right, top-left.
    const std::vector<Vector2> pixels{corners[0], corners[1], corners[2], corners[3]};
    const std::vector<Vector2> uv{
        {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
    DrawTriangles(pixels, {color}, uv, {0, 1, 2, 0, 2, 3}, texture);
}

}  // namespace engine
