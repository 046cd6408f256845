#pragma once

#include "engine/Component.h"

// The platform service object: one per application, made on first use as a scene object named
// "Platform Helper" that survives scene loads. The input manager only makes sure it exists.
class PlatformHelper : public engine::Component {
  public:
    static PlatformHelper* Instance();
    static bool Exists();
    // The desktop platforms never ask the user to validate online permissions, so none was cancelled.
    static bool LastValidateUserOnlinePermissonsRequestCancelledByUser() { return false; }

  protected:
    void OnDestroy() override;
};
