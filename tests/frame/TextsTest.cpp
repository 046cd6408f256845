/*
 * Loads translated texts from one folder of JSON tables per language and checks what reaches the
 * screens: lookup with fallback to English, refusal of damaged entries, placeholder filling and
 * whole definitions. Two groups of tests read the real texts folder, while TextsFolderTest writes
 * a small folder of its own and points Localization at it. The texts folder, the current table and
 * the current preferences are process-wide settings, so a test that replaces one has to put it
 * back before the next test runs. Tables flow from LanguageTexts through LocalizationTable to
 * Localization::Format and the definition classes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/Log.h"
#include "frame/FullLocalizationDefinition.h"
#include "frame/GlobalPrefs.h"
#include "frame/Localization.h"
#include "frame/TextKeys.h"
#include "rules/GamePreferences.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"

namespace {

namespace fs = std::filesystem;

TEST(Texts, EveryLanguageHasEveryKeyTheCodeAsksForOnce) {
    const std::set<std::string> keys = TextKeysTheCodeAsksFor();
    // Without a lower bound, an empty key set would let the loop over keys pass having checked
    // nothing.
    ASSERT_GT(keys.size(), 30u);
    ASSERT_EQ(Localization::KnownLanguagesCount(), 12);
    LanguageTexts english("English");
    ASSERT_TRUE(english.LoadFolder(Localization::TextsFolder() + "/English"));
    for (Language language : Localization::KnownLanguages()) {
        const std::string name = GlobalConsts::GetEnglishLanguageName(language);
        // The capture has to exist before LoadFolder runs, because the errors checked below are
        // the ones logged during that load.
        engine::LogCapture log;
        LanguageTexts texts(name);
        EXPECT_TRUE(texts.LoadFolder(Localization::TextsFolder() + "/" + name)) << name;
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(texts.duplicates().empty()) << name << ": " << texts.duplicates().front();
        EXPECT_TRUE(log.Errors().empty()) << name;
        for (const auto& key : keys) {
            EXPECT_TRUE(texts.Contains(key)) << name << " lacks " << key;
            // Get is asked only for keys that are present, so a lacking key gives one failure and
            // not a second, misleading one.
            if (texts.Contains(key)) {
                EXPECT_FALSE(texts.Get(key).empty()) << name << " " << key;
            }
        }
        // No stray keys, and a translation, not a copy of the English table.
        int sameAsEnglish = 0;
        for (const auto& [key, text] : texts.texts()) {
            EXPECT_TRUE(english.Contains(key)) << name << " has a key English lacks: " << key;
            // The bool adds 0 or 1. Contains comes first, so a stray key is reported above and not
            // counted as a copy.
            sameAsEnglish += english.Contains(key) && english.Get(key) == text;
        }
        if (language != Language::English) {
            // Fewer than a tenth of the texts may equal the English ones: of 200 texts, 19 pass
            // (190 < 200) and 20 fail. Multiplying keeps this exact in integers. A table without
            // texts fails too, since 0 < 0 is false.
            EXPECT_LT(sameAsEnglish * 10, static_cast<int>(texts.texts().size())) << name;
        }
    }
}

// Builds two tiny languages with known defects: "Twice" is defined in two English tables, "Same"
// twice within one Polish table, and "Only" exists just in English. Tests that load the Polish
// folder therefore start with one error already in it.
class TextsFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("texts-test-" + std::to_string(::getpid()));
        // Clears what a run with the same id may have left behind if it ended before TearDown.
        fs::remove_all(folder);
        fs::create_directories(folder / "English");
        fs::create_directories(folder / "Polish");
        Write("English/a.json", R"({"Hello": "Hello", "Only": "English only", "Twice": "one"})");
        Write("English/b.json", R"({"Twice": "two"})");
        Write("Polish/a.json", R"({"Hello": "Cześć", "Same": "1", "Same": "2"})");
        Localization::SetTextsFolder(folder.string());
    }
    // The folder setting and the current table outlive the fixture object, so both are reset here
    // along with the files.
    void TearDown() override {
        Localization::SetTextsFolder("");
        LocalizationTable::SetCurrent(nullptr);
        fs::remove_all(folder);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before any load reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    fs::path folder;
};

TEST_F(TextsFolderTest, AKeyTheLanguageLacksFallsBackToEnglishAndTwiceDefinedKeysAreFound) {
    engine::LogCapture log;
    // The known languages come from the folder: only the two subfolders made in SetUp are listed.
    EXPECT_EQ(Localization::KnownLanguages(), (std::vector<Language>{Language::English, Language::Polish}));
    ASSERT_TRUE(Localization::SetLanguage("Polish"));
    const LocalizationTable& table = LocalizationTable::Current();
    EXPECT_EQ(table.Get("Hello"), "Cześć");
    EXPECT_EQ(table.Get("Only"), "English only");
    // A key found in neither Polish nor English comes back as its own name.
    EXPECT_EQ(table.Get("Missing"), "Missing");
    // There is no German folder, so the switch is refused and Polish stays current.
    EXPECT_FALSE(Localization::SetLanguage("German"));
    EXPECT_EQ(Localization::CurrentLanguage(), "Polish");

    LanguageTexts polish("Polish"), english("English");
    // False means that something was wrong in the folder, not that nothing was loaded: the keys
    // that were read remain usable.
    EXPECT_FALSE(polish.LoadFolder((folder / "Polish").string()));
    EXPECT_EQ(polish.duplicates(), (std::vector<std::string>{"Same"}));
    EXPECT_FALSE(english.LoadFolder((folder / "English").string()));
    EXPECT_EQ(english.duplicates(), (std::vector<std::string>{"Twice"}));
    // The first definition wins, and a.json is read before b.json; the other order would give
    // "two".
    EXPECT_EQ(english.Get("Twice"), "one");
}

TEST_F(TextsFolderTest, InvalidUtf8LosesOnlyTheTextItIsIn) {
    // 0xC5 opens a two-byte sequence and 0xE2 0x82 are two bytes of a three-byte one, so both
    // texts break off at the closing quote. "Fine" holds the complete three bytes of the euro
    // sign. An ordinary literal is needed because a raw one would keep the escapes as text.
    Write("Polish/b.json",
          "{\"Broken\": \"Z\xC5\", \"Cut\": \"\xE2\x82\", \"Fine\": \"Dobrze \xE2\x82\xAC\"}");
    engine::LogCapture log;
    LanguageTexts polish("Polish");
    EXPECT_FALSE(polish.LoadFolder((folder / "Polish").string()));
    EXPECT_EQ(polish.Get("Fine"), "Dobrze \xE2\x82\xAC");
    EXPECT_EQ(polish.Get("Hello"), "Cześć");
    EXPECT_FALSE(polish.Contains("Broken"));
    EXPECT_FALSE(polish.Contains("Cut"));
    // An ASSERT, since the next lines index the second error.
    ASSERT_EQ(log.Errors().size(), 3u);  // the twice-defined key of a.json, then one per damaged text
    EXPECT_NE(log.Errors()[1].find("Broken"), std::string::npos);
    EXPECT_NE(log.Errors()[1].find("b.json"), std::string::npos);
}

TEST_F(TextsFolderTest, ABadTableIsRefusedWithAnErrorAndTheOthersStillLoad) {
    // Valid JSON, but with no keys at the top level, so the whole table is refused.
    Write("Polish/b.json", R"(["not", "an", "object"])");
    // A value that is not a string costs only its own entry; "Fine" beside it still loads.
    Write("Polish/c.json", R"({"Number": 5, "Fine": "Dobrze"})");
    Write("Polish/d.json", R"({"cut": )");
    engine::LogCapture log;
    LanguageTexts polish("Polish");
    EXPECT_FALSE(polish.LoadFolder((folder / "Polish").string()));
    EXPECT_EQ(polish.Get("Hello"), "Cześć");
    EXPECT_EQ(polish.Get("Fine"), "Dobrze");
    EXPECT_FALSE(polish.Contains("Number"));
    EXPECT_EQ(log.Errors().size(), 4u);  // the twice-defined key, the array, the number, the cut table
    // A folder that does not exist fails as well. It comes after the error count, so whatever it
    // logs does not disturb that count.
    EXPECT_FALSE(LanguageTexts("Dutch").LoadFolder((folder / "Dutch").string()));
}

struct FormatCase {
    const char* format;
    std::vector<std::string> arguments;
    const char* expected;
};

// Formatting is all or nothing. One bad placeholder or lone brace returns the whole format
// unchanged, as "a } b {0}" shows: its valid {0} is not filled either. An index too large for an
// integer is treated the same way. Surplus arguments are ignored.
TEST(CompositeFormatting, FormatsAndNeverFails) {
    // A positive width pads on the left and a negative one on the right, counted in characters and
    // not bytes: 日 takes three bytes in UTF-8, yet {0,3} still adds two spaces. A format suffix
    // such as N2 has no effect on a text argument.
    const std::vector<FormatCase> cases = {
        {"{0} and {1}", {"a", "b"}, "a and b"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{0}", {"a", "extra", "ignored"}, "a"},
        {"no placeholders", {"a"}, "no placeholders"},
        {"{{0}} is {0}", {"a"}, "{0} is a"},
        {"}}{{", {}, "}{"},
        {"[{0,4}]", {"ab"}, "[  ab]"},
        {"[{0,-4}]", {"ab"}, "[ab  ]"},
        {"[{0,3}]", {"日"}, "[  日]"},
        {"{0:N2}", {"12"}, "12"},
        {"{0} of {1}", {"only one"}, "{0} of {1}"},
        {"{x}", {"a"}, "{x}"},
        {"{0", {"a"}, "{0"},
        {"a } b {0}", {"a"}, "a } b {0}"},
        {"{-1}", {"a"}, "{-1}"},
        {"{0,}", {"a"}, "{0,}"},
        {"{0 }", {"a"}, "{0 }"},
        {"{}", {"a"}, "{}"},
        {"{99999999999999999999}", {"a"}, "{99999999999999999999}"},
        {"", {"a"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Localization::Format(c.format, c.arguments), c.expected) << c.format;
}

TEST(LocalizationDefinitions, ArgumentKeysAreLookedUpAndPairsEndWithASpace) {
    // This test has no fixture to tidy up, so it resets the current table itself at the end. It
    // uses only EXPECT checks, which do not leave the test early and skip that reset.
    LocalizationTable::SetCurrent(std::make_shared<DictionaryLocalizationTable>(
        std::map<std::string, std::string>{{"Won", "{0} won on {1}"},
                                           {"Ada", "Ada Lovelace"},
                                           {"Map01Name", "Two Shores"},
                                           {"Bad", "{0} {5}"},
                                           {"A", "First."},
                                           {"B", "Second."}}));
    EXPECT_EQ(FullLocalizationDefinition("Won", {"Ada", "Map01Name"}).GetReadyString(),
              "Ada Lovelace won on Two Shores");
    // Without arguments the placeholders stay visible.
    EXPECT_EQ(FullLocalizationDefinition("Won").GetReadyString(), "{0} won on {1}");
    EXPECT_EQ(FullLocalizationDefinition("Won", {}).GetReadyString(), "{0} won on {1}");
    // A bad placeholder shows the text as it stands; a missing key shows the key.
    EXPECT_EQ(FullLocalizationDefinition("Bad", {"Ada"}).GetReadyString(), "{0} {5}");
    EXPECT_EQ(FullLocalizationDefinition("Nope", {"Ada"}).GetReadyString(), "Nope");

    const FullLocalizationDefinition definition("Won", {"Ada", "Map01Name"});
    definition.GetReadyString();
    // Building the string looks the arguments up but leaves the stored keys alone: "Ada" has not
    // become "Ada Lovelace", so a later call can resolve them against another table.
    EXPECT_EQ(*definition.KeysForFormatedLocalizedString, (std::vector<std::string>{"Ada", "Map01Name"}));

    // The space follows each part, the last one included, while a pair without definitions gives
    // an empty string and no lone space.
    EXPECT_EQ(SpriteLocalizationDefinitionsPair(nullptr, "A").GetReadyString(), "First. ");
    EXPECT_EQ(SpriteLocalizationDefinitionsPair(nullptr, std::vector<std::string>{"A", "B"}).GetReadyString(),
              "First. Second. ");
    EXPECT_EQ(SpriteLocalizationDefinitionsPair(nullptr, std::optional<std::vector<std::string>>())
                  .GetReadyString(),
              "");
    EXPECT_EQ(SpriteLocalizationDefinitionsPair(nullptr, std::vector<FullLocalizationDefinition>{definition})
                  .GetReadyString(),
              "Ada Lovelace won on Two Shores ");
    EXPECT_EQ(SpriteLocalizationDefinitionsPair().GetReadyString(), "");
    LocalizationTable::SetCurrent(nullptr);
}

}  // namespace

namespace {

// The shipped tables, as the screens use them.
class RealTablesTest : public ::testing::Test {
  protected:
    // Both the table and the preferences are process-wide, and a test here may have replaced
    // either.
    void TearDown() override {
        LocalizationTable::SetCurrent(nullptr);
        GamePreferences::SetCurrent(nullptr);
    }
};

TEST_F(RealTablesTest, MapFourInJapaneseEndsWithTheFullWidthNumberAndTheRule) {
    auto preferences = std::make_shared<MemoryGamePreferences>();
    preferences->asianLanguageExceptKorean = true;
    GamePreferences::SetCurrent(preferences);
    ASSERT_TRUE(Localization::SetLanguage("Japanese"));
    const std::string rule = LocalizationTable::Current().Get("ExpDescription_04_rule1");
    const std::string description = GlobalConsts::GetMapDescription(4);
    // The bracket is the full-width form, so an ASCII ")" in the description would not match.
    const std::string ending = "1）" + rule;
    // The sizes are unsigned: with a description shorter than the ending, the subtraction below
    // would wrap and substr would throw.
    ASSERT_GE(description.size(), ending.size());
    EXPECT_EQ(description.substr(description.size() - ending.size()), ending);
    // A missing key yields its own name, which could then match on both sides above; this shows
    // that the rule has a real text.
    EXPECT_NE(rule, "ExpDescription_04_rule1");
}

TEST_F(RealTablesTest, EveryLanguagesTextsWithANameCarryIt) {
    for (Language language : Localization::KnownLanguages()) {
        const auto texts = Localization::Load(GlobalConsts::GetEnglishLanguageName(language));
        for (const char* key : {"SurrenderedKey"}) {  // the bid texts come with the match screens
            // The name has letters outside ASCII, so it must come through the formatting byte for
            // byte.
            const std::string shown = Localization::Format(texts->Get(key), {"Zoë Ōtani"});
            EXPECT_NE(shown.find("Zoë Ōtani"), std::string::npos)
                << GlobalConsts::GetEnglishLanguageName(language) << " " << key;
        }
    }
}

}  // namespace
