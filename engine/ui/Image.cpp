/*
 * Draws a sprite or a plain colour into a rectangle, whole, nine-sliced or partly filled. Draw
 * first tries a bitmap baked at the final pixel size with the tint in it, made by Bake and kept by
 * EnsureBaked until one of the values it was matched on changes. Other upright simple images go
 * straight to the renderer, and the rest become a mesh through PopulateMesh. Warm bakes ahead of
 * the first Draw. Large plain fills whose colour is changing can go through a reused texture in
 * DrawWash.
 */
#include "engine/ui/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/RenderContext.h"
#include "engine/SpriteAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {
// Sprite pixels per canvas unit: a sprite of the canvas's reference density draws one to one.
constexpr float kReferencePixelsPerUnit = 100;

// Each axis has its own fraction, so one call maps a point of a rectangle into a uv box.
Vector2 LerpV(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
}  // namespace

// Setting the same sprite again spares the layout a rebuild. A different one can change the
// preferred size, so the layout is marked.
void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite_ == sprite) return;
    sprite_ = std::move(sprite);
    if (UISystem* ui = UISystem::Current(); ui != nullptr && GetComponent<RectTransform>() != nullptr)
        ui->MarkLayoutForRebuild(GetComponent<RectTransform>());
}

// On failure the current sprite is cleared as well, so the earlier picture does not stay.
bool Image::SetSprite(const std::string& atlas, const std::string& name) {
    Engine* engine = Engine::Current();
    std::shared_ptr<Sprite> found;
    if (engine != nullptr) {
        if (auto a = engine->graphics().GetAtlas(atlas)) found = a->GetSprite(name);
    }
    if (!found) {
        Log::Warning("Sprite not found: " + atlas + "/" + name + "; drawing the plain colour");
        SetSprite(nullptr);
        return false;
    }
    SetSprite(found);
    return true;
}

void Image::SetFillAmount(float amount) {
    // std::clamp lets NaN through, so values that are not finite are caught first and become 0,
    // infinity included.
    fillAmount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

Texture* Image::mainTexture() const {
    return sprite_ ? sprite_->texture.get() : nullptr;
}

// A sprite 64 pixels wide at 200 pixels per unit asks for 64 * 100 / 200 = 32 canvas units.
float Image::preferredWidth() const {
    return sprite_ ? sprite_->rect.width * kReferencePixelsPerUnit / sprite_->pixelsPerUnit : 0;
}

float Image::preferredHeight() const {
    return sprite_ ? sprite_->rect.height * kReferencePixelsPerUnit / sprite_->pixelsPerUnit : 0;
}

// Without a usable texture the bounds stay 0 to 1. Otherwise a sprite at x 32, 64 wide, in a
// texture 256 wide gets u from 0.125 to 0.375.
void Image::UvBounds(Vector2& uvMin, Vector2& uvMax) const {
    uvMin = {0, 0};
    uvMax = {1, 1};
    if (!sprite_ || !sprite_->texture) return;
    const float w = static_cast<float>(sprite_->texture->width()),
                h = static_cast<float>(sprite_->texture->height());
    if (w <= 0 || h <= 0) return;
    uvMin = {sprite_->rect.x / w, sprite_->rect.y / h};
    uvMax = {sprite_->rect.xMax() / w, sprite_->rect.yMax() / h};
}

void Image::PopulateMesh(const Rect& rect, std::vector<UIVertex>& out) const {
    switch (type) {
        case Type::Simple:
            SimpleMesh(rect, out);
            break;
        case Type::Sliced:
            if (sprite_ && sprite_->hasBorder()) {
                SlicedMesh(rect, out);
            } else {
                SimpleMesh(rect, out);
            }
            break;
        case Type::Filled:
            FilledMesh(rect, out);
            break;
    }
}

// Shrinks one axis and centres the result. A square sprite in a 200 x 100 rectangle has aspect 1
// against 2, so the width becomes 100 and x moves by 50. Zero sizes skip the fitting and so never
// reach the divisions.
Rect Image::AspectFitted(const Rect& rect) const {
    Rect r = rect;
    if (preserveAspect && sprite_ && sprite_->rect.width > 0 && sprite_->rect.height > 0 && r.width > 0 &&
        r.height > 0) {
        const float aspect = sprite_->rect.width / sprite_->rect.height;
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) / 2;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) / 2;
            r.height = h;
        }
    }
    return r;
}

void Image::SimpleMesh(const Rect& rect, std::vector<UIVertex>& out) const {
    Vector2 uvMin, uvMax;
    UvBounds(uvMin, uvMax);
    const Rect r = AspectFitted(rect);
    AddQuad(out, r.min(), r.max(), uvMin, uvMax, Color::White());
}

// Cuts the rectangle into a 3 x 3 grid: corners keep their size, edges stretch along one axis and
// the middle along both. Needs sprite_ set, which PopulateMesh checks first.
void Image::SlicedMesh(const Rect& rect, std::vector<UIVertex>& out) const {
    Vector2 uvMin, uvMax;
    UvBounds(uvMin, uvMax);
    const Sprite& s = *sprite_;
    const float toUnits = kReferencePixelsPerUnit / s.pixelsPerUnit;
    float left = s.borderLeft * toUnits, right = s.borderRight * toUnits;
    float bottom = s.borderBottom * toUnits, top = s.borderTop * toUnits;
    // A rectangle smaller than its borders shrinks them in proportion.
    if (left + right > rect.width && left + right > 0) {
        // Borders of 20 and 20 in a width of 30 are scaled by 0.75 to 15 each. The middle column
        // then has no width and is skipped below.
        const float k = rect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.height && bottom + top > 0) {
        const float k = rect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
    const float xs[4] = {rect.x, rect.x + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.y, rect.y + bottom, rect.yMax() - top, rect.yMax()};
    // The texture borders are not shrunk with the target ones, so the full border art is squeezed
    // into the smaller space.
    const float us[4] = {uvMin.x, uvMin.x + s.borderLeft / tw, uvMax.x - s.borderRight / tw, uvMax.x};
    // v runs down: the bottom row of the rectangle is the bottom of the sprite.
    const float vs[4] = {uvMax.y, uvMax.y - s.borderBottom / th, uvMin.y + s.borderTop / th, uvMin.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter) continue;
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            // v falls as the rows go up, so vs[row + 1] is the smaller value and goes in as the
            // minimum.
            AddQuad(out, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row + 1]},
                    {us[col + 1], vs[row]}, Color::White());
        }
    }
}

// Straight fills crop the rectangle and the uv by the same fraction, so the picture is uncovered,
// not squeezed. Radial fills build a fan of triangles. An amount of 0 adds nothing.
void Image::FilledMesh(const Rect& rect, std::vector<UIVertex>& out) const {
    Vector2 uvMin, uvMax;
    UvBounds(uvMin, uvMax);
    const float fill = fillAmount_;
    if (fill <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect r = rect;
        Vector2 u0 = uvMin, u1 = uvMax;
        if (fillMethod == FillMethod::Horizontal) {
            // At 0.25 of a rectangle 200 wide, w is 50. From the right, position and u both start
            // that quarter before their ends.
            const float w = r.width * fill, du = (uvMax.x - uvMin.x) * fill;
            if (fillOrigin == Right) {
                r.x = rect.xMax() - w;
                u0.x = uvMax.x - du;
            } else {
                u1.x = uvMin.x + du;
            }
            r.width = w;
        } else {
            // The lower part of the picture has the higher v values, so a fill from the bottom
            // moves u0 and one from the top moves u1.
            const float h = r.height * fill, dv = (uvMax.y - uvMin.y) * fill;
            if (fillOrigin == Top) {
                r.y = rect.yMax() - h;
                u1.y = uvMin.y + dv;
            } else {
                u0.y = uvMax.y - dv;
            }
            r.height = h;
        }
        AddQuad(out, r.min(), r.max(), u0, u1, Color::White());
        return;
    }
    // Radial: a fan from the centre to the rectangle's edge, clockwise from the origin by default.
    const Vector2 c = rect.center();
    const float hw = rect.width / 2, hh = rect.height / 2;
    if (hw <= 0 || hh <= 0) return;
    // Angle 0 points up and grows clockwise, hence sine for x and cosine for y. The ray is
    // stretched until it meets the nearer pair of sides. One running parallel to a pair never
    // meets it, so that distance is set huge instead of dividing by zero.
    auto edgePoint = [&](float degrees) {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float dx = std::sin(r), dy = std::cos(r);
        const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
        const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
        const float t = std::min(tx, ty);
        return Vector2{c.x + dx * t, c.y + dy * t};
    };
    // Origins 0 to 3 start at the bottom, right, top and left; other values are clamped to these.
    const float originAngles[4] = {180, 90, 0, 270};
    const float start = originAngles[std::clamp(fillOrigin, 0, 3)];
    const float sign = fillClockwise ? 1.0f : -1.0f;
    const float sweep = 360 * fill;
    // The angle from straight up to the top right corner, 45 degrees for a square. The other
    // corners mirror it.
    const float corner = std::atan2(hw, hh) * 180.0f / 3.14159265358979f;
    std::vector<float> deltas{0, sweep};
    // A triangle cannot bend round a corner, so corners inside the sweep become extra fan points.
    // A square filled a quarter clockwise from the top sweeps 90 degrees: only the corner at 45
    // lies inside, which gives the wedges 0 to 45 and 45 to 90.
    for (float a : {corner, 180 - corner, 180 + corner, 360 - corner}) {
        // fmod keeps the sign of its input; the added 720 keeps the offset from going negative.
        float d = std::fmod(sign * (a - start) + 720.0f, 360.0f);
        if (d > 0 && d < sweep) deltas.push_back(d);
    }
    std::sort(deltas.begin(), deltas.end());
    auto vertex = [&](Vector2 p) {
        const Vector2 t{(p.x - rect.x) / rect.width, (rect.yMax() - p.y) / rect.height};
        return UIVertex{p, Color::White(), LerpV(uvMin, uvMax, t)};
    };
    const UIVertex centre = vertex(c);
    for (std::size_t i = 0; i + 1 < deltas.size(); ++i) {
        if (deltas[i + 1] <= deltas[i]) continue;
        out.push_back(centre);
        out.push_back(vertex(edgePoint(start + sign * deltas[i])));
        out.push_back(vertex(edgePoint(start + sign * deltas[i + 1])));
    }
}

// Makes a copy of the sprite at the target size with slicing, tint and alpha applied, taking the
// nearest texel for each pixel. sprite_ and its texture must be set, which EnsureBaked checks. The
// null returns free the new surface first.
std::shared_ptr<Texture> Image::Bake(int width, int height, std::uint32_t rgb, std::uint8_t alpha,
                                     bool& opaque, float pixelsPerUnit) const {
    opaque = false;
    SDL_Surface* source = sprite_->texture->surface();
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (out == nullptr || source == nullptr) {
        if (out != nullptr) SDL_FreeSurface(out);
        return nullptr;
    }
    const Sprite& s = *sprite_;
    const int sx0 = static_cast<int>(s.rect.x), sy0 = static_cast<int>(s.rect.y);
    const int sw = static_cast<int>(s.rect.width), sh = static_cast<int>(s.rect.height);
    if (sx0 < 0 || sy0 < 0 || sw <= 0 || sh <= 0 || sx0 + sw > source->w || sy0 + sh > source->h) {
        SDL_FreeSurface(out);
        return nullptr;  // a rectangle outside its texture: the renderer clips it instead
    }
    // Borders in target pixels (sliced), shrunk in proportion when the image is smaller than them.
    float l = 0, r = 0, t = 0, b = 0;
    if (type == Type::Sliced) {
        // A 12 pixel border at 100 pixels per unit, drawn at 1.5 screen pixels per unit, takes 18
        // target pixels.
        const float k = kReferencePixelsPerUnit / s.pixelsPerUnit * pixelsPerUnit;
        l = s.borderLeft * k, r = s.borderRight * k, t = s.borderTop * k, b = s.borderBottom * k;
        if (l + r > width) {
            const float f = width / (l + r);
            l *= f;
            r *= f;
        }
        if (t + b > height) {
            const float f = height / (t + b);
            t *= f;
            b *= f;
        }
    }
    // Finds the source texel for a target pixel along one axis, measured at the pixel's centre.
    // With size 100 and borders 20, from a source of 30 with borders 10, pixel 10 gives 10.5 / 20
    // * 10, so 5; pixel 50 gives 10 + 30.5 / 60 * 10, so 15; pixel 95 gives 30 - 4.5 / 20 * 10, so
    // 27. With borders of 0 the first two branches are not taken, so neither divides by zero.
    auto map = [](int d, int size, float lo, float hi, int srcSize, float srcLo, float srcHi) {
        const float p = d + 0.5f;
        float src;
        if (p < lo) {
            src = p / lo * srcLo;
        } else if (p >= size - hi) {
            src = srcSize - (size - p) / hi * srcHi;
        } else {
            const float inner = size - lo - hi, srcInner = srcSize - srcLo - srcHi;
            src = srcLo + (p - lo) / (inner > 0 ? inner : 1) * srcInner;
        }
        return std::clamp(static_cast<int>(src), 0, srcSize - 1);
    };
    // Columns and rows map independently, so each is worked out once. Where a target border is 0
    // its source border counts as 0 too, which makes an unsliced image one even stretch.
    std::vector<int> xs(width), ys(height);
    for (int x = 0; x < width; ++x)
        xs[x] = map(x, width, l, r, sw, s.borderLeft * (l > 0), s.borderRight * (r > 0));
    for (int y = 0; y < height; ++y)
        ys[y] = map(y, height, t, b, sh, s.borderTop * (t > 0), s.borderBottom * (b > 0));
    const std::uint32_t tr = (rgb >> 16) & 0xFF, tg = (rgb >> 8) & 0xFF, tb = rgb & 0xFF;
    const bool skipCenter = type == Type::Sliced && !fillCenter;
    // Untinted and opaque (a full-screen backdrop): the texels copied as they are.
    const bool plain = tr == 255 && tg == 255 && tb == 255 && alpha == 255 && !skipCenter;
    // The lowest alpha in the bitmap, measured only on the plain path. The other path sets it to
    // 0, so a tinted or translucent bitmap is not reported as opaque.
    std::uint8_t least = 255;
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, since a surface may pad them. Texels are read as four bytes
        // with alpha last.
        const auto* srow = static_cast<const std::uint8_t*>(source->pixels) + (sy0 + ys[y]) * source->pitch;
        auto* drow = static_cast<std::uint8_t*>(out->pixels) + y * out->pitch;
        if (plain) {
            for (int x = 0; x < width; ++x) std::memcpy(drow + x * 4, srow + (sx0 + xs[x]) * 4, 4);
            for (int x = 0; x < width; ++x) least = std::min(least, drow[x * 4 + 3]);
            continue;
        }
        least = 0;
        // The middle lies between the scaled borders; with fillCenter off its alpha becomes 0.
        const bool middleRow = y >= t && y < height - b;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = srow + (sx0 + xs[x]) * 4;
            std::uint8_t* q = drow + x * 4;
            const bool centre = middleRow && x >= l && x < width - r;
            // A tint of 255 changes nothing, while 128 turns 200 into 200 * 128 / 255 = 100.
            q[0] = static_cast<std::uint8_t>(p[0] * tr / 255);
            q[1] = static_cast<std::uint8_t>(p[1] * tg / 255);
            q[2] = static_cast<std::uint8_t>(p[2] * tb / 255);
            // As the renderer's modulation scales it.
            q[3] = skipCenter && centre ? 0 : static_cast<std::uint8_t>(p[3] * alpha / 255);
        }
    }
    opaque = least == 255;
    return Texture::FromSurface(out, "baked " + s.name);
}

// False means the image cannot be kept as a bitmap and must be drawn another way. After true,
// baked_ can still be null if Bake failed, which DrawBaked tests.
bool Image::EnsureBaked(const UIDrawState& state, int w, int h, Color c, std::uint8_t bakeAlpha) {
    if (!sprite_ || !sprite_->texture || !sprite_->texture->surface()) return false;
    // Very large bitmaps are not worth keeping: let the renderer scale those.
    if (static_cast<long>(w) * h > 4096L * 4096L) return false;
    const std::uint32_t rgb = (c.R8() << 16) | (c.G8() << 8) | c.B8();
    // Position is not compared, so an image that only moves keeps its bitmap as long as its
    // rounded size stays the same.
    if (!baked_ || bakedSprite_ != sprite_.get() || bakedWidth_ != w || bakedHeight_ != h ||
        bakedRgb_ != rgb || bakedType_ != type || bakedCenter_ != fillCenter || bakedAlpha_ != bakeAlpha) {
        baked_ = Bake(w, h, rgb, bakeAlpha, bakedOpaque_, state.toScreen.ScaleX());
        if (UISystem* ui = UISystem::Current()) ui->CountBaked();
        bakedSprite_ = sprite_.get();
        bakedWidth_ = w;
        bakedHeight_ = h;
        bakedRgb_ = rgb;
        bakedType_ = type;
        bakedCenter_ = fillCenter;
        bakedAlpha_ = bakeAlpha;
    }
    return true;
}

// A bitmap can only be copied to an upright rectangle: rotation, mirroring and active modifiers
// need the mesh. Filled is left out because Bake does not cut fills.
bool Image::Upright(const UIDrawState& state) const {
    return state.toScreen.AxisAligned() && state.toScreen.a > 0 && state.toScreen.d > 0 && !HasModifiers() &&
           (type == Type::Sliced || type == Type::Simple) && sprite_;
}

// Uses the same bounds, rounding and colour as Draw, since a different size or tint would make the
// first Draw bake again.
void Image::Warm(const UIDrawState& state) {
    if (!Upright(state)) return;
    const Color c = DrawColor(state);
    const Rect bounds = WindowBounds(state, type == Type::Simple ? AspectFitted(state.rect) : state.rect);
    const int x = static_cast<int>(std::lround(bounds.x)), y = static_cast<int>(std::lround(bounds.y));
    const int w = static_cast<int>(std::lround(bounds.xMax())) - x,
              h = static_cast<int>(std::lround(bounds.yMax())) - y;
    // As a fade's frames draw it: the alpha is left to the copy.
    if (c.a > 0 && w > 0 && h > 0) EnsureBaked(state, w, h, c, 255);
}

// True means nothing is left to draw, which includes a rectangle that rounds to no pixels. False
// sends Draw on to another route.
bool Image::DrawBaked(UIDrawState& state, const Rect& bounds, Color c) {
    if (!sprite_ || !sprite_->texture || !sprite_->texture->surface()) return false;
    // Both edges are rounded, not the width: 10.4 to 30.6 gives x 10 and w 21, and a neighbour
    // that begins at 30.6 begins at pixel 31, without a gap.
    const int x = static_cast<int>(std::lround(bounds.x)), y = static_cast<int>(std::lround(bounds.y));
    const int w = static_cast<int>(std::lround(bounds.xMax())) - x,
              h = static_cast<int>(std::lround(bounds.yMax())) - y;
    if (w <= 0 || h <= 0) return true;
    if (static_cast<long>(w) * h > 4096L * 4096L) return false;
    // A steady translucency goes into the bitmap: the software renderer blends a modulated copy several
    // times slower than a plain one. While the alpha keeps changing (a fade) the copy is modulated instead.
    const std::uint8_t alpha = c.A8();
    const bool steady = alpha == lastAlpha_;
    lastAlpha_ = alpha;
    // In a fade from 255 through 200 to 150 the bitmap stays at 255 and is modulated. A second
    // frame at 150 counts as steady and bakes 150 in. When the alpha moves on, one new bake at 255
    // serves the following frames.
    const std::uint8_t bakeAlpha = alpha == bakedAlpha_ || steady ? alpha : 255;
    if (!EnsureBaked(state, w, h, c, bakeAlpha)) return false;
    SDL_Texture* t = baked_ ? baked_->Upload(state.context.target()) : nullptr;
    if (t == nullptr) return false;
    // A bitmap that already holds this alpha is copied at 255; modulating it would apply the alpha
    // twice.
    const std::uint8_t modulation = bakedAlpha_ == alpha ? 255 : alpha;
    // An opaque bitmap (a full-screen backdrop) is copied as it is: the same pixels without a blend.
    SDL_SetTextureBlendMode(t, bakedOpaque_ && modulation == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // SDL keeps the modulation on the texture, so it is set before each copy, or the value of an
    // earlier frame would remain.
    SDL_SetTextureAlphaMod(t, modulation);
    const SDL_Rect dst{x, y, w, h};
    SDL_RenderCopy(state.context.target(), t, nullptr, &dst);
    return true;
}

// wash_ is a raw SDL texture owned by the image, so it has to be released by hand.
Image::~Image() {
    ReleaseWash();
}

void Image::ReleaseWash() {
    // A texture of a renderer that has gone went with it.
    if (wash_ != nullptr && washGeneration_ == Graphics::RendererGeneration()) SDL_DestroyTexture(wash_);
    wash_ = nullptr;
    washRenderer_ = nullptr;
}

// Draws a large one-colour area by copying a texture filled with that colour, refilled only when
// the colour changes. A 300 x 200 area has 60,000 pixels, below the limit of 65,536, and is
// refused. False leaves the drawing to the caller.
bool Image::DrawWash(UIDrawState& state, const Rect& bounds, Color c) {
    const int x = static_cast<int>(std::lround(bounds.x)), y = static_cast<int>(std::lround(bounds.y));
    const int w = static_cast<int>(std::lround(bounds.xMax())) - x,
              h = static_cast<int>(std::lround(bounds.yMax())) - y;
    // Small fills cost little either way.
    if (w <= 0 || h <= 0 || static_cast<long>(w) * h < 256L * 256L || w > 4096 || h > 4096) return false;
    SDL_Renderer* target = state.context.target();
    const std::uint64_t generation = Graphics::RendererGeneration();
    // The generation is compared as well as the pointer, because a new renderer can be given the
    // address of an old one.
    if (wash_ == nullptr || washRenderer_ != target || washGeneration_ != generation || washWidth_ != w ||
        washHeight_ != h) {
        ReleaseWash();
        wash_ = state.context.CreateBlendBitmap(w, h, washFormat_);
        if (wash_ == nullptr) return false;
        washRenderer_ = target;
        washGeneration_ = generation;
        washWidth_ = w;
        washHeight_ = h;
        // Zero differs from every colour with an alpha above 0, so for those the new texture is
        // filled before it is copied.
        washColor_ = 0;
    }
    const std::uint32_t color = (c.R8() << 24) | (c.G8() << 16) | (c.B8() << 8) | c.A8();
    if (color != washColor_) {
        SDL_PixelFormat* format = SDL_AllocFormat(washFormat_);
        void* pixels = nullptr;
        int pitch = 0;
        // SDL gives locked pixels for writing only and does not promise their old contents, so the
        // whole area is written.
        if (format == nullptr || SDL_LockTexture(wash_, nullptr, &pixels, &pitch) != 0) {
            if (format != nullptr) SDL_FreeFormat(format);
            ReleaseWash();
            return false;
        }
        const std::uint32_t pixel = SDL_MapRGBA(format, c.R8(), c.G8(), c.B8(), c.A8());
        SDL_FreeFormat(format);
        // The pitch is in bytes and may exceed w * 4, so each row's start is found in bytes before
        // whole pixels are written.
        for (int row = 0; row < h; ++row)
            std::fill_n(reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                         static_cast<std::ptrdiff_t>(row) * pitch),
                        w, pixel);
        SDL_UnlockTexture(wash_);
        washColor_ = color;
    }
    const SDL_Rect dst{x, y, w, h};
    return SDL_RenderCopy(target, wash_, nullptr, &dst) == 0;
}

// The routes each end in one Record call, for the mesh inside DrawMesh, so a fully transparent
// image is still recorded.
void Image::Draw(UIDrawState& state) {
    const bool upright =
        state.toScreen.AxisAligned() && state.toScreen.a > 0 && state.toScreen.d > 0 && !HasModifiers();
    if (Upright(state)) {
        const Color c = DrawColor(state);
        const Rect bounds = WindowBounds(state, type == Type::Simple ? AspectFitted(state.rect) : state.rect);
        if (c.a <= 0 || DrawBaked(state, bounds, c)) {
            state.context.Record(
                {gameObject()->name(), "image", bounds, c, "UI", state.sortingOrder, sprite_->name});
            return;
        }
    }
    // Reached without a sprite or after DrawBaked declined. Images that keep their aspect use the
    // mesh, because the direct copy below covers the whole rectangle.
    const bool simple = type == Type::Simple && !preserveAspect && upright;
    if (!simple) {
        auto triangles = BuildMesh(state.rect);
        DrawMesh(state, triangles, mainTexture(), "image", sprite_ ? sprite_->name : "");
        return;
    }
    // The common case (an upright rectangle) goes straight to the renderer: far cheaper in software.
    const Color c = DrawColor(state);
    const Rect bounds = WindowBounds(state, state.rect);
    SDL_Renderer* target = state.context.target();
    if (c.a > 0 && bounds.width > 0 && bounds.height > 0) {
        const SDL_FRect dst{bounds.x, bounds.y, bounds.width, bounds.height};
        Texture* texture = mainTexture();
        SDL_Texture* uploaded = texture != nullptr ? texture->Upload(target) : nullptr;
        if (uploaded != nullptr) {
            const SDL_Rect src{static_cast<int>(sprite_->rect.x), static_cast<int>(sprite_->rect.y),
                               static_cast<int>(sprite_->rect.width), static_cast<int>(sprite_->rect.height)};
            // The texture can be shared with other images and SDL keeps these settings on it, so
            // all three are set for each draw.
            SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(uploaded, c.R8(), c.G8(), c.B8());
            SDL_SetTextureAlphaMod(uploaded, c.A8());
            SDL_RenderCopyF(target, uploaded, &src, &dst);
        } else if (texture == nullptr) {
            const std::uint32_t fill = (c.R8() << 24) | (c.G8() << 16) | (c.B8() << 8) | c.A8();
            // A zero lastFill_ counts as no earlier fill, so that draw is a steady one. A
            // different colour from the last draw means a fade is running; the first repeated
            // colour ends it and frees the wash texture.
            const bool fading = lastFill_ != 0 && fill != lastFill_;
            lastFill_ = fill;
            if (!fading) ReleaseWash();
            // Steady and opaque fills use a plain rectangle, and so does a fade that DrawWash
            // declines.
            if (!fading || c.A8() == 255 || !DrawWash(state, bounds, c)) {
                SDL_SetRenderDrawBlendMode(target, c.A8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(target, c.R8(), c.G8(), c.B8(), c.A8());
                SDL_RenderFillRectF(target, &dst);
                // Puts blending back on, so later fills with this renderer do not inherit the
                // opaque mode.
                SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
            }
        }
    }
    state.context.Record(
        {gameObject()->name(), "image", bounds, c, "UI", state.sortingOrder, sprite_ ? sprite_->name : ""});
}

}  // namespace engine::ui
