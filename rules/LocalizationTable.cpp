#include "rules/LocalizationTable.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace {

std::shared_ptr<const LocalizationTable>& CurrentTable() {
    static std::shared_ptr<const LocalizationTable> table = std::make_shared<DictionaryLocalizationTable>();
    return table;
}

}  // namespace

const LocalizationTable& LocalizationTable::Current() {
    return *CurrentTable();
}

void LocalizationTable::SetCurrent(std::shared_ptr<const LocalizationTable> table) {
    CurrentTable() = table ? std::move(table) : std::make_shared<DictionaryLocalizationTable>();
}

std::string DictionaryLocalizationTable::Get(const std::string& key) const {
    const auto found = texts_.find(key);
    return found != texts_.end() ? found->second : key;
}

bool DictionaryLocalizationTable::LoadJsonFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::Log::Error("Cannot open the text table " + path);
        return false;
    }
    const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Log::Error("The text table " + path + " is not a JSON object");
        return false;
    }
    std::map<std::string, std::string> loaded;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            engine::Log::Error("The text of " + key + " in " + path + " is not a string");
            return false;
        }
        loaded[key] = value.get<std::string>();
    }
    for (auto& [key, text] : loaded) texts_[key] = std::move(text);
    return true;
}
