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

}  // namespace testsupport
