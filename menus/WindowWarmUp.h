#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

class MainMenuNavigator;
class MainMenuWindowTemplate;

// Makes the menu's hidden windows ready to show during the idle frames after the main menu appears: the
// map cards built one a frame, then one window at a time has its labels laid out and its images baked
// (the UI system's warm queue, within its budget a frame), in the order a player is likely to open them.
// It waits while the loading screen, a window change or a pop-up is on, whose frames have no time to spare.
//
// Use: put it beside the navigator; it finds the windows through the navigator's main menu.
class WindowWarmUp : public engine::Component {
  public:
    engine::Ref<MainMenuNavigator> navigator;

    // Whether every window has been made ready (or shown first).
    bool done() const { return done_; }

  protected:
    void Update() override;

  private:
    MainMenuWindowTemplate* NextWindow();
    int queued_ = 0;
    bool prefetched_ = false, decoded_ = false;
    bool done_ = false;
};
