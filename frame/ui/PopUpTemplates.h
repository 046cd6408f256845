#pragma once

#include <string>

#include "engine/Vector.h"

namespace engine {
class GameObject;
class Templates;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine
class PopUpWindow;
class PopUpWindowWithMessage;
class LoadingPopUpWindow;
class Tooltip;

// The frame's pop-up layouts in the flat style (rounded panel, title, message, Confirm and Cancel,
// dimmed background, rays), each built full-screen under a canvas, and the templates that make them.
namespace PopUpTemplates {
constexpr const char* messagePath = "Pop Ups/Message Pop Up";
constexpr const char* loadingPath = "Pop Ups/Loading Pop Up";
constexpr const char* tooltipPath = "Pop Ups/Tooltip";

PopUpWindowWithMessage* BuildMessagePopUp(engine::GameObject* parent);
LoadingPopUpWindow* BuildLoadingPopUp(engine::GameObject* parent);
Tooltip* BuildTooltip(engine::GameObject* parent);

void Register(engine::Templates& templates);

// The parts every pop-up shares, for pop-ups of other folders: under the window's object (which carries a
// canvas group and the window) the dimmed background, the optional rays and the scaling window node with
// its panel; returns the window node. Buttons and titles in the same look.
engine::GameObject* BuildLayerParts(PopUpWindow* window, engine::Vector2 windowSize, bool rays);
engine::ui::Button* BuildButton(const std::string& name, engine::GameObject* parent, bool confirm,
                                const std::string& caption);
engine::ui::Text* BuildTitle(engine::GameObject* main, float width);
}  // namespace PopUpTemplates
