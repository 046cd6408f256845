#include "engine/ui/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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

Vector2 LerpV(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite_ == sprite) return;
    sprite_ = std::move(sprite);
    if (UISystem* ui = UISystem::Current(); ui != nullptr && GetComponent<RectTransform>() != nullptr)
        ui->MarkLayoutForRebuild(GetComponent<RectTransform>());
}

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
    fillAmount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

Texture* Image::mainTexture() const {
    return sprite_ ? sprite_->texture.get() : nullptr;
}

float Image::preferredWidth() const {
    return sprite_ ? sprite_->rect.width * kReferencePixelsPerUnit / sprite_->pixelsPerUnit : 0;
}

float Image::preferredHeight() const {
    return sprite_ ? sprite_->rect.height * kReferencePixelsPerUnit / sprite_->pixelsPerUnit : 0;
}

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

void Image::SimpleMesh(const Rect& rect, std::vector<UIVertex>& out) const {
    Vector2 uvMin, uvMax;
    UvBounds(uvMin, uvMax);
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
    AddQuad(out, r.min(), r.max(), uvMin, uvMax, Color::White());
}

void Image::SlicedMesh(const Rect& rect, std::vector<UIVertex>& out) const {
    Vector2 uvMin, uvMax;
    UvBounds(uvMin, uvMax);
    const Sprite& s = *sprite_;
    const float toUnits = kReferencePixelsPerUnit / s.pixelsPerUnit;
    float left = s.borderLeft * toUnits, right = s.borderRight * toUnits;
    float bottom = s.borderBottom * toUnits, top = s.borderTop * toUnits;
    // A rectangle smaller than its borders shrinks them in proportion.
    if (left + right > rect.width && left + right > 0) {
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
    const float us[4] = {uvMin.x, uvMin.x + s.borderLeft / tw, uvMax.x - s.borderRight / tw, uvMax.x};
    // v runs down: the bottom row of the rectangle is the bottom of the sprite.
    const float vs[4] = {uvMax.y, uvMax.y - s.borderBottom / th, uvMin.y + s.borderTop / th, uvMin.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter) continue;
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            AddQuad(out, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row + 1]},
                    {us[col + 1], vs[row]}, Color::White());
        }
    }
}

void Image::FilledMesh(const Rect& rect, std::vector<UIVertex>& out) const {
    Vector2 uvMin, uvMax;
    UvBounds(uvMin, uvMax);
    const float fill = fillAmount_;
    if (fill <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect r = rect;
        Vector2 u0 = uvMin, u1 = uvMax;
        if (fillMethod == FillMethod::Horizontal) {
            const float w = r.width * fill, du = (uvMax.x - uvMin.x) * fill;
            if (fillOrigin == Right) {
                r.x = rect.xMax() - w;
                u0.x = uvMax.x - du;
            } else {
                u1.x = uvMin.x + du;
            }
            r.width = w;
        } else {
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
    auto edgePoint = [&](float degrees) {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float dx = std::sin(r), dy = std::cos(r);
        const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
        const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
        const float t = std::min(tx, ty);
        return Vector2{c.x + dx * t, c.y + dy * t};
    };
    const float originAngles[4] = {180, 90, 0, 270};
    const float start = originAngles[std::clamp(fillOrigin, 0, 3)];
    const float sign = fillClockwise ? 1.0f : -1.0f;
    const float sweep = 360 * fill;
    const float corner = std::atan2(hw, hh) * 180.0f / 3.14159265358979f;
    std::vector<float> deltas{0, sweep};
    for (float a : {corner, 180 - corner, 180 + corner, 360 - corner}) {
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

void Image::Draw(UIDrawState& state) {
    const bool simple = type == Type::Simple && !preserveAspect && state.toScreen.AxisAligned() &&
                        state.toScreen.a > 0 && state.toScreen.d > 0 && !HasModifiers();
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
            SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(uploaded, c.R8(), c.G8(), c.B8());
            SDL_SetTextureAlphaMod(uploaded, c.A8());
            SDL_RenderCopyF(target, uploaded, &src, &dst);
        } else if (texture == nullptr) {
            SDL_SetRenderDrawBlendMode(target, c.A8() == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(target, c.R8(), c.G8(), c.B8(), c.A8());
            SDL_RenderFillRectF(target, &dst);
            SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
        }
    }
    state.context.Record(
        {gameObject()->name(), "image", bounds, c, "UI", state.sortingOrder, sprite_ ? sprite_->name : ""});
}

}  // namespace engine::ui
