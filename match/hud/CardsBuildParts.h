/*
 * Creates UI objects from code and returns the component that the caller goes on to set up. New
 * objects come from Node, which makes the object under its parent and places its rect. Panel, Box,
 * Round and Label then add one image or text to it and switch off its raycastTarget, so these
 * graphics take no pointer hits. CentredRow and the Rt overloads work on objects that already
 * exist.
 */
#pragma once

// Small builders of the card widgets' trees, shared by the card row, the expansion cards and the
// action panels: flat rounded panels tinted by colour, sprite boxes, discs and labels.

#include <string>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/hud/HudArt.h"
#include "rules/SpriteAtlases.h"

namespace CardsBuildParts {

inline const engine::Sprite* Ui(const std::string& name) {
    return SpriteAtlases::Find(SpriteAtlases::Atlas::UIAtlas, name);
}

// A row that leaves its children their own sizes, centred, 2 units apart.
inline engine::ui::HorizontalLayoutGroup* CentredRow(engine::GameObject* o) {
    // With control and forced expansion off, the group only positions the children: three of them
    // 20 wide take 3 * 20 + 2 * 2 = 64 units.
    auto* layout = o->AddComponent<engine::ui::HorizontalLayoutGroup>();
    layout->childAlignment = engine::ui::TextAnchor::MiddleCenter;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    layout->childControlWidth = false;
    layout->childControlHeight = false;
    layout->spacing = 2;
    return layout;
}

inline engine::ui::RectTransform* Rt(engine::GameObject* o) {
    return o->GetComponent<engine::ui::RectTransform>();
}
inline engine::ui::RectTransform* Rt(const engine::Component* c) {
    return c->gameObject()->GetComponent<engine::ui::RectTransform>();
}
template <typename T>
engine::ui::RectTransform* Rt(const engine::Ref<T>& c) {
    // The component overload dereferences its argument at once, so c must not be empty.
    return Rt(c.get());
}

inline engine::GameObject* Node(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                                engine::Vector2 pivot, engine::Vector2 at, engine::Vector2 size) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->AddComponent<engine::ui::RectTransform>()->Place(anchor, pivot, at, size);
    return o;
}

// A rounded panel; the caller places it (Stretch or Place).
inline engine::ui::Image* Panel(const std::string& name, engine::GameObject* parent, engine::Color color,
                                int radius) {
    auto* image =
        Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10})->AddComponent<engine::ui::Image>();
    image->SetSprite(HudArt::Rounded(radius));
    // Sliced stretches the middle of the sprite and leaves the corners unscaled, so the radius
    // holds at any panel size.
    image->type = engine::ui::Image::Type::Sliced;
    image->color = color;
    image->raycastTarget = false;
    return image;
}

// A sprite box with its aspect kept, anchored and pivoted at one point.
inline engine::ui::Image* Box(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                              engine::Vector2 at, engine::Vector2 size,
                              engine::Color color = engine::Color::White()) {
    // The anchor doubles as the pivot: with {0, 0.5} and at {4, 0} the left edge sits 4 units
    // inside the parent's left edge. The sprite is left to the caller.
    auto* image = Node(name, parent, anchor, anchor, at, size)->AddComponent<engine::ui::Image>();
    image->color = color;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

inline engine::ui::Image* Round(const std::string& name, engine::GameObject* parent, engine::Vector2 at,
                                float diameter, engine::Color color) {
    auto* image = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {diameter, diameter})
                      ->AddComponent<engine::ui::Image>();
    // The cast drops the fraction: a diameter of 24.6 asks for the disc of 24.
    image->SetSprite(HudArt::Disc(static_cast<int>(diameter)));
    image->color = color;
    image->raycastTarget = false;
    return image;
}

inline engine::ui::Text* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 at,
                               engine::Vector2 size, int fontSize, engine::ui::TextAnchor alignment,
                               engine::Color color = HudArt::kOutline) {
    auto* text = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size)->AddComponent<engine::ui::Text>();
    text->fontSize = fontSize;
    text->alignment = alignment;
    text->color = color;
    text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    // Best fit shrinks long text down to 9 at the least; fontSize is the ceiling, so it should not
    // be below 9.
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 9;
    text->resizeTextMaxSize = fontSize;
    text->raycastTarget = false;
    return text;
}

}  // namespace CardsBuildParts
