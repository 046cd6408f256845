/*
 * Locates the data folder and reads, writes and removes files by path. WriteText goes through
 * WriteAtomic, which fills a temporary file and renames it over the target; ReadText goes through
 * ReadBytes, which applies the size cap. The folder override is the only shared state and sits
 * behind a mutex. The file operations take no lock, so of two writers to one path the later rename
 * wins.
 */
#include "platform/FileStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/Log.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// A static inside a function is built at first use, so the folder can be asked for even while
// other static objects are being initialised.
std::mutex& FolderMutex() {
    static std::mutex m;
    return m;
}

// Read and changed only with FolderMutex held; empty means that no override is set.
std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop moves on by n. EINTR means a signal
        // came before anything was written, and the call is repeated.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string FileStore::DataFolder() {
    {
        std::lock_guard<std::mutex> lock(FolderMutex());
        // The returned copy is made before the lock is released, so SetDataFolder cannot change
        // the text halfway.
        if (!FolderOverride().empty()) return FolderOverride();
    }
    // A variable set to an empty text counts as unset, here and below. This folder is used as
    // given, without the subfolder added at the end.
    if (const char* dir = std::getenv("GAME_DATA_DIR"); dir && *dir) return dir;
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        base = ".";
    }
    return base + "/area-control-game";
}

void FileStore::SetDataFolder(std::string folder) {
    std::lock_guard<std::mutex> lock(FolderMutex());
    FolderOverride() = std::move(folder);
}

std::string FileStore::GetPathForFile(std::string_view fileName) {
    return DataFolder() + "/" + std::string(fileName);
}

std::string FileStore::GetFileNameFromURL(std::string_view url) {
    if (url.empty()) return {};
    // Query and fragment go first because they may contain slashes: "a/b.png?x=c/d" gives "b.png".
    // A trailing slash, as in "a/b/", gives an empty name.
    size_t end = url.find_first_of("?#");
    if (end != std::string_view::npos) url = url.substr(0, end);
    size_t slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

bool FileStore::Exists(const std::string& path) {
    std::error_code ec;
    // With the error code a path that cannot be examined answers false instead of throwing. A
    // folder answers false too.
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool FileStore::EnsureFolder(const std::string& folder) {
    if (folder.empty()) return true;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    fs::create_directories(folder, ec);
    if (ec) {
        engine::Log::Error("Cannot create folder " + folder + ": " + ec.message());
        return false;
    }
    return true;
}

bool FileStore::WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) {
    if (path.empty()) {
        engine::Log::Error("Cannot write a file without a path");
        return false;
    }
    const fs::path target(path);
    if (target.has_parent_path() && !EnsureFolder(target.parent_path().string())) return false;
    // Placed beside the target because rename cannot cross file systems. mkstemp replaces the X's
    // in this string, so temp then holds the real name.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        engine::Log::Error("Cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    // Flushed before the rename; otherwise the new name could reach the disk ahead of the
    // contents, and a crash could leave a partial file.
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    const int err = errno;
    // close stands first so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) {
        // Make the rename itself durable.
        if (target.has_parent_path()) {
            // The target is already replaced here, so a failure to sync the folder does not change
            // the result.
            int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
            if (dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
        }
        return true;
    }
    engine::Log::Error("Cannot write " + path + ": " + std::strerror(ok ? errno : err));
    ::unlink(temp.c_str());
    return false;
}

bool FileStore::WriteText(const std::string& path, std::string_view text) {
    return WriteAtomic(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<std::vector<uint8_t>> FileStore::ReadBytes(const std::string& path, FileOperationResult* result,
                                                         size_t maxBytes) {
    // The general failure is set first; only a missing file and a full read change it, so the
    // other returns need not touch it.
    if (result) *result = FileOperationResult::NOT_SPECIFIED_ERROR;
    if (path.empty()) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is left out of the log, since callers may expect it.
        if (errno == ENOENT) {
            if (result) *result = FileOperationResult::FILE_NOT_EXISTS;
            return std::nullopt;
        }
        engine::Log::Error("Cannot read " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    uint8_t buffer[4096];
    bool ok = true;
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            engine::Log::Error("Cannot read " + path + ": " + std::strerror(errno));
            ok = false;
            break;
        }
        if (n == 0) break;
        // Tested before appending, so out never grows past maxBytes; a file of exactly that size
        // is accepted.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            engine::Log::Error("Cannot read " + path + ": file over the size limit");
            ok = false;
            break;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    if (result) *result = FileOperationResult::SUCCESS;
    return out;
}

std::optional<std::string> FileStore::ReadText(const std::string& path, size_t maxBytes) {
    auto bytes = ReadBytes(path, nullptr, maxBytes);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool FileStore::Remove(const std::string& path) {
    std::error_code ec;
    // A file that was not there also answers false, as nothing was removed.
    return fs::remove(path, ec) && !ec;
}

}  // namespace platform
