#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Files in the application's data folder. Writes are atomic (a temporary file beside the target,
// flushed to disk, then renamed over it), so a crash mid-write leaves the old file or the new one,
// never half of one. Reads are capped in size. Failures answer by result plus an error log line.
class FileStore {
  public:
    enum class FileOperationResult : int32_t { SUCCESS = 0, FILE_NOT_EXISTS = 1, NOT_SPECIFIED_ERROR = 2 };
    static constexpr size_t kMaxReadBytes = 64u << 20;

    // The data folder: set by the game at start, else $GAME_DATA_DIR, else the user's data folder
    // ($XDG_DATA_HOME or ~/.local/share) + "/area-control-game".
    static std::string DataFolder();
    static void SetDataFolder(std::string folder);
    // Data folder + "/" + name.
    static std::string GetPathForFile(std::string_view fileName);
    // The last path segment of an address; empty for an empty address.
    static std::string GetFileNameFromURL(std::string_view url);

    static bool Exists(const std::string& path);
    // Creates the folder and its parents when missing.
    static bool EnsureFolder(const std::string& folder);
    // Replaces the file with `bytes` atomically; creates the folder when missing.
    static bool WriteAtomic(const std::string& path, std::span<const uint8_t> bytes);
    static bool WriteText(const std::string& path, std::string_view text);
    // All bytes of a file; none for a missing, unreadable or oversized file (`result` says which).
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path,
                                                         FileOperationResult* result = nullptr,
                                                         size_t maxBytes = kMaxReadBytes);
    static std::optional<std::string> ReadText(const std::string& path, size_t maxBytes = kMaxReadBytes);
    static bool Remove(const std::string& path);
};

}  // namespace platform
