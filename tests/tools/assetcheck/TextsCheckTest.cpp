/*
 * Runs assetcheck::CheckTexts over a small set of language tables in a temporary folder and
 * compares the faults it reports with the ones planted. SetUp writes tables that pass, a test then
 * spoils some of them through Write, Greeting or a removal, and Run calls the checker and collects
 * each fault string from its callback. The last test calls the checker itself, because it also
 * hands over a folder of source code.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "frame/Localization.h"
#include "frame/TextKeys.h"
#include "rules/GlobalConsts.h"
#include "tools/assetcheck/TextsCheck.h"

namespace {

namespace fs = std::filesystem;

// Twelve language folders holding every key the code asks for, each text marked with its language so
// none is a copy of English; a test then breaks one language.
class TextsCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the name, so whatever is left under it is cleared first.
        root = fs::temp_directory_path() / ("textscheck-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (int n = 1; n <= 12; ++n) {
            const std::string name = GlobalConsts::GetEnglishLanguageName(static_cast<Language>(n));
            fs::create_directories(root / name);
            std::ofstream out(root / name / "base.json");
            out << "{";
            bool first = true;
            // The text is the key followed by the folder name, so one key reads differently in
            // English and in German and does not count as untranslated.
            for (const auto& key : TextKeysTheCodeAsksFor()) {
                out << (first ? "" : ",") << "\"" << key << "\": \"" << key << " " << name << "\"";
                first = false;
            }
            out << "}";
            Greeting(name, n == 1 ? "<b>Hello</b> {0}" : "<b>Hallo</b> {0}");
        }
        // Greeting2 has a file of its own, so a test can take the key away or define it again
        // without touching Greeting.
        Write("English/extra.json", R"({"Greeting2": "Bye {0}"})");
        Write("Polish/extra.json", R"({"Greeting2": "Pa {0}"})");
        for (const char* l : {"German", "French", "Spanish", "Italian", "Dutch", "Russian", "Japanese",
                              "Korean", "Chinese-Simplified", "Chinese-Traditional"})
            Write(std::string(l) + "/extra.json", R"({"Greeting2": "x {0}"})");
    }
    void TearDown() override { fs::remove_all(root); }
    // The language folder must already exist, since an ofstream creates a file but no folder. An
    // existing file is replaced.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
    // Makes one language's greeting the given text.
    void Greeting(const std::string& language, const std::string& text) {
        // The text goes into the JSON as it stands, so a quote or backslash in it would have to
        // come already escaped.
        Write(language + "/greeting.json", "{\"Greeting\": \"" + text + "\"}");
    }
    std::vector<std::string> Run(std::string* report = nullptr) {
        std::vector<std::string> faults;
        std::ostringstream out;
        assetcheck::CheckTexts(root.string(), Localization::FontsConfigPath(), "", out,
                               [&](const std::string& f) { faults.push_back(f); });
        if (report != nullptr) *report = out.str();
        return faults;
    }
    fs::path root;
};

TEST_F(TextsCheckTest, SoundTablesPassAndEachLanguageIsReported) {
    std::string report;
    const auto faults = Run(&report);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list here.
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_NE(report.find("Japanese: "), std::string::npos);
    EXPECT_NE(report.find("0 missing, 0 placeholder mismatches, 0 missing glyphs"), std::string::npos);
}

TEST_F(TextsCheckTest, EachFaultIsFoundAndNamesLanguageAndKey) {
    struct Case {
        std::string language, text, expected;
    };
    // German drops {0}, French drops the bold tags, Spanish has {1} where English has {0}, and
    // Italian repeats the English greeting. The Korean bytes EE 80 80 are the UTF-8 form of
    // U+E000, a private use character.
    const std::vector<Case> cases = {
        {"German", "<b>Hallo</b>", "German: Greeting does not keep the placeholders"},
        {"French", "Salut {0}", "French: Greeting does not keep the placeholders"},
        {"Spanish", "<b>Hola</b> {1}", "Spanish: Greeting does not keep the placeholders"},
        {"Italian", "<b>Hello</b> {0}", "Italian: Greeting is the English text"},
        {"Korean", "<b>\xEE\x80\x80</b> {0}",
         "Korean: Greeting has U+E000, which no font of the language draws"},
    };
    for (const auto& c : cases) {
        Greeting(c.language, c.text);
        const auto faults = Run();
        ASSERT_EQ(faults.size(), 1u) << c.language;
        EXPECT_EQ(faults.front().rfind(c.expected, 0), 0u) << faults.front();
        // Puts the sound greeting back. Without this the next round would find two faults and fail
        // the count of one.
        Greeting(c.language, "<b>Hallo</b> {0}");
    }
}

TEST_F(TextsCheckTest, MissingStrayAndTwiceDefinedKeysFail) {
    fs::remove(root / "Dutch" / "extra.json");
    Write("Russian/stray.json", R"({"Stray": "Лишний"})");
    Write("Polish/twice.json", R"({"Greeting2": "Znowu {0}"})");
    const auto faults = Run();
    // Looks for a fault that begins with the prefix, wherever it stands in the list, so the order
    // across languages does not matter.
    auto has = [&](const std::string& prefix) {
        for (const auto& f : faults)
            if (f.rfind(prefix, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has("Dutch: no text for Greeting2"));
    EXPECT_TRUE(has("Russian: Stray is not an English key"));
    EXPECT_TRUE(has("Polish: The text of Greeting2 is defined twice"));
    // The total shows that none of the three changes brings a further fault with it.
    EXPECT_EQ(faults.size(), 3u);
}

TEST_F(TextsCheckTest, AKeyTheCodeAsksForWithoutEnglishTextFails) {
    // The source folder lies beside root rather than in it, so it is not among the language
    // folders. The subfolder means the file is found only by a search that goes down into folders.
    const fs::path sources = root.string() + "-src", source = sources / "menus";
    fs::create_directories(source);
    // Two calls ask for a complete key and must be reported. "Map" is only the first part of a key
    // built at run time, so no fault is expected for it.
    std::ofstream(source / "Window.cpp") << "auto t = Localized(\"NoSuchKey\");\nauto u = Localized(\"Map\" "
                                            "+ n);\nb = texts->Get(\"NoButton\");\n";
    std::vector<std::string> faults;
    std::ostringstream out;
    assetcheck::CheckTexts(root.string(), Localization::FontsConfigPath(), sources.string(), out,
                           [&](const std::string& f) { faults.push_back(f); });
    // TearDown removes only root, so this folder goes here, ahead of the assertion that could
    // leave the test early.
    fs::remove_all(sources);
    ASSERT_EQ(faults.size(), 2u) << faults.front();
    // NoButton comes first although the source asks for it last: the faults are expected in
    // alphabetical order.
    EXPECT_EQ(faults[0], "English has no text for NoButton, which the code asks for");
    EXPECT_EQ(faults[1], "English has no text for NoSuchKey, which the code asks for");
}

}  // namespace
