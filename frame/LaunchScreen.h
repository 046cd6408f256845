#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

// The one component of the launch scene: counts the launch once per process, applies the low-memory
// defaults on a first launch and asks for the menu.
class LaunchScreen : public engine::Component {
  public:
    static constexpr int lowMemoryMegabytes = 800;
    // Tests start a fresh "process".
    static void ResetForTests() { launchCounterIncreased = false; }

  protected:
    void Start() override;

  private:
    engine::Routine launch();
    static inline bool launchCounterIncreased = false;
};
