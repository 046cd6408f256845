/*
 * Compares each language's texts with the English ones and with the keys the sources ask for, and
 * hands every difference to the fault callback. English is loaded first because the later steps
 * read it: the code's keys are looked up in it, then each language folder, English included, is
 * walked twice, once over the English keys and once over its own. The second walk also decodes
 * each text and asks the font library for a face per character, which needs SDL_ttf running.
 * Nothing is returned, so the caller learns of trouble through the callback alone.
 */
#include "tools/assetcheck/TextsCheck.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>

#include "engine/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Utf8.h"
#include "frame/Localization.h"
#include "frame/TextKeys.h"
#include "rules/GlobalConsts.h"

namespace fs = std::filesystem;

namespace assetcheck {

namespace {

// Words that are rightly the same as the English ones in some languages.
const std::set<std::string>& SameEverywhere() {
    static const std::set<std::string> words = {"OK",     "Live",    "Actions", "Password", "Tip",     "No",
                                                "Online", "Offline", "Menu",    "Help",     "Feedback"};
    return words;
}

bool IsName(const std::string& key) {
    // With a start position of 0, rfind can match at index 0 only, so this is a prefix test:
    // AIMale3 passes, MyAIMale does not.
    return key == "GameTitle" || key.rfind("AIMale", 0) == 0 || key.rfind("AIFemale", 0) == 0;
}

// The placeholders ({0}, {1:N}) and rich-text tags (<b>, </color>) of a text, sorted.
std::multiset<std::string> Marks(const std::string& text) {
    // "{0:N} <b>x</b>" yields "{0:N}", "<b>" and "</b>". The multiset lets a translation reorder
    // its marks but not drop or repeat one.
    static const std::regex mark(R"(\{\d+[^}]*\}|</?[a-z]+(=[^>]*)?>)");
    std::multiset<std::string> marks;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), mark); it != std::sregex_iterator(); ++it)
        marks.insert(it->str());
    return marks;
}

bool NeedsNoGlyph(char32_t cp) {
    // Control characters and the plain, no-break and narrow no-break spaces leave no ink, so a
    // font without them is no fault.
    return cp < 0x20 || cp == 0x7F || cp == ' ' || cp == 0xA0 || cp == 0x202F;
}

}  // namespace

void CheckTexts(const std::string& textsFolder, const std::string& fontsConfig, const std::string& sourceRoot,
                std::ostream& out, const std::function<void(const std::string&)>& fault) {
    engine::LogCapture quiet;
    LanguageTexts english("English");
    if (!english.LoadFolder(textsFolder + "/English")) fault("English texts: " + quiet.Errors().front());
    for (const auto& key : TextKeysTheCodeAsksFor(sourceRoot)) {
        if (!english.Contains(key)) fault("English has no text for " + key + ", which the code asks for");
    }

    // A library already running is not started again. If it cannot start, that is one fault and
    // the glyph test below is skipped, while the key checks still run.
    const bool ttf = TTF_WasInit() != 0 || TTF_Init() == 0;
    engine::ui::FontLibrary fonts;
    if (!ttf) fault("the font library cannot start: " + std::string(TTF_GetError()));
    if (!fonts.LoadConfig(fontsConfig)) fault("font settings unreadable: " + fontsConfig);

    std::set<std::string> folders;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(textsFolder, ec))
        if (entry.is_directory()) folders.insert(entry.path().filename().string());
    // The twelve known languages must each have a folder; the loop after this one goes by the
    // folders found, so an extra folder is checked too.
    for (int n = 1; n <= 12; ++n) {
        const std::string name = GlobalConsts::GetEnglishLanguageName(static_cast<Language>(n));
        if (!folders.count(name)) fault(name + ": no texts folder");
    }
    for (const auto& name : folders) {
        engine::LogCapture log;
        LanguageTexts texts(name);
        texts.LoadFolder(textsFolder + "/" + name);
        // Whatever went wrong while loading is read from the captured log, so each logged error
        // becomes a fault under the language's name.
        for (const auto& error : log.Errors()) fault(name + ": " + error);
        int missing = 0, marks = 0, glyphs = 0, copies = 0;
        for (const auto& [key, text] : english.texts()) {
            if (!texts.Contains(key)) {
                fault(name + ": no text for " + key);
                ++missing;
                continue;
            }
            const std::string& own = texts.Get(key);
            if (Marks(own) != Marks(text)) {
                fault(name + ": " + key + " does not keep the placeholders and tags of English");
                ++marks;
            }
            // English is compared with itself here as well, hence the test of the name; without it
            // nearly every key would count as a copy.
            if (name != "English" && own == text && !IsName(key) && !SameEverywhere().count(own)) {
                fault(name + ": " + key + " is the English text");
                ++copies;
            }
        }
        for (const auto& [key, text] : texts.texts()) {
            if (!english.Contains(key)) fault(name + ": " + key + " is not an English key");
            if (!ttf) continue;
            const std::string family = fonts.LanguageFamily(name);
            for (char32_t cp : engine::ui::DecodeUtf8(text)) {
                if (NeedsNoGlyph(cp) || fonts.FaceFor(family, cp, false) >= 0) continue;
                char hex[16];
                // Four digits at least: 0x41 prints as U+0041. Even eight hex digits with the
                // prefix and the final zero take 11 of the 16 bytes.
                std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
                fault(name + ": " + key + " has " + hex + ", which no font of the language draws");
                ++glyphs;
            }
        }
        out << name << ": " << texts.texts().size() << " keys, " << missing << " missing, " << marks
            << " placeholder mismatches, " << glyphs << " missing glyphs, " << copies
            << " copies of English\n";
    }
}

}  // namespace assetcheck
