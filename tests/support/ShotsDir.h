#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// <build>/shots[/sub], made if missing: screenshots go under the build tree whatever folder the test runs in.
inline std::string ShotsDir(const std::string& sub = "") {
    std::filesystem::path dir = std::filesystem::path(GAME_BUILT_ASSETS_DIR).parent_path() / "shots";
    if (!sub.empty()) dir /= sub;
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A screen size a shot test draws at.
struct ShotSize {
    int width, height;
};

// The shot tests' frame: 20 a second reaches the animations' ends without drawing every frame.
inline constexpr float kShotDt = 1.0f / 20;

}  // namespace testsupport
