/*
 * Looks a key up in all three typed tables, or removes it from one; an empty key is refused.
 */
#include "rules/SaveData.h"

bool SaveData::HasKey(const std::string& key) const {
    if (key.empty()) return false;
    return SavedInt.contains(key) || SavedFloat.contains(key) || SavedString.contains(key);
}

bool SaveData::DeleteKey(const std::string& key) {
    if (key.empty()) return false;
    return SavedInt.erase(key) > 0 || SavedString.erase(key) > 0 || SavedFloat.erase(key) > 0;
}
