#pragma once

#include <memory>
#include <string>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The building blocks both gallery pages are made of, and their one palette: dark slate ground,
// lighter cards, two accents.
namespace uigallery::parts {

constexpr engine::Color kGround = engine::Color::FromBytes(27, 36, 48);
constexpr engine::Color kCard = engine::Color::FromBytes(42, 54, 69);
constexpr engine::Color kInset = engine::Color::FromBytes(33, 43, 56);
constexpr engine::Color kAccent = engine::Color::FromBytes(79, 195, 247);
constexpr engine::Color kWarm = engine::Color::FromBytes(255, 183, 77);
constexpr engine::Color kInk = engine::Color::FromBytes(236, 239, 244);
constexpr engine::Color kMuted = engine::Color::FromBytes(154, 165, 177);

inline engine::GameObject* Node(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->AddComponent<engine::ui::RectTransform>();
    return o;
}

// Sliced at the sprite's border; without a sprite a plain tinted rectangle.
inline engine::ui::Image* Panel(const std::string& name, engine::GameObject* parent,
                                const std::shared_ptr<engine::Sprite>& sprite, engine::Color color) {
    using engine::ui::Image;
    auto* image = Node(name, parent)->AddComponent<Image>();
    image->SetSprite(sprite);
    image->type = sprite ? Image::Type::Sliced : Image::Type::Simple;
    image->color = color;
    return image;
}

inline engine::ui::Text* Label(const std::string& name, engine::GameObject* parent, const std::string& text,
                               int size, engine::Color color,
                               engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleLeft) {
    auto* label = Node(name, parent)->AddComponent<engine::ui::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    return label;
}

// Fixes the preferred height (and, where given, the preferred and flexible width) for a layout group.
inline engine::ui::LayoutElement* Sized(engine::GameObject* o, float preferredHeight,
                                        float flexibleWidth = -1, float preferredWidth = -1) {
    auto* e = o->GetComponent<engine::ui::LayoutElement>();
    if (e == nullptr) e = o->AddComponent<engine::ui::LayoutElement>();
    e->SetPreferredHeight(preferredHeight);
    e->SetFlexibleHeight(0);
    if (preferredWidth >= 0) e->SetPreferredWidth(preferredWidth);
    if (flexibleWidth >= 0) e->SetFlexibleWidth(flexibleWidth);
    return e;
}

}  // namespace uigallery::parts
