#include "rules/MapTemplateRegistry.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr const char* kPathPrefix = "Maps/Map ";

struct State {
    std::mutex mutex;
    std::string assetsDirectory = GAME_ASSETS_DIR;
    std::map<std::string, std::shared_ptr<const MapTemplate>> cache;
    std::map<std::string, std::vector<std::shared_ptr<const MapTemplate>>> overrides;
};

State& Registry() {
    static State state;
    return state;
}

}  // namespace

std::string MapTemplateRegistry::PathOfMapNumber(int number) {
    std::string digits = std::to_string(number);
    if (number >= 0 && digits.size() < 2) digits.insert(0, 1, '0');
    return kPathPrefix + digits;
}

std::shared_ptr<const MapTemplate> MapTemplateRegistry::Get(const std::string& path, std::string* error) {
    State& s = Registry();
    std::lock_guard lock(s.mutex);
    if (const auto o = s.overrides.find(path); o != s.overrides.end() && !o->second.empty())
        return o->second.back();
    if (const auto c = s.cache.find(path); c != s.cache.end()) return c->second;

    const std::string prefix = kPathPrefix;
    const std::string digits = path.substr(std::min(path.size(), prefix.size()));
    if (path.compare(0, prefix.size(), prefix) != 0 || digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; })) {
        if (error != nullptr) *error = "no template is known at \"" + path + "\"";
        return nullptr;
    }
    std::string reason;
    auto loaded = MapTemplate::Load(s.assetsDirectory + "/maps/map" + digits + ".json", &reason);
    if (!loaded) {
        if (error != nullptr) *error = reason;
        return nullptr;
    }
    auto data = std::make_shared<const MapTemplate>(std::move(*loaded));
    s.cache.emplace(path, data);
    return data;
}

std::string MapTemplateRegistry::AssetsDirectory() {
    State& s = Registry();
    std::lock_guard lock(s.mutex);
    return s.assetsDirectory;
}

void MapTemplateRegistry::SetAssetsDirectory(std::string directory) {
    State& s = Registry();
    std::lock_guard lock(s.mutex);
    s.assetsDirectory = std::move(directory);
    s.cache.clear();
}

void MapTemplateRegistry::ClearCache() {
    State& s = Registry();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
}

MapTemplateRegistry::ScopedOverride::ScopedOverride(std::string path, MapTemplate data)
    : path_(std::move(path)), data_(std::make_shared<const MapTemplate>(std::move(data))) {
    State& s = Registry();
    std::lock_guard lock(s.mutex);
    s.overrides[path_].push_back(data_);
}

MapTemplateRegistry::ScopedOverride::~ScopedOverride() {
    State& s = Registry();
    std::lock_guard lock(s.mutex);
    auto& stack = s.overrides[path_];
    stack.erase(std::remove(stack.begin(), stack.end(), data_), stack.end());
    if (stack.empty()) s.overrides.erase(path_);
}
