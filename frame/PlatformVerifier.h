#pragma once

// The build's platform identity. The desktop build keeps the store identity its records and events carry
// (the Android store), and answers the desktop player question from the running system.
class PlatformVerifier {
  public:
    enum class PlatformType { Unknown = 0, iOS = 1, GooglePlay = 2 };
    static constexpr PlatformType BuildPlatform = PlatformType::GooglePlay;

    static bool IsCurrentPlatform(PlatformType type) { return type == BuildPlatform; }
    static bool IsCurrentPlatformAnyAndroidPlatform() { return true; }
    static bool IsStandalonePlatform() { return true; }
};
