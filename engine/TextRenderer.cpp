/*
 * Renders a line of text into a white texture and draws it as a quad at the object's transform,
 * tinted by color. Rendered caches the texture under a key made of the text, font path and font
 * size. The size, the corners, the bounds and the drawing all rest on it, so a changed field takes
 * effect at the next query without any notification.
 */
#include "engine/TextRenderer.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Font.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/RenderContext.h"

namespace engine {

Texture* TextRenderer::Rendered() const {
    // The separator keeps the fields apart: without it, path "a1" with size 2 and path "a" with
    // size 12 would both end in "a12".
    const std::string key = text + '\x1f' + fontPath + '\x1f' + std::to_string(fontSize);
    if (key == renderedKey_) return rendered_.get();
    // The key is stored before the work, so a null result is cached too and the attempt is not
    // repeated until one of the three fields changes.
    renderedKey_ = key;
    rendered_.reset();
    Engine* engine = Engine::Current();
    if (text.empty() || engine == nullptr) return nullptr;
    auto font = engine->graphics().GetFont(fontPath, fontSize);
    if (!font) return nullptr;
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font->handle(), text.c_str(), SDL_Color{255, 255, 255, 255});
    rendered_ = Texture::FromSurface(surface, text);
    return rendered_.get();
}

Vector2 TextRenderer::size() const {
    Texture* t = Rendered();
    // Guards the division below; the zero size makes WorldCorners fail, so nothing is drawn.
    if (t == nullptr || pixelsPerUnit <= 0) return {};
    return {t->width() / pixelsPerUnit, t->height() / pixelsPerUnit};
}

bool TextRenderer::WorldCorners(Vector3 out[4]) const {
    const Vector2 s = size();
    if (s.x <= 0 || s.y <= 0) return false;
    const float left = -pivot.x * s.x, bottom = -pivot.y * s.y;
    const Vector3 local[4] = {
        {left, bottom, 0}, {left + s.x, bottom, 0}, {left + s.x, bottom + s.y, 0}, {left, bottom + s.y, 0}};
    for (int i = 0; i < 4; ++i) out[i] = transform().TransformPoint(local[i]);
    return true;
}

Rect TextRenderer::WorldBounds() const {
    Vector3 c[4];
    if (!WorldCorners(c)) return {};
    const float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}),
                maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
                maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool TextRenderer::Draw(RenderContext& context) {
    Vector3 corners[4];
    if (!WorldCorners(corners)) return false;
    Vector2 pixels[4];
    for (int i = 0; i < 4; ++i) pixels[i] = context.WorldToPixel(corners[i]);
    // Corners exist only when the text has a size, so Rendered returns the cached texture here,
    // not null.
    context.DrawQuad(pixels, color, Rendered(), {0, 0}, {1, 1});
    const float minX = std::min({pixels[0].x, pixels[1].x, pixels[2].x, pixels[3].x});
    const float maxX = std::max({pixels[0].x, pixels[1].x, pixels[2].x, pixels[3].x});
    const float minY = std::min({pixels[0].y, pixels[1].y, pixels[2].y, pixels[3].y});
    const float maxY = std::max({pixels[0].y, pixels[1].y, pixels[2].y, pixels[3].y});
    context.Record({gameObject()->name(), "text", Rect(minX, minY, maxX - minX, maxY - minY), color,
                    sortingLayerName, sortingOrder, text});
    return true;
}

}  // namespace engine
