#pragma once

#include <memory>
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace engine {
class GameObject;
struct Sprite;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Selectable;
class Toggle;
}  // namespace engine::ui
class TarqInputField;

// The menus' widgets in the flat style: rounded panels with a flat drop, buttons with hover, pressed,
// disabled tints and the click sound, a gold ring around the control the keys or the pad selected,
// toggles with a check mark, text fields on paper.
namespace MenuWidgets {

enum class ButtonStyle { Primary, Secondary, Danger, Wood, Ghost };
ButtonStyle StyleByName(const std::string& name);
engine::Color FillFor(ButtonStyle style);
engine::Color InkFor(ButtonStyle style);

// Shared sprites (one per radius), white so that colours tint them.
std::shared_ptr<engine::Sprite> Rounded(int radius);
std::shared_ptr<engine::Sprite> RoundedRing(int radius);

engine::ui::Image* Panel(engine::GameObject* o, engine::Color color, int radius, bool shadow);
engine::ui::Button* MakeButton(engine::GameObject* o, ButtonStyle style, int radius);
engine::ui::Image* AddIcon(engine::GameObject* button, const std::string& sprite, engine::Vector2 size,
                           ButtonStyle style);
engine::ui::Toggle* MakeToggle(engine::GameObject* o, const std::string& label, int fontSize);
TarqInputField* MakeField(engine::GameObject* o, int fontSize);

// A gold ring a little outside o, shown while target holds the focus and the keys or the pad lead.
void AddFocusRing(engine::GameObject* o, engine::ui::Selectable* target, int radius);

// Whether the keys or the pad lead the selection now: set by a navigation key, Tab or a pad button,
// cleared by a mouse press or a touch. The focus ring shows only then.
bool KeysLead();

}  // namespace MenuWidgets

// The ring shown around its selectable while the keys or the pad have selected it.
class FocusRing : public engine::Component {
  public:
    engine::Ref<engine::ui::Selectable> target;
    engine::Ref<engine::GameObject> ring;

  protected:
    void Update() override;
};
