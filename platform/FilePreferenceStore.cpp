/*
 * Keeps the preferences in a map in memory and exchanges them with one JSON file. The constructor
 * loads the file once; after that the getters, setters and deletions touch only entries_, and
 * changes reach the disk at Save, which rewrites the whole file. Load takes a file entirely or not
 * at all: the first thing it cannot accept sends the file to SetAside and leaves the map empty.
 * There is no lock here, so threads that share a store must coordinate their calls.
 */
#include "platform/FilePreferenceStore.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/FileStore.h"

namespace platform {

namespace fs = std::filesystem;

FilePreferenceStore::FilePreferenceStore(std::string path) : path_(std::move(path)) {
    Load();
}

std::shared_ptr<FilePreferenceStore> FilePreferenceStore::OpenDefault() {
    return std::make_shared<FilePreferenceStore>(FileStore::GetPathForFile(kFileName));
}

// Gets a damaged file out of Save's way by renaming it or, when that fails, by pointing path_ at
// the free name instead. Either way damagedCopyPath_ ends up naming the old content.
void FilePreferenceStore::SetAside(const std::string& why) {
    std::string aside = path_ + ".damaged";
    // Searches for a free name so that an earlier damaged copy is not replaced: ".damaged", then
    // ".damaged-1", ".damaged-2" and so on.
    for (int n = 1; FileStore::Exists(aside); ++n) aside = path_ + ".damaged-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        // Without a copy aside, a later Save would destroy the file: keep it by writing elsewhere.
        engine::Log::Error("The preference file " + path_ + " is damaged (" + why +
                           ") and cannot be moved aside (" + ec.message() +
                           "); the defaults are used and it is not overwritten");
        // Must come before path_ changes, as path_ still names the damaged file here. From then on
        // path() answers the new name.
        damagedCopyPath_ = path_;
        path_ = aside;
        return;
    }
    damagedCopyPath_ = aside;
    engine::Log::Error("The preference file " + path_ + " is damaged (" + why + "); it is kept as " + aside +
                       " and the defaults are used");
}

void FilePreferenceStore::Load() {
    FileStore::FileOperationResult result;
    const auto bytes = FileStore::ReadBytes(path_, &result, kMaxFileBytes);
    if (!bytes) {
        // A missing file is the normal first start and gives no error line. Other failures count
        // as damage, a file over kMaxFileBytes included.
        if (result != FileStore::FileOperationResult::FILE_NOT_EXISTS) SetAside("unreadable");
        return;
    }
    // The final false turns parse exceptions off; bad syntax yields a discarded value, which the
    // next check catches.
    const nlohmann::json json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("entries") ||
        !json["entries"].is_object()) {
        SetAside("not a preference file");
        return;
    }
    // Filled apart from entries_ and moved over at the end, so a bad entry halfway leaves nothing
    // half loaded.
    std::map<std::string, Value> loaded;
    for (const auto& [key, entry] : json["entries"].items()) {
        if (!entry.is_object() || entry.size() != 1) {
            SetAside("bad entry " + key);
            return;
        }
        const std::string kind = entry.begin().key();
        const nlohmann::json& value = entry.begin().value();
        // The range is tested in 64 bits before narrowing, so 2147483648 makes the entry bad
        // instead of turning negative.
        if (kind == "int" && value.is_number_integer() && value.get<std::int64_t>() >= INT32_MIN &&
            value.get<std::int64_t>() <= INT32_MAX) {
            loaded[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
        } else if (kind == "float" && value.is_number()) {
            // Whole numbers are accepted too, so {"float": 1} loads as 1.0.
            loaded[key] = value.get<float>();
        } else if (kind == "text" && value.is_string()) {
            loaded[key] = value.get<std::string>();
        } else {
            SetAside("bad entry " + key);
            return;
        }
    }
    entries_ = std::move(loaded);
}

bool FilePreferenceStore::HasKey(const std::string& key) {
    return entries_.count(key) != 0;
}

int FilePreferenceStore::GetInt(const std::string& key, int defaultValue) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return defaultValue;
    // Kinds are not converted: a key stored as a float gives the default here, although HasKey
    // reports it. The other getters do the same.
    const auto* value = std::get_if<std::int32_t>(&found->second);
    return value ? *value : defaultValue;
}

float FilePreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return defaultValue;
    const auto* value = std::get_if<float>(&found->second);
    return value ? *value : defaultValue;
}

std::string FilePreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return defaultValue;
    const auto* value = std::get_if<std::string>(&found->second);
    return value ? *value : defaultValue;
}

void FilePreferenceStore::SetInt(const std::string& key, int value) {
    // Replaces the old kind along with the old value, so a former text under this key is gone.
    entries_[key] = static_cast<std::int32_t>(value);
}

void FilePreferenceStore::SetFloat(const std::string& key, float value) {
    entries_[key] = value;
}

void FilePreferenceStore::SetString(const std::string& key, const std::string& value) {
    entries_[key] = value;
}

void FilePreferenceStore::DeleteKey(const std::string& key) {
    entries_.erase(key);
}

void FilePreferenceStore::DeleteAll() {
    entries_.clear();
}

void FilePreferenceStore::Save() {
    nlohmann::json entries = nlohmann::json::object();
    for (const auto& [key, value] : entries_) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            // The double braces build an object with one member, such as {"int": 2}, the shape
            // Load requires.
            entries[key] = {{"int", *i}};
        } else if (const auto* f = std::get_if<float>(&value)) {
            // JSON has no infinities or NaN; such a value is kept as 0.
            entries[key] = {{"float", std::isfinite(*f) ? static_cast<double>(*f) : 0.0}};
        } else {
            entries[key] = {{"text", std::get<std::string>(value)}};
        }
    }
    const nlohmann::json file = {{"version", 1}, {"entries", std::move(entries)}};
    // Invalid UTF-8 in a text is replaced rather than failing the whole save.
    const std::string text = file.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!FileStore::WriteText(path_, text)) engine::Log::Error("Cannot save the preferences to " + path_);
}

}  // namespace platform
