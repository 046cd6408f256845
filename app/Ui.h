#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Vector.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

// Small builders for the screens of the game program, in the flat style of the UI kit.
namespace app::ui {

constexpr engine::Color kInk = engine::Color::FromBytes(43, 29, 18);
constexpr engine::Color kParchment = engine::Color::FromBytes(243, 230, 196);
constexpr engine::Color kWhite = engine::Color::FromBytes(255, 255, 255);
constexpr engine::Color kSea = engine::Color::FromBytes(74, 141, 181);

engine::GameObject* Node(const std::string& name, engine::GameObject* parent);
// A root canvas scaled from a 1920 x 1080 reference (the main canvas manager re-chooses it).
engine::GameObject* MainCanvas(const std::string& name, int sortingOrder, bool withManager);
// The menu backdrop stretched to cover the canvas.
engine::ui::Image* Backdrop(engine::GameObject* canvas);
engine::ui::Image* Sprite(const std::string& name, engine::GameObject* parent, const std::string& atlas,
                          const std::string& sprite, bool sliced);
engine::ui::Text* Label(const std::string& name, engine::GameObject* parent, const std::string& text,
                        int size, engine::Color color, bool bold = false);
// A kit button with its caption; style is the UI kit sprite ("btn_primary", "btn_secondary", ...).
engine::ui::Button* KitButton(const std::string& name, engine::GameObject* parent, const std::string& caption,
                              const std::string& style, engine::Vector2 size);
std::string Tr(const std::string& key);

}  // namespace app::ui
