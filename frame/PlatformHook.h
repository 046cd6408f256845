#pragma once

#include <functional>

// The platform service object ("Platform Helper") belongs to the services, above the frame; the input
// manager only makes sure it exists, through this hook that the application fills at start-up.
namespace PlatformHook {
inline std::function<void()>& EnsurePlatformHelper() {
    static std::function<void()> ensure;
    return ensure;
}
}  // namespace PlatformHook
