#pragma once

#include <string>

// Which platform this build was made for.
class PlatformVerifier {
  public:
    enum class PlatformType : int {
        Unknown = 0,
        iOS = 1,
        GooglePlay = 2,
        Amazon = 3,
        WindowsStore = 4,
        Steam = 5,
        MacAppStore = 6,
        SamsungApps = 7,
        NintedoSwitch = 8,
        Xbox = 9,
        PlayTable = 10,
    };
    static constexpr const char* PlatformName = "GooglePlay";
    static constexpr PlatformType CurrentPlatformType = PlatformType::GooglePlay;

    // True on the desktop players this program runs as.
    static bool IsStandalonePlatform();
    static bool IsCurrentPlatform(PlatformType type) { return type == CurrentPlatformType; }
    static bool IsCurrentPlatformAnyAndroidPlatform() { return true; }
    // The store pages of this game and of the maker's other game (build settings).
    static std::string GetAppStoreURL();
    static std::string GetFerrowindAppStoreURL();
};
