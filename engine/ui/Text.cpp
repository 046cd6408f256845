/*
 * Turns a string into one bitmap and draws it, doing again only the work whose inputs changed.
 * Prepare chooses the font size, gets a layout from Measure and has Rasterise paint the glyphs;
 * Draw calls it before drawing and Warm calls it ahead of time. The preferred sizes go through
 * Measure too, so they share its cached layouts. The caches are checked against the layout key
 * together with the sizes and scale that each depends on. Fonts come from the current UI system,
 * without which the layout is empty and there is no bitmap.
 */
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/RenderContext.h"
#include "engine/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

// Relies on the anchors being numbered row by row, three to a row, from the top left. Index 5
// gives 5 % 3 = 2 and 5 / 3 = 1, so (1, 0.5): right, middle.
Vector2 AlignmentFractions(TextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

void Text::OnEnable() {
    if (UISystem* ui = UISystem::Current()) ui->RegisterText(this);
}

void Text::OnDisable() {
    if (UISystem* ui = UISystem::Current()) ui->UnregisterText(this);
}

// The values must follow the member order of LayoutKey. Anything added here has to be compared in
// HasLayoutKey too, or the caches would keep a stale layout. The colour is left out because it
// does not affect the layout.
Text::LayoutKey Text::layoutKey() const {
    return {text,
            font,
            fontSize,
            effectiveMinSize(),
            resizeTextMaxSize,
            fontStyle,
            alignment,
            horizontalOverflow,
            verticalOverflow,
            lineSpacing,
            supportRichText,
            resizeTextForBestFit};
}

// Compares field by field instead of building a key, which would copy the text each time. The text
// and font come last, so a cheaper difference ends the test early.
bool Text::HasLayoutKey(const LayoutKey& k) const {
    return k.fontSize == fontSize && k.minSize == effectiveMinSize() && k.maxSize == resizeTextMaxSize &&
           k.style == fontStyle && k.alignment == alignment && k.wrap == horizontalOverflow &&
           k.vertical == verticalOverflow && k.lineSpacing == lineSpacing && k.rich == supportRichText &&
           k.bestFit == resizeTextForBestFit && k.text == text && k.font == font;
}

int Text::effectiveMinSize() const {
    UISystem* ui = UISystem::Current();
    return ui != nullptr ? ui->fonts().ScaledMinimum(resizeTextMinSize) : resizeTextMinSize;
}

// Callers divide by the result, so a zero, negative or not-a-number scale becomes 1.
float Text::CanvasScale() const {
    auto* rt = GetComponent<RectTransform>();
    Canvas* canvas = rt != nullptr ? rt->rootCanvas() : nullptr;
    const float s = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    return s > 0 ? s : 1.0f;
}

// Works in pixels; callers pass -1 for a side without a limit. The cached blocks all belong to one
// layout key and are dropped together when it changes. The resolved family is matched as well,
// since the same font name may come to resolve to another one.
TextBlock Text::Measure(int pixelSize, float maxWidth, float maxHeight) const {
    UISystem* ui = UISystem::Current();
    if (ui == nullptr || pixelSize <= 0) return {};
    if (!HasLayoutKey(measuredKey_)) {
        measured_.clear();
        measuredKey_ = layoutKey();
    }
    const std::string& family = ui->fonts().Resolve(font);
    for (const Measured& m : measured_) {
        if (m.pixelSize == pixelSize && m.maxWidth == maxWidth && m.maxHeight == maxHeight &&
            m.family == family)
            return m.block;
    }
    ui->CountLaidOut();
    auto metrics = ui->fonts().Metrics(font, pixelSize);
    TextSettings settings;
    settings.maxWidth = maxWidth;
    settings.maxHeight = maxHeight;
    settings.lineSpacing = lineSpacing;
    settings.rich = supportRichText;
    settings.bold = fontStyle == FontStyle::Bold;
    TextBlock block = LayoutText(text, settings, *metrics);
    // The oldest entry goes first, whether or not it was used lately. A best-fit search halves its
    // range at each step, so sizes 10 to 40 take at most five entries.
    constexpr std::size_t kKept = 16;
    if (measured_.size() >= kKept) measured_.erase(measured_.begin());
    measured_.push_back({family, pixelSize, maxWidth, maxHeight, block});
    return block;
}

// Measures at the real pixel size and converts back to canvas units: size 14 at scale 1.5 is laid
// out at 21 pixels, and a width of 90 pixels returns 60. It uses fontSize even when best fit is
// on.
float Text::preferredWidth() const {
    const float s = CanvasScale();
    if (!HasLayoutKey(preferredWidthKey_) || preferredWidthScale_ != s) {
        preferredWidthKey_ = layoutKey();
        preferredWidthScale_ = s;
        const TextBlock b = Measure(static_cast<int>(std::lround(fontSize * s)), -1, -1);
        preferredWidth_ = b.width / s;
    }
    return preferredWidth_;
}

float Text::preferredHeight() const {
    const float s = CanvasScale();
    auto* rt = GetComponent<RectTransform>();
    const float width = rt != nullptr ? rt->rect().width : 0;
    // The width belongs to the cache test because wrapping at another width can change the number
    // of lines.
    if (!HasLayoutKey(preferredHeightKey_) || preferredHeightScale_ != s || preferredHeightWidth_ != width) {
        preferredHeightKey_ = layoutKey();
        preferredHeightScale_ = s;
        preferredHeightWidth_ = width;
        const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap ? width * s : -1;
        const TextBlock b = Measure(static_cast<int>(std::lround(fontSize * s)), wrap, -1);
        preferredHeight_ = b.height / s;
    }
    return preferredHeight_;
}

// Returns false only when the layout key, box size, scale and colour all match the last call. The
// position of the box is not compared, so moving a text costs no new layout. An unusable scale
// becomes 1, as not-a-number would never equal the stored one.
bool Text::Prepare(const Rect& rect, float pixelScale) {
    if (!(pixelScale > 0) || !std::isfinite(pixelScale)) pixelScale = 1;
    // Alpha is left out, so fading a text does not paint it again; Draw applies it.
    const std::uint32_t rgb =
        (Color::ToByte(color.r) << 16) | (Color::ToByte(color.g) << 8) | Color::ToByte(color.b);
    if (HasLayoutKey(preparedKey_) && preparedWidth_ == rect.width && preparedHeight_ == rect.height &&
        preparedScale_ == pixelScale) {
        if (rgb == rasterRgb_) return false;
        Rasterise(rgb);  // a new colour needs no new layout
        return true;
    }
    // Has to be read before the key is overwritten on the next line. It is true when only the box
    // or the scale changed.
    const bool sameText = HasLayoutKey(preparedKey_);
    preparedKey_ = layoutKey();
    preparedWidth_ = rect.width;
    preparedHeight_ = rect.height;
    preparedScale_ = pixelScale;
    const float wrap = horizontalOverflow == HorizontalWrapMode::Wrap ? rect.width * pixelScale : -1;
    const float maxHeight = verticalOverflow == VerticalWrapMode::Truncate ? rect.height * pixelScale : -1;
    int size = fontSize;
    if (resizeTextForBestFit) {
        // Keeps 1 <= lo <= hi: a minimum above the maximum is lowered to it, and sizes below 1 are
        // raised.
        int lo = std::max(1, std::min(effectiveMinSize(), resizeTextMaxSize));
        int hi = std::max(lo, resizeTextMaxSize);
        size = lo;
        // Binary search for the largest size that fits, taking it that smaller sizes fit whenever
        // a larger one does. From 10..40 it tries 25, then 33 if that fits or 17 if not. When
        // nothing fits, the smallest size stays.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            // No height limit here, so the block reports its full height for the test; the limit
            // applies only to the final layout.
            const TextBlock b = Measure(static_cast<int>(std::lround(mid * pixelScale)), wrap, -1);
            // The same allowance as the truncation below, or a chosen size could lose its only line. A
            // wrapped text fits only with its words whole: a smaller size that keeps them so comes first.
            const bool fits = b.height <= rect.height * pixelScale + 0.01f &&
                              (wrap >= 0 ? !b.brokeWord : b.width <= rect.width * pixelScale + 0.5f);
            if (fits) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    usedSize_ = size;
    pixelSize_ = std::max(0, static_cast<int>(std::lround(size * pixelScale)));
    block_ = Measure(pixelSize_, wrap, maxHeight);
    UISystem* ui = UISystem::Current();
    if (ui == nullptr) {
        Rasterise(rgb);
        return true;
    }
    for (char32_t cp : block_.missing) ui->fonts().ReportMissing(cp);
    // The same text laid out alike at the same pixel size is the bitmap it has.
    const std::string& family = ui->fonts().Resolve(font);
    // A box that widens without moving a line break ends up here and keeps its bitmap.
    if (sameText && bitmap_ && rgb == rasterRgb_ && rastered_.pixelSize == pixelSize_ &&
        rastered_.family == family && rastered_.block == block_)
        return true;
    rastered_ = {family, pixelSize_, block_};
    Rasterise(rgb);
    return true;
}

// Drops the old bitmap first, so each early return leaves none and Draw skips it. The colour is
// noted even then, so Prepare does not try again until something changes.
void Text::Rasterise(std::uint32_t rgb) {
    bitmap_.reset();
    rasterRgb_ = rgb;
    UISystem* ui = UISystem::Current();
    if (ui == nullptr || block_.lines.empty() || block_.width <= 0 || block_.height <= 0) return;
    ui->CountRasterised();
    // The spare pixels leave room for overhang and for rounding of glyph positions; whatever still
    // falls outside is skipped by the bounds tests below.
    const int w = static_cast<int>(std::ceil(block_.width)) + 2;
    const int h = static_cast<int>(std::ceil(block_.height)) + 1;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas == nullptr) return;
    // Alpha 0 but already in the text colour, so filtering at the glyph edges does not blend
    // towards black.
    SDL_FillRect(canvas, nullptr, (rgb & 0x00FFFFFFu));
    const std::string& family = ui->fonts().Resolve(font);
    const float ax = AlignmentFractions(alignment).x;
    for (std::size_t li = 0; li < block_.lines.size(); ++li) {
        const TextLine& line = block_.lines[li];
        // Aligns each line within the block; Draw places the block within the box. A 60 pixel line
        // in a 100 pixel block starts at 20 when centred and at 40 when right aligned.
        const float lineX = (block_.width - line.width) * ax;
        const float baseline = li * block_.lineHeight + block_.ascent;
        for (const GlyphRun& run : line.runs) {
            TTF_Font* f = ui->fonts().Font(family, run.face, run.bold, pixelSize_);
            if (f == nullptr || run.utf8.empty()) continue;
            // Rendered in white because only the coverage in its alpha is used; the colour is
            // added when pixels are copied.
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, run.utf8.c_str(), SDL_Color{255, 255, 255, 255});
            if (glyphs == nullptr) continue;
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(glyphs);
            if (argb == nullptr) continue;
            const int ox = static_cast<int>(std::lround(lineX + run.x));
            // Subtracts this font's own ascent, so runs in different faces share one baseline.
            const int oy = static_cast<int>(std::lround(baseline - TTF_FontAscent(f)));
            // Runs may overlap by a pixel of overhang: keep the stronger coverage; one colour throughout.
            for (int y = 0; y < argb->h; ++y) {
                const int dy = oy + y;
                if (dy < 0 || dy >= h) continue;
                // Steps between rows by the pitch in bytes, since a surface may pad its rows.
                const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                                  y * argb->pitch);
                auto* dst =
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(canvas->pixels) + dy * canvas->pitch);
                for (int x = 0; x < argb->w; ++x) {
                    const int dx = ox + x;
                    if (dx < 0 || dx >= w) continue;
                    const Uint32 a = src[x] >> 24;
                    if (a > (dst[dx] >> 24)) dst[dx] = (a << 24) | rgb;
                }
            }
            SDL_FreeSurface(argb);
        }
    }
    bitmap_ = Texture::FromSurface(canvas, gameObject()->name());
}

// Uses the same box and scale as Draw, so a later Draw with that state finds the work done.
void Text::Warm(const UIDrawState& state) {
    Prepare(state.rect, state.toScreen.ScaleY());
}

void Text::Draw(UIDrawState& state) {
    const float scale = state.toScreen.ScaleY();
    Prepare(state.rect, scale);
    const Color c = DrawColor(state);
    const Rect bounds = WindowBounds(state, state.rect);
    if (bitmap_ && c.a > 0 && scale > 0) {
        const Vector2 f = AlignmentFractions(alignment);
        const float bw = bitmap_->width() / scale, bh = bitmap_->height() / scale;
        const Rect& r = state.rect;
        // Uses the block's width, not the bitmap's, so the spare pixels do not shift the text. A
        // block of 120 pixels at scale 2 is 60 units, and centred in a box of 200 it starts 70 in.
        const float left = r.x + (r.width - block_.width / scale) * f.x;
        const float top = r.yMax() - (r.height - block_.height / scale) * f.y;
        const float height = static_cast<float>(state.context.height());
        SDL_Renderer* target = state.context.target();
        if (state.toScreen.AxisAligned() && state.toScreen.a > 0 && state.toScreen.d > 0) {
            // Whole pixels, one texel per pixel: the sharpest the bitmap can be.
            const Vector2 p = state.toScreen.Apply({left, top});
            // Canvas y runs up and SDL's runs down, so the top edge is subtracted from the
            // target's height.
            const SDL_Rect dst{static_cast<int>(std::lround(p.x)),
                               static_cast<int>(std::lround(height - p.y)), bitmap_->width(),
                               bitmap_->height()};
            if (SDL_Texture* t = bitmap_->Upload(target)) {
                // The colour is in the bitmap: only the alpha modulates (the blitter's fast path at 255).
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(t, 255, 255, 255);
                SDL_SetTextureAlphaMod(t, c.A8());
                SDL_RenderCopy(target, t, nullptr, &dst);
            }
        } else {
            // A rotated or mirrored text goes out as a quad, with its corners in canvas units from
            // the bottom left, anticlockwise. The tint is white because the pixels already hold
            // the colour.
            Vector2 corners[4] = {state.toScreen.Apply({left, top - bh}),
                                  state.toScreen.Apply({left + bw, top - bh}),
                                  state.toScreen.Apply({left + bw, top}), state.toScreen.Apply({left, top})};
            for (Vector2& p : corners) p.y = height - p.y;
            state.context.DrawQuad(corners, Color::White().WithAlpha(c.a), bitmap_.get(), {0, 0}, {1, 1});
        }
    }
    // Recorded even when nothing was drawn, as for an empty or fully transparent text.
    state.context.Record({gameObject()->name(), "text", bounds, c, "UI", state.sortingOrder, text});
}

}  // namespace engine::ui
