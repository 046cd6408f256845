#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/Color.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
class Toggle;
}  // namespace engine::ui
class TarqInputField;

// The menu windows laid out as data: assets/ui/<file>.json holds, per window id, a list of elements (node,
// panel, image, text, button, icon button, toggle, field) with anchors, pivot, position, size, colours,
// sprites, text keys and tooltips. Build makes them under a parent; the windows then bind them by id.
//
// Every button clicks with the click sound and shows hover, pressed and disabled tints; icon buttons carry
// their tooltip key. A window or id the file lacks is reported and bound as absent (the code then simply
// does not wire that control).
class MenuLayout {
  public:
    // The layout file (assets/ui/<name>.json); a file that cannot be read leaves every window empty.
    explicit MenuLayout(const std::string& fileName);

    // Builds the window's elements under parent; false (with an error line) when the file lacks it.
    bool Build(const std::string& windowId, engine::GameObject* parent);
    bool HasWindow(const std::string& windowId) const;

    engine::GameObject* Object(const std::string& id) const;
    engine::ui::Button* Button(const std::string& id) const;
    engine::ui::Image* Image(const std::string& id) const;
    engine::ui::Text* Text(const std::string& id) const;
    engine::ui::Toggle* Toggle(const std::string& id) const;
    TarqInputField* Field(const std::string& id) const;

    // Named colours of the menus' palette ("ink", "paper", ...) and "#RRGGBB[AA]"; white for anything else.
    static engine::Color ColorByName(const std::string& name);
    // The layout folder (tests point it elsewhere).
    static std::string Folder();

    struct Data;

  private:
    std::string fileName_;
    std::shared_ptr<const Data> data_;
    std::map<std::string, engine::Ref<engine::GameObject>> built_;
};
