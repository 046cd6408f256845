/*
 * Reads the JSON text tables of a language folder, looks texts up by key, and fills numbered
 * placeholders in them. Choosing a language first checks that its folder exists, then builds a new
 * set of texts, installs it as the rules' current table, records the name and switches the
 * interface fonts. The folder override and the current language name are function-local statics
 * shared by the static methods, and both start empty. Faults in tables are logged and turn the
 * load result false, while the texts that could be read stay usable.
 */
#include "frame/Localization.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Utf8.h"
#include "rules/GlobalConsts.h"

namespace fs = std::filesystem;

namespace {

// Empty means no override, in which case TextsFolder answers with the assets folder.
std::string& TextsFolderOverride() {
    static std::string folder;
    return folder;
}

std::string& CurrentLanguageName() {
    static std::string name;
    return name;
}

// Highest enumeration value that KnownLanguages probes, counting from 1; a language numbered above
// it would not be found even with a folder.
constexpr int kLanguages = 12;

}  // namespace

bool LanguageTexts::LoadFolder(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        engine::Log::Error("No texts folder " + folder);
        return false;
    }
    std::vector<std::string> tables;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            tables.push_back(entry.path().string());
    }
    // Directory iteration promises no order. Sorting makes the winner of a duplicate key
    // repeatable: with a.json and b.json both defining it, a.json loads first and its text stays.
    std::sort(tables.begin(), tables.end());
    bool ok = !ec;
    // LoadTable stands before ok in the condition so that one failed table does not short-circuit
    // the loading of the rest.
    for (const auto& table : tables) ok = LoadTable(table) && ok;
    return ok;
}

bool LanguageTexts::LoadTable(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::Log::Error("Cannot open the text table " + path);
        return false;
    }
    // The parser keeps only the last of two equal keys; the callback sees each one.
    std::vector<std::string> keysMet;
    // Depth 1 covers the keys of the top-level object; keys of nested objects lie deeper and are
    // not noted. Returning true keeps every parsed value.
    const nlohmann::json::parser_callback_t noteKeys =
        [&keysMet](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            if (depth == 1 && event == nlohmann::json::parse_event_t::key)
                keysMet.push_back(parsed.get<std::string>());
            return true;
        };
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Bad UTF-8 would make the parser refuse the whole table: mark it and drop only the texts it is in.
    std::u32string decoded = engine::ui::DecodeUtf8(bytes);
    // A replacement character in the decoded text signals damage only when the file does not
    // contain its encoded form, EF BF BD, itself. A file that spells the character out is parsed
    // unchanged.
    const bool badUtf8 = decoded.find(engine::ui::kReplacementCharacter) != std::u32string::npos &&
                         bytes.find("\xEF\xBF\xBD") == std::string::npos;
    if (badUtf8) {
        bytes.clear();
        for (char32_t cp : decoded) engine::ui::AppendUtf8(bytes, cp);
    }
    // The last argument turns parser exceptions off, so a syntax error comes back as a discarded
    // value.
    const nlohmann::json json = nlohmann::json::parse(bytes, noteKeys, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Log::Error("The text table " + path + " is not a JSON object");
        return false;
    }
    bool ok = true;
    // This check must run before the insertion below, or the table's own keys would already be in
    // texts_ and count as duplicates. A new key met three times here is reported once, at its
    // second appearance; a key supplied by an earlier table is reported at its first.
    std::map<std::string, int> seen;
    for (const auto& key : keysMet) {
        if (++seen[key] == 2 || (seen[key] == 1 && texts_.count(key) != 0)) {
            duplicates_.push_back(key);
            engine::Log::Error("The text of " + key + " is defined twice (" + path + ")");
            ok = false;
        }
    }
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            engine::Log::Error("The text of " + key + " in " + path + " is not a string");
            ok = false;
            continue;
        }
        std::string text = value.get<std::string>();
        if (badUtf8 && text.find("\xEF\xBF\xBD") != std::string::npos) {
            engine::Log::Error("The text of " + key + " in " + path + " is not valid UTF-8");
            ok = false;
            continue;
        }
        // emplace never overwrites, which is what lets the earlier table's text stay.
        texts_.emplace(key, std::move(text));
    }
    return ok;
}

// An empty text counts as found and does not fall through to the fallback.
std::string LanguageTexts::Get(const std::string& key) const {
    if (const auto found = texts_.find(key); found != texts_.end()) return found->second;
    if (fallback_) return fallback_->Get(key);
    return key;
}

std::string Localization::TextsFolder() {
    if (!TextsFolderOverride().empty()) return TextsFolderOverride();
    return std::string(GAME_ASSETS_DIR) + "/texts";
}

void Localization::SetTextsFolder(std::string folder) {
    TextsFolderOverride() = std::move(folder);
}

// The folders are tested anew on each call, so an added folder or a changed override shows at the
// next one.
std::vector<::Language> Localization::KnownLanguages() {
    std::vector<::Language> known;
    for (int n = 1; n <= kLanguages; ++n) {
        const auto language = static_cast<::Language>(n);
        std::error_code ec;
        if (fs::is_directory(TextsFolder() + "/" + GlobalConsts::GetEnglishLanguageName(language), ec)) {
            known.push_back(language);
        }
    }
    return known;
}

int Localization::KnownLanguagesCount() {
    return static_cast<int>(KnownLanguages().size());
}

std::shared_ptr<LanguageTexts> Localization::Load(const std::string& englishLanguageName) {
    auto texts = std::make_shared<LanguageTexts>(englishLanguageName);
    // The result is not checked: a table that fails costs only its own texts, whose keys are then
    // answered by the fallback.
    texts->LoadFolder(TextsFolder() + "/" + englishLanguageName);
    if (englishLanguageName != "English") {
        auto english = std::make_shared<LanguageTexts>("English");
        english->LoadFolder(TextsFolder() + "/English");
        texts->SetFallback(std::move(english));
    }
    return texts;
}

bool Localization::SetLanguage(const std::string& englishLanguageName) {
    bool known = false;
    for (::Language language : KnownLanguages())
        known |= GlobalConsts::GetEnglishLanguageName(language) == englishLanguageName;
    if (!known) {
        engine::Log::Warning("No texts of the language " + englishLanguageName);
        return false;
    }
    LocalizationTable::SetCurrent(Load(englishLanguageName));
    CurrentLanguageName() = englishLanguageName;
    UseLanguageFonts(englishLanguageName);
    return true;
}

std::string Localization::FontsConfigPath() {
    return std::string(GAME_ASSETS_DIR) + "/fonts/fonts.json";
}

void Localization::UseLanguageFonts(const std::string& englishLanguageName) {
    engine::ui::UISystem* ui = engine::ui::UISystem::Current();
    if (ui == nullptr) return;
    engine::ui::FontLibrary& fonts = ui->fonts();
    // The family "Default" is taken as the sign that the configuration is not loaded yet. A
    // language that still answers so afterwards loads it again on the next call.
    if (fonts.LanguageFamily(englishLanguageName) == "Default") fonts.LoadConfig(FontsConfigPath());
    fonts.UseLanguage(englishLanguageName);
}

std::string Localization::CurrentLanguage() {
    return CurrentLanguageName();
}

// Works in one pass and, at the first malformed item, drops what it has built and returns the
// format itself. With the single argument "3", "{0}/{1}" comes back whole, not as "3/{1}".
std::string Localization::Format(const std::string& format, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // The closing brace of a placeholder never arrives here, since i jumps over it; a brace
        // met here is either doubled or malformed.
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out.push_back('}');
                ++i;
                continue;
            }
            return format;
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        const std::size_t close = format.find('}', i);
        if (close == std::string::npos) return format;
        const std::string item = format.substr(i + 1, close - i - 1);
        // index[,alignment][:format]
        std::size_t pos = 0;
        std::size_t index = 0;
        bool digits = false;
        while (pos < item.size() && item[pos] >= '0' && item[pos] <= '9') {
            index = index * 10 + static_cast<std::size_t>(item[pos] - '0');
            // The bound keeps a long run of digits from overflowing the index.
            if (index > 1000000) return format;
            digits = true;
            ++pos;
        }
        if (!digits || index >= arguments.size()) return format;
        // A positive alignment pads on the left, a negative one on the right: for "ab", {0,5} puts
        // three spaces before it and {0,-5} three after.
        long alignment = 0;
        if (pos < item.size() && item[pos] == ',') {
            ++pos;
            bool negative = false;
            if (pos < item.size() && item[pos] == '-') {
                negative = true;
                ++pos;
            }
            bool alignDigits = false;
            while (pos < item.size() && item[pos] >= '0' && item[pos] <= '9') {
                alignment = alignment * 10 + (item[pos] - '0');
                if (alignment > 10000) return format;
                alignDigits = true;
                ++pos;
            }
            if (!alignDigits) return format;
            if (negative) alignment = -alignment;
        }
        // Only the end of the item or a colon may follow, so {0:N2} inserts the argument as it is,
        // while "{0 }" returns the whole format.
        if (pos < item.size() && item[pos] != ':') return format;
        const std::string& argument = arguments[index];
        const auto width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        // Width in characters, not bytes of UTF-8.
        const auto length = static_cast<std::size_t>(
            std::count_if(argument.begin(), argument.end(), [](char b) { return (b & 0xC0) != 0x80; }));
        // Continuation bytes were left out of the count: two letters of two bytes each have length
        // 2, so a width of 5 adds three spaces. A longer argument is never cut.
        if (alignment > 0 && length < width) out.append(width - length, ' ');
        out += argument;
        if (alignment < 0 && length < width) out.append(width - length, ' ');
        i = close;
    }
    return out;
}
