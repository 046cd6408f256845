#pragma once

#include <memory>
#include <string>

#include "engine/Rect.h"
#include "engine/Texture.h"
#include "engine/Vector.h"

namespace engine {

// A named picture: a rectangle of a texture (pixels, from the top left), its pivot (0..1 from the
// bottom left) and how many pixels make one world unit.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    // Nine-slice border in pixels (left, bottom, right, top); zero for a plain picture.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

    bool hasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }

    // Size in world units.
    Vector2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }

    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, std::string name,
                                               float pixelsPerUnit = 100) {
        if (!texture) return nullptr;
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        s->rect = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        s->texture = std::move(texture);
        s->pixelsPerUnit = pixelsPerUnit;
        return s;
    }
};

}  // namespace engine
