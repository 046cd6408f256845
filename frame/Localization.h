#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rules/Language.h"
#include "rules/LocalizationTable.h"

// The texts of one language: every .json table (a flat object, key to text) of the language's folder
// assets/texts/<English language name>/. A key the language lacks is answered from its fallback (the
// English texts), and a key neither has is answered with the key itself.
class LanguageTexts : public LocalizationTable {
  public:
    explicit LanguageTexts(std::string languageName) : languageName_(std::move(languageName)) {}

    // Adds every table of the folder; false, with an error line per fault, when the folder or a table
    // cannot be read or a key is defined twice (the text of the earlier table stays).
    bool LoadFolder(const std::string& folder);
    void SetFallback(std::shared_ptr<const LanguageTexts> fallback) { fallback_ = std::move(fallback); }

    std::string Get(const std::string& key) const override;
    bool Contains(const std::string& key) const { return texts_.count(key) != 0; }
    const std::string& languageName() const { return languageName_; }
    const std::map<std::string, std::string>& texts() const { return texts_; }
    // Keys defined more than once, in the order met.
    const std::vector<std::string>& duplicates() const { return duplicates_; }

  private:
    bool LoadTable(const std::string& path);

    std::string languageName_;
    std::map<std::string, std::string> texts_;
    std::vector<std::string> duplicates_;
    std::shared_ptr<const LanguageTexts> fallback_;
};

// The localisation of the application: the languages whose folders exist, the current language (whose
// texts are installed as the rules' table), and composite formatting.
class Localization {
  public:
    static std::string TextsFolder();
    // Tests point it elsewhere; an empty folder restores the assets.
    static void SetTextsFolder(std::string folder);

    // The languages of the enumeration that have a folder, in enumeration order.
    static std::vector<::Language> KnownLanguages();
    static int KnownLanguagesCount();
    // The texts of a language (English as fallback); the English name as GetEnglishLanguageName gives it.
    static std::shared_ptr<LanguageTexts> Load(const std::string& englishLanguageName);
    // Makes the language current and installs its texts; false (the current one stays) when it is not known.
    static bool SetLanguage(const std::string& englishLanguageName);
    static std::string CurrentLanguage();
    // fonts.json: the font chain and smallest text size of every language.
    static std::string FontsConfigPath();
    // Gives the interface the font chain of the language (loads fonts.json the first time).
    static void UseLanguageFonts(const std::string& englishLanguageName);

    // Composite formatting: {0} is the first argument ({0,5} and {0,-5} pad it, a format after ':' is
    // ignored for texts), {{ and }} are braces. A malformed placeholder or one beyond the arguments leaves
    // the text as it stands; extra arguments are ignored.
    static std::string Format(const std::string& format, const std::vector<std::string>& arguments);
};
