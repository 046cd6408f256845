/*
 * Checks that each known language has a text for every key the achievements ask for. A recording
 * table first collects those keys from AchievementsManager, and the text folders are then searched
 * for them.
 */
#include <gtest/gtest.h>

#include <set>

#include "frame/Localization.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "services/AchievementsManager.h"

namespace {

// Answers every key with itself and notes it.
class KeyRecorder : public LocalizationTable {
  public:
    // Mutable because Get is const yet has to note the key.
    mutable std::set<std::string> keys;
    std::string Get(const std::string& key) const override {
        keys.insert(key);
        return key;
    }
};

TEST(AchievementTexts, EveryLanguageNamesAndDescribesEveryAchievement) {
    auto recorder = std::make_shared<KeyRecorder>();
    LocalizationTable::SetCurrent(recorder);
    // The results are dropped; the calls matter for the keys they look up.
    for (const std::string& id : AchievementsManager::GetAllAchievementsIDs())
        AchievementsManager::GetAchievementDataForAchievementID(id);
    // Uninstalled before the first assertion, which could otherwise leave the recorder in place.
    LocalizationTable::SetCurrent(nullptr);
    // 75 achievements with a title and a description each.
    ASSERT_EQ(recorder->keys.size(), 150u);

    for (Language language : Localization::KnownLanguages()) {
        const std::string name = GlobalConsts::GetEnglishLanguageName(language);
        LanguageTexts texts(name);
        ASSERT_TRUE(texts.LoadFolder(Localization::TextsFolder() + "/" + name)) << name;
        std::set<std::string> titles;
        for (const std::string& key : recorder->keys) {
            ASSERT_TRUE(texts.Contains(key)) << name << " lacks " << key;
            EXPECT_FALSE(texts.Get(key).empty()) << name << " " << key;
            if (key.ends_with("_Title")) titles.insert(texts.Get(key));
        }
        // Two achievements never share a title.
        EXPECT_EQ(titles.size(), 75u) << name;
    }
}

}  // namespace
