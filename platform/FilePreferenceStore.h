#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/PreferenceStore.h"

namespace platform {

// The preference store kept in one owner-only JSON file, rewritten atomically at each Save:
// {"version": 1, "entries": {"Music": {"float": 0.7}, "languageNumber": {"int": 2}, "x": {"text": "a"}}}.
// A file that cannot be read as such is moved aside (path + ".damaged") and the store starts from the
// defaults with an error line, so the next Save never overwrites what was there.
class FilePreferenceStore : public PreferenceStore {
  public:
    static constexpr const char* kFileName = "preferences.json";
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    explicit FilePreferenceStore(std::string path);
    // The store of the data folder.
    static std::shared_ptr<FilePreferenceStore> OpenDefault();

    const std::string& path() const { return path_; }
    // Where a damaged file was moved; empty when the file was sound or absent.
    const std::string& damagedCopyPath() const { return damagedCopyPath_; }

    bool HasKey(const std::string& key) override;
    int GetInt(const std::string& key, int defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    // Writes the file; an error line when that fails (the values stay in memory).
    void Save() override;

  private:
    using Value = std::variant<std::int32_t, float, std::string>;
    void Load();
    void SetAside(const std::string& why);

    std::string path_;
    std::string damagedCopyPath_;
    std::map<std::string, Value> entries_;
};

}  // namespace platform
