#pragma once

#include <map>
#include <memory>
#include <string>

// The table of localised texts of the current language, looked up by key. The application frame installs
// the real table; until then the current one answers every key with the key itself.
class LocalizationTable {
  public:
    virtual ~LocalizationTable() = default;
    virtual std::string Get(const std::string& key) const = 0;

    static const LocalizationTable& Current();
    // None restores the default table.
    static void SetCurrent(std::shared_ptr<const LocalizationTable> table);
};

// A key-to-text table; a key it lacks is answered with the key itself.
class DictionaryLocalizationTable : public LocalizationTable {
  public:
    DictionaryLocalizationTable() = default;
    explicit DictionaryLocalizationTable(std::map<std::string, std::string> texts)
        : texts_(std::move(texts)) {}

    std::string Get(const std::string& key) const override;
    bool Contains(const std::string& key) const { return texts_.count(key) != 0; }
    // Adds the entries of a flat JSON object (key to text) from a file; false, with an error line, when the
    // file cannot be read or is not such an object.
    bool LoadJsonFile(const std::string& path);

  private:
    std::map<std::string, std::string> texts_;
};
