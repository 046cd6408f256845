#pragma once

#include <functional>

// The board camera's verdict on map clicks, as a hook the presentation fills in. Regions and maps ask it
// before they report a click, so a drag or a touch that began over the interface does not count as a
// click. Without a hook (tests, tools, the logic copy) no click is ignored. Main thread only.
class MapClickFilter {
  public:
    inline static std::function<bool()> ShouldClickOnMapBeIgnored;

    static bool IsClickIgnored() { return ShouldClickOnMapBeIgnored && ShouldClickOnMapBeIgnored(); }
};
