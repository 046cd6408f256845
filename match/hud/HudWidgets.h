/*
 * Builds HUD widgets as game objects with a rectangle, an image or text, and default settings.
 * Node and Fill make the bare rectangles; the other makers add their graphic on top and return it,
 * so callers can adjust it afterwards. Graphics ignore clicks by default, and CaptionButton and
 * PopUpLayer turn them on again where a click must land. New objects belong to the parent passed
 * in.
 */
#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/ui/FlatArt.h"
#include "frame/ui/UIOnClickEventDetector.h"
#include "match/hud/HudArt.h"
#include "match/hud/HudButtonLook.h"
#include "rules/SpriteAtlases.h"

// The few widget makers the results, menu and pop-up layouts share: flat rounded panels tinted from
// the palette, labels and buttons with a caption, all placed by anchor, pivot, position and size.
namespace HudWidgets {

inline engine::GameObject* Node(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                                engine::Vector2 pivot, engine::Vector2 at, engine::Vector2 size) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->AddComponent<engine::ui::RectTransform>()->Place(anchor, pivot, at, size);
    return o;
}

// Follows the parent's size, with the same inset on all four sides.
inline engine::GameObject* Fill(const std::string& name, engine::GameObject* parent, float inset = 0) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->AddComponent<engine::ui::RectTransform>()->Stretch(inset, inset, inset, inset);
    return o;
}

// Gives the rectangle that Node and Fill add, for changes after creation.
inline engine::ui::RectTransform* Rt(engine::GameObject* o) {
    return o->GetComponent<engine::ui::RectTransform>();
}

inline engine::ui::Image* Panel(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                                engine::Vector2 pivot, engine::Vector2 at, engine::Vector2 size,
                                engine::Color color, int radius = 10) {
    auto* image = Node(name, parent, anchor, pivot, at, size)->AddComponent<engine::ui::Image>();
    image->SetSprite(FlatArt::RoundedPanel(radius));
    // Sliced, so the rounded corners keep their shape when the panel is stretched.
    image->type = engine::ui::Image::Type::Sliced;
    image->color = color;
    image->raycastTarget = false;
    return image;
}

inline engine::ui::Image* Disc(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                               engine::Vector2 at, float diameter, engine::Color color) {
    auto* image =
        Node(name, parent, anchor, {0.5f, 0.5f}, at, {diameter, diameter})->AddComponent<engine::ui::Image>();
    // The shape takes whole units only: a diameter of 33.5 asks for a disc of 33, while the
    // rectangle stays 33.5 wide.
    image->SetSprite(FlatArt::Disc(static_cast<int>(diameter)));
    image->color = color;
    image->raycastTarget = false;
    return image;
}

inline engine::ui::Image* Picture(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                                  engine::Vector2 at, engine::Vector2 size, const std::string& sprite,
                                  engine::Color color = engine::Color::White()) {
    auto* image = Node(name, parent, anchor, {0.5f, 0.5f}, at, size)->AddComponent<engine::ui::Image>();
    // An empty name skips the atlas lookup and leaves the image without a sprite.
    if (!sprite.empty())
        image->SetSprite(HudArt::Share(SpriteAtlases::Find(SpriteAtlases::Atlas::UIAtlas, sprite)));
    image->color = color;
    // Keeps the sprite's proportions inside the given size; callers that want it stretched switch
    // this off, as the hint's tail does.
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

inline engine::ui::Text* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                               engine::Vector2 pivot, engine::Vector2 at, engine::Vector2 size, int fontSize,
                               engine::ui::TextAnchor alignment, engine::Color color = HudArt::kOutline,
                               bool bold = false) {
    auto* text = Node(name, parent, anchor, pivot, at, size)->AddComponent<engine::ui::Text>();
    text->fontSize = fontSize;
    text->alignment = alignment;
    text->color = color;
    text->raycastTarget = false;
    // The text shrinks to fit its box, between 10 and the requested size, and never grows beyond
    // fontSize.
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 10;
    text->resizeTextMaxSize = fontSize;
    if (bold) text->fontStyle = engine::ui::FontStyle::Bold;
    return text;
}

// A rounded button with a bold caption filling it.
inline engine::ui::Button* CaptionButton(const std::string& name, engine::GameObject* parent,
                                         engine::Vector2 anchor, engine::Vector2 pivot, engine::Vector2 at,
                                         engine::Vector2 size, engine::Color face, engine::Color ink,
                                         const std::string& caption, int fontSize = 20) {
    engine::ui::Image* back = Panel(name, parent, anchor, pivot, at, size, face, 12);
    // Panel() turned clicks off, but this image is the surface the button is pressed on.
    back->raycastTarget = true;
    auto* button = back->gameObject()->AddComponent<engine::ui::Button>();
    button->targetGraphic = back;
    // The caption box is 16 narrower and 8 lower than the button, which leaves a margin of 8 at
    // the sides and 4 above and below.
    engine::ui::Text* text =
        Label("Text", back->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size.x - 16, size.y - 8},
              fontSize, engine::ui::TextAnchor::MiddleCenter, ink, true);
    text->text = caption;
    // Must come after targetGraphic is set, since the look takes its face from there. The hover
    // wash it adds goes in as first child, so the caption made earlier still lies on top.
    HudButtonLook::Dress(button);
    return button;
}

// The full-screen layer of a HUD pop-up: its canvas group, the dimmed background that takes the
// clicks, and the window node that scales, with a parchment panel on a flat drop.
template <typename Window>
Window* PopUpLayer(const std::string& name, engine::GameObject* parent, engine::Vector2 windowSize,
                   engine::Color dim = engine::Color(0.05f, 0.07f, 0.12f, 0.55f)) {
    engine::GameObject* root = Fill(name, parent);
    root->AddComponent<engine::ui::CanvasGroup>();
    // Window has to be a component with the members bakcgroundClickDetector and
    // mainWindowTransform, which are filled in below.
    auto* window = root->AddComponent<Window>();
    // Created before the window node, so it lies behind it and receives the clicks that miss the
    // window.
    engine::GameObject* background = Fill("Background", root);
    background->AddComponent<engine::ui::Image>()->color = dim;
    window->bakcgroundClickDetector = background->AddComponent<UIOnClickEventDetector>();
    engine::GameObject* main = Node("Window", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, windowSize);
    window->mainWindowTransform = main;
    // Shadow, rim and body are added from back to front; another order would hide one behind the
    // next. Their placed sizes are then replaced by stretching, so all three follow the window
    // node.
    engine::ui::Image* shadow = Panel("Shadow", main, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, windowSize,
                                      engine::Color(0, 0, 0, 0.28f), 18);
    // The opposite values shift the shadow by 8 without changing its height, so a strip of it
    // shows past the rim.
    Rt(shadow->gameObject())->Stretch(0, -8, 0, 8);
    engine::ui::Image* rim =
        Panel("Rim", main, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, windowSize, HudArt::kWood, 18);
    Rt(rim->gameObject())->Stretch();
    engine::ui::Image* body =
        Panel("Panel", main, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, windowSize, HudArt::kParchment, 14);
    // The inset of 6 leaves the wood colour visible as a border all round.
    Rt(body->gameObject())->Stretch(6, 6, 6, 6);
    body->raycastTarget = true;  // a click on the window is not a click on the background
    return window;
}

}  // namespace HudWidgets
