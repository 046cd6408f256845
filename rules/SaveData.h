#pragma once

#include <cstdint>
#include <map>
#include <string>

// The in-memory table of the custom preference file: integers, floats and texts by key.
class SaveData {
  public:
    std::map<std::string, std::int32_t> SavedInt;
    std::map<std::string, float> SavedFloat;
    std::map<std::string, std::string> SavedString;

    bool HasKey(const std::string& key) const;
    // Removes the key from the integers, else the texts, else the floats; whether something went.
    bool DeleteKey(const std::string& key);
};
