#pragma once

namespace engine {
class GameObject;
class Templates;
}  // namespace engine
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
}  // namespace PopUpTemplates
