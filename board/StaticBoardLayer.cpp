/*
 * Draws the board's picture together with a set of registered sprites from cached textures, so
 * that an unchanged view costs one copy per frame. Each draw hashes the sprites' visible state and
 * compares it, the camera view, the output size and the renderer with what the cache was made
 * from. On a mismatch the bare picture is laid down from its own cache and the sprites are blended
 * over it in sorting order. While the camera keeps moving, a separate texture of the whole layer
 * at a fixed scale is stretched into place instead. Large upright sprites are scaled and blended
 * on the CPU, with the scaled texels kept between passes.
 */
#include "board/StaticBoardLayer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/RenderContext.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

namespace {

// Its empty DrawSprite keeps a registered sprite from painting itself through its material;
// DrawBaked paints it into the layer's textures instead.
class BakedShader : public engine::Shader {
  public:
    BakedShader() : engine::Shader("Board/Baked") {}
    void DrawSprite(engine::RenderContext&, const engine::Material&, const engine::Vector2[4], engine::Color,
                    engine::Texture*, engine::Vector2, engine::Vector2) override {}
};

// Folds one value into the running hash. The shifts of the old seed make the result depend on
// order, so two sprites that swap their states give a different hash.
void Mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

}  // namespace

// One material shared by all layers, made on the first call and kept until the program ends.
std::shared_ptr<engine::Material> StaticBoardLayer::BakedMaterial() {
    static auto material = std::make_shared<engine::Material>(std::make_shared<BakedShader>());
    return material;
}

// Takes over the drawing of a renderer by replacing its material. The list holds references whose
// get() may later give null, so each loop over it tests for that. Null input is ignored.
void StaticBoardLayer::Bake(engine::SpriteRenderer* renderer) {
    if (renderer == nullptr) return;
    renderer->material = BakedMaterial();
    baked.emplace_back(renderer);
}

// Hash of what the sprites look like now: shown or not, sprite pointer, colour and x, y position.
// Draw and DrawMoving compare it with the value stored at their last redraw, so any further
// property that should trigger a redraw has to be mixed in here.
std::size_t StaticBoardLayer::BakedState() const {
    std::size_t seed = baked.size();
    for (const auto& ref : baked) {
        const engine::SpriteRenderer* r = ref.get();
        if (r == nullptr) continue;
        const bool shown =
            r->enabled() && r->gameObject()->activeInHierarchy() && r->sprite && r->color.a > 0;
        Mix(seed, shown);
        // A hidden sprite adds just its flag, so moving or recolouring it while hidden causes no
        // redraw.
        if (!shown) continue;
        Mix(seed, std::hash<const void*>{}(r->sprite.get()));
        for (float v : {r->color.r, r->color.g, r->color.b, r->color.a}) Mix(seed, std::hash<float>{}(v));
        const engine::Vector3 p = r->transform().position();
        Mix(seed, std::hash<float>{}(p.x));
        Mix(seed, std::hash<float>{}(p.y));
    }
    return seed;
}

StaticBoardLayer::~StaticBoardLayer() {
    Release();
    ReleaseWhole();
}

// Drops the two textures that have the size of the output. Pointers are cleared along with them,
// so a second call does nothing and the next Draw finds the cache missing and builds it again.
void StaticBoardLayer::Release() {
    if (cache_ != nullptr) SDL_DestroyTexture(cache_);
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    cache_ = nullptr;
    picture_ = nullptr;
    pictureFresh_ = false;
    cacheRenderer_ = nullptr;
}

// Kept apart from Release because the whole-layer texture doesn't depend on the window's size and
// can outlive a resize.
void StaticBoardLayer::ReleaseWhole() {
    if (whole_ != nullptr) SDL_DestroyTexture(whole_);
    whole_ = nullptr;
    wholeRenderer_ = nullptr;
    wholeFresh_ = false;
}

// World y grows upwards, so the rectangle's x, y is the lower left corner. A 10 by 8 sprite with
// pivot 0.5, 0.5 at the origin gives x -5, y -4, width 10, height 8. Only the position of the
// transform is used, and without a sprite the rectangle is empty.
engine::Rect StaticBoardLayer::WorldBounds() const {
    if (!sprite) return {};
    const engine::Vector2 size = sprite->size();
    const engine::Vector3 p = gameObject()->transform().position();
    return engine::Rect(p.x - size.x * sprite->pivot.x, p.y - size.y * sprite->pivot.y, size.x, size.y);
}

// Copies the picture into whichever context is passed and returns its pixel rectangle, unclipped,
// so it may reach past the target. The sprite and its texture must be set; Draw checks both before
// anything leads here.
engine::Rect StaticBoardLayer::DrawPicture(engine::RenderContext& into) const {
    SDL_Renderer* target = into.target();
    const engine::Rect bounds = WorldBounds();
    // Pixel rows grow downwards while world y grows upwards, hence yMax for the top edge and y for
    // the bottom one.
    const engine::Vector2 topLeft = into.WorldToPixel({bounds.x, bounds.yMax(), 0});
    const engine::Vector2 bottomRight = into.WorldToPixel({bounds.xMax(), bounds.y, 0});
    if (SDL_Texture* picture = sprite->texture->Upload(target)) {
        const SDL_FRect from{sprite->rect.x, sprite->rect.y, sprite->rect.width, sprite->rect.height};
        const SDL_FRect to{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
        // Without blending the picture replaces the sea beneath it, its own alpha included. The
        // mode goes back to blending afterwards because the uploaded texture may serve other
        // drawing too.
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        into.CopyTrimmed(picture, from, to);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    }
    return engine::Rect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

// Blends the shown sprites onto the current render target and widens covered to take in their
// corners. The caller passes the picture's rectangle and gets back the area that picture and
// sprites reach together.
void StaticBoardLayer::DrawBaked(engine::RenderContext& into, engine::Rect& covered) {
    // In their sorting order, as they would draw themselves: glows under the shade, selections over it.
    std::vector<const engine::SpriteRenderer*> inOrder;
    for (const auto& ref : baked)
        if (const engine::SpriteRenderer* r = ref.get()) inOrder.push_back(r);
    // A stable sort, so sprites of equal sorting order stay in the order they were registered.
    std::stable_sort(inOrder.begin(), inOrder.end(),
                     [](const auto* a, const auto* b) { return a->sortingOrder < b->sortingOrder; });
    float left = covered.x, top = covered.y, right = covered.xMax(), bottom = covered.yMax();
    for (const engine::SpriteRenderer* r : inOrder) {
        // The same test as in BakedState: a sprite counted as hidden there must not be drawn here,
        // or its changes would go unnoticed.
        if (!r->enabled() || !r->gameObject()->activeInHierarchy() || !r->sprite || r->color.a <= 0) continue;
        engine::Vector3 corners[4];
        if (!r->WorldCorners(corners)) continue;
        engine::Vector2 pixels[4];
        for (int i = 0; i < 4; ++i) {
            pixels[i] = into.WorldToPixel(corners[i]);
            left = std::min(left, pixels[i].x);
            right = std::max(right, pixels[i].x);
            top = std::min(top, pixels[i].y);
            bottom = std::max(bottom, pixels[i].y);
        }
        engine::Texture* texture = r->sprite->texture.get();
        // The sprite's rectangle as a share of its texture: x 64 in a texture 256 wide gives 0.25.
        // A sprite without a texture keeps the full 0 to 1 range.
        engine::Vector2 uvMin{0, 0}, uvMax{1, 1};
        if (texture != nullptr) {
            const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
            uvMin = {r->sprite->rect.x / w, r->sprite->rect.y / h};
            uvMax = {r->sprite->rect.xMax() / w, r->sprite->rect.yMax() / h};
        }
        // True means the sprite is dealt with, even if nothing of it was visible; false leaves it
        // to the ordinary quad.
        if (DrawScaled(into, *r, pixels, uvMin, uvMax)) continue;
        into.DrawQuad(pixels, r->color, texture, uvMin, uvMax);
    }
    // Runs after the last sprite, when the marks show which scaled images this pass needed.
    SweepScaled();
    covered = engine::Rect(left, top, right - left, bottom - top);
}

namespace {

// Equal to within a hundredth of a pixel, which absorbs rounding from the world to pixel
// transform.
bool Near(float a, float b) {
    return std::fabs(a - b) < 0.01f;
}

// x * y / 255 rounded down for every pair of bytes: the blend's products, looked up.
using Products = std::array<std::array<std::uint8_t, 256>, 256>;
// Filled on first use and then shared. Row x holds x times every byte, so a caller can fix one
// factor by taking a row: 128 times 200 is 25600, and entry [128][200] is 100.
const Products& ProductTable() {
    static const Products table = [] {
        Products t{};
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 256; ++y) t[x][y] = static_cast<std::uint8_t>(x * y / 255);
        return t;
    }();
    return table;
}

}  // namespace

// Scales a sprite on the CPU and blends it into the texture that is the current render target.
// False means the case is not handled and nothing was written, so the caller can still draw the
// quad. True also covers sprites that are off the target or fully transparent. The corners must
// come as bottom left, bottom right, top right, top left.
bool StaticBoardLayer::DrawScaled(engine::RenderContext& into, const engine::SpriteRenderer& r,
                                  const engine::Vector2 pixels[4], engine::Vector2 uvMin,
                                  engine::Vector2 uvMax) {
    engine::Texture* texture = r.sprite->texture.get();
    if (texture == nullptr) return false;
    const engine::Vector2 &bl = pixels[0], &br = pixels[1], &tr = pixels[2], &tl = pixels[3];
    // Only upright rectangles qualify; a rotated or skewed sprite has edges whose ends differ in x
    // or y.
    if (!Near(bl.y, br.y) || !Near(tl.y, tr.y) || !Near(bl.x, tl.x) || !Near(br.x, tr.x)) return false;
    // A mirrored copy takes another way through the renderer: it draws as itself.
    if ((br.x < bl.x) != (uvMax.x < uvMin.x) || (bl.y < tl.y) != (uvMax.y < uvMin.y)) return false;
    const float x = std::min(bl.x, br.x), y = std::min(bl.y, tl.y);
    const float w = std::fabs(br.x - bl.x), h = std::fabs(bl.y - tl.y);
    // Whole pixels, as the renderer places a copy; small ones stay with the quad's own drawing.
    const SDL_Rect to{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
    // The area must reach 4096 pixels: 100 by 50 passes, 60 by 60 does not. The upper limit on
    // each side bounds the buffer made for the scaled texels.
    if (w * h < 64 * 64 || to.w > 4096 || to.h > 4096) return false;
    // Entirely outside the target, so there is nothing to draw and the quad isn't needed either.
    if (to.x >= into.width() || to.y >= into.height() || to.x + to.w <= 0 || to.y + to.h <= 0) return true;
    SDL_Renderer* target = into.target();
    // The pixels are read from and written back to the texture now set as target. With no texture
    // set this is null and the quad takes over.
    SDL_Texture* cache = SDL_GetRenderTarget(target);
    SDL_Surface* source = texture->surface();
    std::uint32_t format = 0;
    if (cache == nullptr || source == nullptr || source->format->format != SDL_PIXELFORMAT_RGBA32 ||
        SDL_QueryTexture(cache, &format, nullptr, nullptr, nullptr) != 0)
        return false;
    // Where red and blue lie in a pixel of the cache (green and alpha lie alike in both).
    int red = 0, blue = 2;
    if (format == SDL_PIXELFORMAT_ARGB8888)
        std::swap(red, blue);
    else if (format != SDL_PIXELFORMAT_RGBA32)
        return false;
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Turns the shares back into whole texels: 0.25 of a width of 256 is 64. Rounding instead of
    // truncating keeps a product such as 63.9999 from losing a texel. Minimum and absolute
    // difference give a positive rectangle whichever way the coordinates run.
    const SDL_Rect texels{static_cast<int>(std::lround(std::min(uvMin.x, uvMax.x) * tw)),
                          static_cast<int>(std::lround(std::min(uvMin.y, uvMax.y) * th)),
                          static_cast<int>(std::lround(std::fabs(uvMax.x - uvMin.x) * tw)),
                          static_cast<int>(std::lround(std::fabs(uvMax.y - uvMin.y) * th))};
    const Scaled* scaled = ScaledTexels(source, texels, to.w, to.h);
    if (scaled == nullptr) return false;
    const std::vector<std::uint8_t>& plain = scaled->pixels;
    // Only where the texels are not transparent is the cache read, blended and written.
    const int left = std::max(0, to.x + scaled->left), top = std::max(0, to.y + scaled->top);
    // The box's right and bottom are the last visible column and row, so one is added to get an
    // exclusive end.
    const int right = std::min(into.width(), to.x + scaled->right + 1);
    const int bottom = std::min(into.height(), to.y + scaled->bottom + 1);
    // Also taken when every texel is transparent: the box then keeps its starting values, left =
    // width and right = -1.
    if (right <= left || bottom <= top) return true;
    const SDL_Rect shown{left, top, right - left, bottom - top};
    std::vector<std::uint8_t> under(static_cast<std::size_t>(shown.w) * shown.h * 4);
    // Fetches what lies there already, picture and lower sprites included, as the background of
    // the blend. Asking for the cache's own format lets the same bytes go back without conversion.
    if (SDL_RenderReadPixels(target, &shown, format, under.data(), shown.w * 4) != 0) return false;
    // Blended as the renderer blends a tinted copy: colour and alpha modulated, the colour weighted by
    // that alpha, each step rounded down.
    const Products& times = ProductTable();
    // One table row per tint channel, so that tinting a texel is a single lookup in the loop
    // below.
    const std::uint8_t *byRed = times[r.color.R8()].data(), *byGreen = times[r.color.G8()].data(),
                       *byBlue = times[r.color.B8()].data(), *byAlpha = times[r.color.A8()].data();
    for (int row = 0; row < shown.h; ++row) {
        // Visible span of this row within the scaled image. The index is counted from the image's
        // top, which differs from row when the top is clipped or blank.
        const auto [first, last] = scaled->rows[static_cast<std::size_t>(shown.y - to.y + row)];
        // The span in columns of the buffer, clipped to it. A blank row has first = width and last
        // = -1, so from is not below until and the row is skipped.
        const int from = std::max(0, to.x + first - shown.x),
                  until = std::min(shown.w, to.x + last + 1 - shown.x);
        if (from >= until) continue;
        std::uint8_t* d = under.data() + (static_cast<std::size_t>(row) * shown.w + from) * 4;
        // The source is indexed in the whole scaled image, to.w wide, while d is indexed in the
        // buffer, shown.w wide; both start at the same pixel of the target.
        const std::uint8_t* s =
            plain.data() +
            (static_cast<std::size_t>(shown.y - to.y + row) * to.w + (shown.x - to.x) + from) * 4;
        for (int i = from; i < until; ++i, d += 4, s += 4) {
            // Texel alpha times tint alpha. At zero the background stays as it was read.
            const std::uint8_t a = byAlpha[s[3]];
            if (a == 0) continue;
            // At full alpha the weighting leaves the colour as it is.
            const std::uint8_t* weight = times[a].data();
            const std::uint8_t* rest = times[255 - a].data();
            // For red 200 at alpha 128, untinted, over 50: 128 * 200 / 255 gives 100, 127 * 50 /
            // 255 gives 24, and the sum is 124. The two weights add up to 255 and both products
            // round down, so the sum can't exceed a byte.
            d[red] = static_cast<std::uint8_t>(weight[byRed[s[0]]] + rest[d[red]]);
            d[1] = static_cast<std::uint8_t>(weight[byGreen[s[1]]] + rest[d[1]]);
            d[blue] = static_cast<std::uint8_t>(weight[byBlue[s[2]]] + rest[d[blue]]);
            d[3] = static_cast<std::uint8_t>(a + rest[d[3]]);
        }
    }
    // Writes back just the rectangle that was read; the rest of the cache is untouched.
    SDL_UpdateTexture(cache, &shown, under.data(), shown.w * 4);
    return true;
}

// Finds or makes the given texels at the wanted size, along with the extent of their visible part.
// The result points into scaled_ or scratch_, so it holds only until the next call or sweep,
// either of which may move or erase entries. Null means that SDL couldn't create the view or scale
// into it.
const StaticBoardLayer::Scaled* StaticBoardLayer::ScaledTexels(SDL_Surface* source, const SDL_Rect& texels,
                                                               int width, int height) {
    for (Scaled& s : scaled_) {
        if (s.source == source && s.x == texels.x && s.y == texels.y && s.w == texels.w && s.h == texels.h &&
            s.toW == width && s.toH == height) {
            // Marks the image as needed in this pass, which spares it in the next SweepScaled.
            s.used = true;
            return &s;
        }
    }
    // The texels scaled as the renderer scales a copy in place, alpha and all.
    std::vector<std::uint8_t> plain(static_cast<std::size_t>(width) * height * 4, 0);
    // The surface only wraps the vector's memory. Freeing it leaves the pixels in place, and it
    // has to be gone before the vector is moved into the result.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(plain.data(), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (view == nullptr) return nullptr;
    SDL_Rect from = texels;
    SDL_Rect whole{0, 0, width, height};
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetSurfaceBlendMode(source, &mode);
    // With blending on, the texels would be mixed with the zeroed buffer and their colours
    // darkened by their alpha. The source belongs to the texture, so its former mode is put back
    // whether or not the scaling worked.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    const bool drawn = SDL_BlitScaled(source, &from, view, &whole) == 0;
    SDL_SetSurfaceBlendMode(source, mode);
    SDL_FreeSurface(view);
    if (!drawn) return nullptr;
    // Starts as an empty box, left and top at the far edge and right and bottom at -1, so that the
    // first visible texel sets all four.
    Scaled made{source, texels.x, texels.y, texels.w, texels.h, width, height,
                true,   {},       {},       width,    height,   -1,    -1};
    // Each row starts as the empty span width to -1, which stays when the row has no visible
    // texel.
    made.rows.resize(static_cast<std::size_t>(height), {width, -1});
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = plain.data() + static_cast<std::size_t>(y) * width * 4;
        auto& [first, last] = made.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            if (p[x * 4 + 3] == 0) continue;
            first = std::min(first, x);
            // x only rises, so the last visible column seen is the greatest; first takes the
            // minimum against its start of width.
            last = x;
        }
        // A blank row must not stretch the box.
        if (first > last) continue;
        made.left = std::min(made.left, first);
        made.right = std::max(made.right, last);
        made.top = std::min(made.top, y);
        made.bottom = y;
    }
    made.pixels = std::move(plain);
    // Counts the new image as well, so that the bound holds once it has been added.
    std::size_t kept = made.pixels.size();
    for (const Scaled& s : scaled_) kept += s.pixels.size();
    // Past the bound the oldest go first (a camera zooming makes new sizes every frame).
    while (kept > MaxScaledBytes && !scaled_.empty()) {
        kept -= scaled_.front().pixels.size();
        scaled_.erase(scaled_.begin());
    }
    // An image over the bound by itself has just emptied the list without fitting. It goes to the
    // single scratch slot, where the next such image replaces it, and is made anew on every
    // request.
    if (made.pixels.size() > MaxScaledBytes) {
        scratch_ = std::move(made);
        return &scratch_;
    }
    scaled_.push_back(std::move(made));
    return &scaled_.back();
}

// Drops images not asked for since the last sweep and clears the marks of the rest. New images are
// made with the mark set, so they last through the sweep of their own pass.
void StaticBoardLayer::SweepScaled() {
    std::erase_if(scaled_, [](const Scaled& s) { return !s.used; });
    for (Scaled& s : scaled_) s.used = false;
}

engine::Color StaticBoardLayer::OutsideColor(engine::Color sea) const {
    // Beyond the picture only the flat sprites (the shade) lie over the sea.
    for (const auto& ref : baked) {
        const engine::SpriteRenderer* r = ref.get();
        if (r == nullptr || !r->enabled() || !r->gameObject()->activeInHierarchy() || !r->sprite ||
            r->sprite->texture || r->color.a <= 0)
            continue;
        const float a = r->color.a;
        sea = engine::Color(sea.r * (1 - a) + r->color.r * a, sea.g * (1 - a) + r->color.g * a,
                            sea.b * (1 - a) + r->color.b * a, 1);
    }
    return sea;
}

namespace {

// Rounds outwards to whole pixels and clips to the target, so that partly covered pixels are
// included. From x 10.3 with a width of 5.4 the edge is 15.7, giving columns 10 up to 16, a width
// of 6. A rectangle wholly outside collapses to width or height 0.
SDL_Rect PixelRect(const engine::Rect& r, int width, int height) {
    const int x0 = std::clamp(static_cast<int>(std::floor(r.x)), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::floor(r.y)), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(r.xMax())), 0, width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(r.yMax())), 0, height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// Draws a frame of a moving camera from a texture of the whole layer, made at a fixed scale that
// doesn't depend on the view. It is redrawn for a change in the sprites and not for a change of
// camera. False, for an unusable size or a failed texture, sends Draw on to the sharp path.
bool StaticBoardLayer::DrawMoving(engine::RenderContext& context, std::size_t bakedState) {
    SDL_Renderer* target = context.target();
    const engine::Rect bounds = WorldBounds();
    const int width = static_cast<int>(std::ceil(bounds.width * MovingPixelsPerUnit));
    const int height = static_cast<int>(std::ceil(bounds.height * MovingPixelsPerUnit));
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
    if (whole_ == nullptr || wholeRenderer_ != target) {
        if (whole_ != nullptr) SDL_DestroyTexture(whole_);
        whole_ = SDL_CreateTexture(target, context.pixelFormat(), SDL_TEXTUREACCESS_TARGET, width, height);
        wholeRenderer_ = target;
        if (whole_ == nullptr) return false;
        // The texture is opaque, so stretching it can overwrite what lies beneath instead of
        // blending.
        SDL_SetTextureBlendMode(whole_, SDL_BLENDMODE_NONE);
        wholeFresh_ = false;
    }
    const engine::Color sea = context.camera()->backgroundColor;
    if (!wholeFresh_ || wholeBaked_ != bakedState) {
        SDL_Texture* previous = SDL_GetRenderTarget(target);
        SDL_SetRenderTarget(target, whole_);
        // The clear already carries the tint of the flat sprites, so any pixel at the rim that the
        // picture doesn't reach matches the sea filled in around it.
        const engine::Color outside = OutsideColor(sea);
        SDL_SetRenderDrawColor(target, outside.R8(), outside.G8(), outside.B8(), 255);
        SDL_RenderClear(target);
        // A context of its own, centred on the layer, so that the layer's bounds map onto the full
        // texture wherever the real camera looks.
        engine::RenderContext whole(context.graphics(), target, {bounds.center().x, bounds.center().y, 0},
                                    MovingPixelsPerUnit, width, height);
        engine::Rect covered = DrawPicture(whole);
        DrawBaked(whole, covered);
        // The caller's target must be back before the stretched copy below, which would otherwise
        // go into the texture itself.
        SDL_SetRenderTarget(target, previous);
        wholeFresh_ = true;
        wholeBaked_ = bakedState;
        ++redraws_;
    }
    // The whole layer stretched to where the picture now lies, over the sea as the baked sprites tint it.
    const engine::Vector2 topLeft = context.WorldToPixel({bounds.x, bounds.yMax(), 0});
    const engine::Vector2 bottomRight = context.WorldToPixel({bounds.xMax(), bounds.y, 0});
    const engine::Rect picture(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    // Grows from the picture to everything the shown sprites touch on screen, such as a shade
    // larger than the map.
    engine::Rect reach = picture;
    for (const auto& ref : baked) {
        const engine::SpriteRenderer* r = ref.get();
        if (r == nullptr || !r->enabled() || !r->gameObject()->activeInHierarchy() || !r->sprite ||
            r->color.a <= 0)
            continue;
        const engine::Rect w = r->WorldBounds();
        const engine::Vector2 a = context.WorldToPixel({w.x, w.yMax(), 0});
        const engine::Vector2 b = context.WorldToPixel({w.xMax(), w.y, 0});
        const float x0 = std::min(reach.x, a.x), y0 = std::min(reach.y, a.y);
        reach = engine::Rect(x0, y0, std::max(reach.xMax(), b.x) - x0, std::max(reach.yMax(), b.y) - y0);
    }
    const SDL_Rect covered = PixelRect(reach, context.width(), context.height());
    const SDL_Rect inside = PixelRect(picture, context.width(), context.height());
    // The picture lies within the reach, so equal sizes mean equal rectangles. If they differ, the
    // margin is filled first with the tinted sea and the picture is then copied over its part.
    if (covered.w != inside.w || covered.h != inside.h) {
        const engine::Color outside = OutsideColor(sea);
        // The fill has to replace the pixels, not mix with them; blending is switched on again for
        // later drawing.
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target, outside.R8(), outside.G8(), outside.B8(), 255);
        SDL_RenderFillRect(target, &covered);
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
    }
    context.CopyTrimmed(whole_, {0, 0, static_cast<float>(width), static_cast<float>(height)},
                        {picture.x, picture.y, picture.width, picture.height});
    // Draw reads this to record the area after a successful return.
    covered_ = {covered.x, covered.y, covered.w, covered.h};
    return true;
}

// Puts the bare picture over the sea into the cache and returns its pixel rectangle. It has a
// texture of its own, so when only sprites change, a copy replaces drawing the picture again.
// cache_ must exist, and it is the render target on return, so callers have to save and restore
// their own target.
engine::Rect StaticBoardLayer::PictureAt(engine::RenderContext& context, const engine::Rect& view) {
    SDL_Renderer* target = context.target();
    const engine::Color sea = context.camera()->backgroundColor;
    // Everything the stored picture depends on, apart from the output size: a resize goes through
    // Release, which drops the texture.
    const bool fresh = picture_ != nullptr && pictureFresh_ && pictureView_.x == view.x &&
                       pictureView_.y == view.y && pictureView_.width == view.width &&
                       pictureView_.height == view.height && pictureSprite_ == sprite.get() &&
                       pictureSea_.r == sea.r && pictureSea_.g == sea.g && pictureSea_.b == sea.b;
    if (!fresh) {
        if (picture_ == nullptr)
            picture_ = SDL_CreateTexture(target, context.pixelFormat(), SDL_TEXTUREACCESS_TARGET,
                                         context.width(), context.height());
        // Without room for it the picture is drawn into the cache itself.
        SDL_SetRenderTarget(target, picture_ != nullptr ? picture_ : cache_);
        SDL_SetRenderDrawColor(target, engine::Color::ToByte(sea.r), engine::Color::ToByte(sea.g),
                               engine::Color::ToByte(sea.b), 255);
        SDL_RenderClear(target);
        pictureCovers_ = DrawPicture(context);
        ++pictureRedraws_;
        // The picture now lies in the cache directly. Nothing is marked fresh, so the next call
        // tries again to create the texture.
        if (picture_ == nullptr) return pictureCovers_;
        SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
        pictureView_ = view;
        pictureSprite_ = sprite.get();
        pictureSea_ = sea;
        pictureFresh_ = true;
    }
    SDL_SetRenderTarget(target, cache_);
    // Covers the whole cache and so wipes the sprites of the previous state before DrawBaked adds
    // the new ones.
    SDL_RenderCopy(target, picture_, nullptr, nullptr);
    return pictureCovers_;
}

// Picks one of three ways: copy the cache as it is, rebuild it and then copy, or stretch the whole
// layer while the camera moves. False means nothing was drawn, because the sprite, its texture or
// the camera is missing or the cache couldn't be created.
bool StaticBoardLayer::Draw(engine::RenderContext& context) {
    if (!sprite || !sprite->texture || context.camera() == nullptr) return false;
    SDL_Renderer* target = context.target();
    const engine::Rect view = context.camera()->WorldView();
    const std::size_t bakedState = BakedState();
    // Compares with the view the cache was made for, which can be several frames old, since
    // DrawMoving leaves the cache's view alone.
    const bool sameView = cachedView_.x == view.x && cachedView_.y == view.y &&
                          cachedView_.width == view.width && cachedView_.height == view.height &&
                          cachedWidth_ == context.width() && cachedHeight_ == context.height();
    const bool stale =
        bakedState != cachedBaked_ || cache_ == nullptr || cacheRenderer_ != target || !sameView;
    // A camera that keeps moving gets the whole layer stretched into place each frame; the first frame of a
    // move and the first still one are drawn sharp at the screen's scale.
    const bool moving = !sameView && lastViewMoved_ && cache_ != nullptr && cacheRenderer_ == target &&
                        cachedWidth_ == context.width() && cachedHeight_ == context.height();
    // Compares with the previous call's view. For views A, A, B, C, C the first B is rebuilt
    // sharp, the first C is stretched because the call before it had moved too, and the second C
    // is rebuilt sharp since the cache still holds B.
    const bool viewMoved = !(lastView_.x == view.x && lastView_.y == view.y &&
                             lastView_.width == view.width && lastView_.height == view.height);
    lastView_ = view;
    // Stored only after moving has read the old value; set earlier, the first frame of a move
    // would already count as a continuing one.
    lastViewMoved_ = viewMoved;
    if (moving && viewMoved && DrawMoving(context, bakedState)) {
        const SDL_Rect covered{covered_.x, covered_.y, covered_.w, covered_.h};
        context.Record({gameObject()->name(), "board",
                        engine::Rect(static_cast<float>(covered.x), static_cast<float>(covered.y),
                                     static_cast<float>(covered.w), static_cast<float>(covered.h)),
                        color, sortingLayerName, sortingOrder, sprite->name});
        return true;
    }
    if (stale) {
        // Kept while the window keeps its size.
        if (cache_ == nullptr || cacheRenderer_ != target || cachedWidth_ != context.width() ||
            cachedHeight_ != context.height()) {
            // Also drops the picture's texture, which has the same size and renderer as the cache.
            Release();
            // In the target's own format the per-frame copy is a plain row copy, not a conversion.
            cache_ = SDL_CreateTexture(target, context.pixelFormat(), SDL_TEXTUREACCESS_TARGET,
                                       context.width(), context.height());
        }
        // Release has cleared the cache's renderer and pointer, so the next call counts as stale
        // and tries again.
        if (cache_ == nullptr) return false;
        cacheRenderer_ = target;
        cachedWidth_ = context.width();
        cachedHeight_ = context.height();
        cachedView_ = view;
        cachedBaked_ = bakedState;
        // PictureAt changes the render target, so the caller's is remembered here and restored
        // once the sprites are in.
        SDL_Texture* previous = SDL_GetRenderTarget(target);
        // Only what the layer covers is copied each frame: the camera's clear shows the same sea around it,
        // and a second map beside this one stays uncovered.
        engine::Rect covers = PictureAt(context, view);
        SDL_SetRenderTarget(target, cache_);
        DrawBaked(context, covers);
        // The sprites may reach past the output, so the area is clipped before it serves as a copy
        // rectangle.
        const SDL_Rect covered = PixelRect(covers, context.width(), context.height());
        SDL_SetRenderTarget(target, previous);
        SDL_SetTextureBlendMode(cache_, SDL_BLENDMODE_NONE);
        covered_ = {covered.x, covered.y, covered.w, covered.h};
        ++redraws_;
    }
    const SDL_Rect covered{covered_.x, covered_.y, covered_.w, covered_.h};
    // Source and destination are the same rectangle because the cache has the output's size:
    // pixels are copied one to one, without scaling.
    if (covered.w > 0 && covered.h > 0) SDL_RenderCopy(target, cache_, &covered, &covered);
    context.Record({gameObject()->name(), "board",
                    engine::Rect(static_cast<float>(covered.x), static_cast<float>(covered.y),
                                 static_cast<float>(covered.w), static_cast<float>(covered.h)),
                    color, sortingLayerName, sortingOrder, sprite->name});
    return true;
}
