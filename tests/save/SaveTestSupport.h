/*
 * Finds and reads the golden streams under GAME_SHARED_DIR, a folder that may be absent, so tests
 * ask HaveGoldens before they use Golden.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace save_test {

inline std::filesystem::path GoldenDir() {
    return std::filesystem::path(GAME_SHARED_DIR) / "spec-data" / "nrbf";
}

// Looks for one stream only, which stands for the whole set.
inline bool HaveGoldens() {
    return std::filesystem::exists(GoldenDir() / "game-action.bin");
}

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> Golden(const std::string& name, const char* form = ".bin") {
    return ReadBytes(GoldenDir() / (name + form));
}

}  // namespace save_test
