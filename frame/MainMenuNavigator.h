#pragma once

#include "engine/Component.h"

// A window of the menu scene that the navigator switches to and from.
class MainMenuWindowTemplate : public engine::Component {
  public:
    MainMenuWindowTemplate* previousWindow = nullptr;
    virtual void Show() { gameObject()->SetActive(true); }
    virtual void Hide() { gameObject()->SetActive(false); }
    bool IsShown() const { return gameObject()->activeSelf(); }
};

// The window switcher on the menu scene's main camera. The menus subsystem gives the real windows; the
// loader only asks for the transitions.
class MainMenuNavigator : public engine::Component {
  public:
    virtual void SwitchToSettings(MainMenuWindowTemplate* sourceWindow) = 0;
    virtual void SwitchToHelp(MainMenuWindowTemplate* sourceWindow) = 0;
    virtual void SwitchToFeedback(MainMenuWindowTemplate* sourceWindow) = 0;
    virtual void SwitchToMultiplayerRooms(MainMenuWindowTemplate* sourceWindow) = 0;
    virtual void SwitchToLastOpenedRoom(MainMenuWindowTemplate* sourceWindow) = 0;
    virtual void SwitchFromMainMenuToWindow(MainMenuWindowTemplate* window) = 0;
};
