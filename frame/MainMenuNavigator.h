#pragma once

#include "engine/Component.h"

// A window of the menu scene as the frame knows it; the menus' window template derives from it.
class MenuWindow : public engine::Component {};

// The window switcher on the menu scene's main camera as the scene loader and the language manager use
// it; the menus' navigator fills it. Each call starts its transition and returns at once.
class MenuNavigation : public engine::Component {
  public:
    virtual void SwitchToSettings(MenuWindow* sourceWindow) = 0;
    virtual void SwitchToHelp(MenuWindow* sourceWindow) = 0;
    virtual void SwitchToFeedback(MenuWindow* sourceWindow) = 0;
    virtual void SwitchToMultiplayerRooms(MenuWindow* sourceWindow) = 0;
    virtual void SwitchToLastOpenedRoom(MenuWindow* sourceWindow) = 0;
    virtual void SwitchFromMainMenuToWindow(MenuWindow* window) = 0;
};
