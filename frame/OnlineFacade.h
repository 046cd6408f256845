#pragma once

#include <memory>
#include <string>

// The online layer as the scene loader sees it. The online subsystem installs its facade; until then none
// exists, which every road treats as "not connected".
class OnlineFacade {
  public:
    virtual ~OnlineFacade() = default;
    virtual bool IsConnected() const = 0;
    virtual bool IsConnectedAndInRoom() const = 0;
    virtual void SetBackgroundService(bool backgroundService) = 0;
    // The current room's saved-game text; empty when there is none.
    virtual std::string GetRemoteLog() const = 0;

    // Null while no facade exists (never creates one).
    static OnlineFacade* Active();
    static void SetActive(std::shared_ptr<OnlineFacade> facade);
};
