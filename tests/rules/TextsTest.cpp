/*
 * Checks the English text table against the keys used by the rules, then the fallbacks of the
 * table class. The key list joins literal names with keys taken or built from GlobalConsts, so new
 * names or maps there are covered without an edit here.
 */
#include <gtest/gtest.h>

#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"

namespace {

// Every key the rules look up has an English text.
TEST(EnglishTexts, HoldEveryKeyOfTheRules) {
    DictionaryLocalizationTable english;
    // Stops here on failure, since with no table loaded each key below would be reported as
    // missing.
    ASSERT_TRUE(english.LoadJsonFile(std::string(GAME_ASSETS_DIR) + "/texts/English/texts.json"));
    std::vector<std::string> keys = {"HumanName",
                                     "AIEasy",
                                     "AIMedium",
                                     "AIHard",
                                     "LessThanMinuteKey",
                                     "ExpDescription_changeOfRulesPhrase",
                                     "ExpDescription_04_rule1",
                                     "ExpDescription_05_06_07_rule1",
                                     "ExpDescription_05_rule2",
                                     "ExpDescription_05_rule3",
                                     "ExpDescription_06_07_rule2",
                                     "ExpDescription_06_07_rule3",
                                     "ExpDescription_06_07_rule4",
                                     GlobalConsts::OperationFailedLocalizationKey,
                                     GlobalConsts::CouldNotConnectLocalizationKey,
                                     GlobalConsts::LoadingLocalizationKey,
                                     GlobalConsts::AsynchronousLocalizationKey,
                                     GlobalConsts::SynchronousLocalizationKey};
    for (const char* key : GlobalConsts::aiMaleNamesLocalizationKeys) keys.push_back(key);
    for (const char* key : GlobalConsts::aiFemaleNamesLocalizationKeys) keys.push_back(key);
    for (int map = 1; map <= GlobalConsts::NumberOfMaps; ++map) {
        // The literal zero gives two-digit numbers for maps 1 to 9, as in "Map01Name".
        keys.push_back("Map0" + std::to_string(map) + "Name");
        keys.push_back("ExpDescription_0" + std::to_string(map) + "_intro1");
    }
    // Contains is needed here: Get answers a missing key with the key itself, which would look
    // like a text.
    for (const auto& key : keys) EXPECT_TRUE(english.Contains(key)) << key;
}

TEST(DictionaryLocalizationTable, AnswersAMissingKeyWithItselfAndRefusesBadFiles) {
    const DictionaryLocalizationTable table(std::map<std::string, std::string>{{"a", "A"}});
    EXPECT_EQ(table.Get("a"), "A");
    EXPECT_EQ(table.Get("b"), "b");
    DictionaryLocalizationTable empty;
    // The first path does not exist; the second leads to a Markdown document, so its content is
    // refused as JSON.
    EXPECT_FALSE(empty.LoadJsonFile(std::string(GAME_ASSETS_DIR) + "/texts/English/no-such-file.json"));
    EXPECT_FALSE(empty.LoadJsonFile(std::string(GAME_ASSETS_DIR) + "/maps/FORMAT.md"));
    EXPECT_EQ(LocalizationTable::Current().Get("AnyKey"), "AnyKey");
}

}  // namespace
