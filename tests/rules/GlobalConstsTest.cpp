/*
 * Checks the lookup and formatting helpers of GlobalConsts against fixed values: times, Roman
 * numerals, colours, sprite names and translated texts. Several helpers read global state, so
 * tests install their own clock, atlases, translation table or preferences first and remove them
 * afterwards. Sprite helpers are judged by what they ask for: FakeAtlases records the atlas and
 * name of each request. Text helpers run against a small table that answers unknown keys with the
 * key itself.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/Log.h"
#include "engine/WallClock.h"
#include "rules/GamePreferences.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "rules/SpriteAtlases.h"

namespace {

using namespace std::chrono;

// Builds a UTC time to the millisecond. The type is written out as std::chrono::year because the
// parameter of the same name hides it.
sys_time<milliseconds> Utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0,
                           int second = 0, int ms = 0) {
    return sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute) + seconds(second) +
           milliseconds(ms);
}

TEST(GameClock, CountsMillisecondsSinceTheStartOf2016) {
    engine::ScopedWallClock clock(Utc(2016, 1, 2) + microseconds(900));
    // One full day after the start is 24 * 3600 * 1000 = 86400000 ms; the extra 900 microseconds
    // are cut off.
    EXPECT_EQ(GlobalConsts::NowTimeInMilliseconds(), 86400000);
    EXPECT_EQ(GlobalConsts::TimeCountStartDate(), Utc(2016, 1, 1));

    // Ten minutes after the start, which is the 600000 ms used as now below.
    clock.Set(Utc(2016, 1, 1, 0, 10));
    const std::int64_t now = 600000;
    // The result is the time passed since the given moment, so a moment in the past gives a
    // positive number and one in the future a negative number.
    EXPECT_EQ(GlobalConsts::GetTimeLeftFromTimeInMiliseconds(now - 5), 5);
    // 119999 ms is just under two minutes, and the unfinished minute is dropped.
    EXPECT_EQ(GlobalConsts::GetTimeLeftFromTimeInMinutes(now - 119999), 1);
    // Minus one and a half minutes is cut toward zero and gives -1; rounding down would give -2.
    EXPECT_EQ(GlobalConsts::GetTimeLeftFromTimeInMinutes(now + 90000), -1);
    // A TimeSpan counts in units of 100 nanoseconds, so 1500 ms become 1500 * 10000 = 15000000.
    EXPECT_EQ(GlobalConsts::GetTimeSpan(now - 1500), TimeSpan(15000000));
}

TEST(GameClock, TimeTexts) {
    struct Case {
        TimeSpan duration;
        const char* text;
    };
    // From an hour up the text has two units, and the second is left out when it is zero while the
    // space before it stays, as in "3h ". Smaller rests are cut, not rounded: 59 minutes and 59
    // seconds stay "59m", and an hour and 30 seconds is "1h ".
    const Case cases[] = {
        {duration_cast<TimeSpan>(milliseconds(59900)), "59s"},
        {seconds(0), "0s"},
        {seconds(60), "1m"},
        {minutes(59) + seconds(59), "59m"},
        {hours(1) + seconds(30), "1h "},
        {hours(3) + minutes(5), "3h 5m"},
        {hours(3), "3h "},
        {hours(25) + minutes(10), "1d 1h"},
        {hours(48), "2d "},
        {hours(24 * 400 + 23), "400d 23h"},
    };
    for (const auto& c : cases) EXPECT_EQ(GlobalConsts::GetTimeString(c.duration), c.text) << c.text;
    // The overload for a plain count takes milliseconds: 3 * 3600000 + 300000 is three hours and
    // five minutes.
    EXPECT_EQ(GlobalConsts::GetTimeString(std::int64_t{3600000 * 3 + 300000}), "3h 5m");
}

TEST(GameClock, TimeLeftTextUnderAMinuteIsLocalised) {
    LocalizationTable::SetCurrent(std::make_shared<DictionaryLocalizationTable>(
        std::map<std::string, std::string>{{"LessThanMinuteKey", "just now"}}));
    engine::ScopedWallClock clock(Utc(2016, 1, 1, 1));
    const std::int64_t now = 3600000;
    // Only 30 seconds have passed, so the text comes from the table and not from the seconds
    // format of GetTimeString.
    EXPECT_EQ(GlobalConsts::GetTimeLeftString(now - 30000), "just now");
    EXPECT_EQ(GlobalConsts::GetTimeLeftString(now - 90000), "1m");
    // The table is global and must not reach other tests. A failed EXPECT does not leave the test,
    // so this line still runs.
    LocalizationTable::SetCurrent(nullptr);
}

TEST(GlobalConsts, RomanNumerals) {
    // 1994 is split into M, CM, XC and IV. Above 3999 the M simply repeats, zero has a word of its
    // own, and a negative number gives an empty text.
    const std::pair<int, const char*> cases[] = {
        {1, "I"},    {4, "IV"},         {9, "IX"},           {14, "XIV"},    {40, "XL"},   {90, "XC"},
        {400, "CD"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"}, {0, "Nulla"}, {-5, ""},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(GlobalConsts::ConvertToRomanNumeral(value), text) << value;
}

TEST(GlobalConsts, Colours) {
    // Colour channels are floats from 0 to 1, so the byte values are divided by 255.
    EXPECT_EQ(GlobalConsts::GetColorFromPlayerColor(PlayerColor::Red),
              engine::Color(225 / 255.0f, 35 / 255.0f, 40 / 255.0f));
    EXPECT_EQ(GlobalConsts::GetColorFromPlayerColor(PlayerColor::Yellow),
              engine::Color::FromBytes(250, 225, 0));
    EXPECT_EQ(GlobalConsts::GetColorFromPlayerColor(PlayerColor::NoColor), engine::Color::White());
    // Text and icons change with the background: white on red, but dark brown on yellow.
    EXPECT_EQ(GlobalConsts::GetContentColorForPlayerColorAsBackground(PlayerColor::Red),
              engine::Color::White());
    EXPECT_EQ(GlobalConsts::GetContentColorForPlayerColorAsBackground(PlayerColor::Yellow),
              engine::Color::FromBytes(88, 48, 18));
    EXPECT_EQ(GlobalConsts::GetColorFromGoodType(GoodType::Iron), engine::Color::FromBytes(175, 132, 116));
    EXPECT_EQ(GlobalConsts::GetColorFromGoodType(GoodType::Universal), engine::Color::White());
    EXPECT_EQ(GlobalConsts::GetBackgroundColorForSurrenderedState(true),
              engine::Color::FromBytes(202, 197, 190));
    EXPECT_EQ(GlobalConsts::GetBackgroundColorForSurrenderedState(false), engine::Color::White());
    const engine::Color faded =
        GlobalConsts::GetColorWithAlphaForSurrenderedState(engine::Color(0.1f, 0.2f, 0.3f, 0.4f), true);
    // The alpha is replaced, not multiplied: 0.4 becomes 0.7 for a surrendered player and 1
    // otherwise, while the other channels stay.
    EXPECT_EQ(faded, engine::Color(0.1f, 0.2f, 0.3f, 0.7f));
    EXPECT_EQ(GlobalConsts::GetColorWithAlphaForSurrenderedState(faded, false).a, 1.0f);

    // The block is given unusual values for disabledColor and fadeDuration, so the checks can tell
    // whether they are carried over or overwritten.
    engine::ColorBlock block;
    block.disabledColor = engine::Color(0, 0, 1, 1);
    block.fadeDuration = 0.3f;
    const engine::ColorBlock off = GlobalConsts::GetColorBlockForButton(false, block);
    // For a button that is off, the normal and pressed colours are replaced, and the two values
    // set above are kept.
    EXPECT_EQ(off.normalColor, GlobalConsts::disabledNormalColor);
    EXPECT_EQ(off.pressedColor, engine::Color::FromBytes(145, 145, 145).WithAlpha(0.5f));
    EXPECT_EQ(off.disabledColor, block.disabledColor);
    EXPECT_EQ(off.fadeDuration, 0.3f);
    EXPECT_EQ(GlobalConsts::GetColorBlockForButton(true, block).highlightedColor,
              engine::Color::FromBytes(245, 245, 245));
}

// Records every sprite asked for and has only those it was given.
class FakeAtlases : public SpriteAtlases {
  public:
    explicit FakeAtlases(std::map<std::pair<Atlas, std::string>, int> present = {})
        : present_(std::move(present)) {}
    const engine::Sprite* GetSpriteByName(Atlas atlas, const std::string& name) const override {
        // Written down before the search, so requests for missing sprites are recorded too.
        asked.emplace_back(atlas, name);
        const auto found = present_.find({atlas, name});
        // The address of the stored int stands in for a sprite. It may be compared with null but
        // must never be dereferenced.
        return found == present_.end() ? nullptr : reinterpret_cast<const engine::Sprite*>(&found->second);
    }
    // Mutable because the lookup that fills it is a const method.
    mutable std::vector<std::pair<Atlas, std::string>> asked;

  private:
    std::map<std::pair<Atlas, std::string>, int> present_;
};

// The current atlases are global, so the fake is installed before each test and removed after it.
// GoogleTest makes a new fixture object for each test, so the list of requests starts empty.
class SpriteNames : public ::testing::Test {
  protected:
    using Atlas = SpriteAtlases::Atlas;
    void SetUp() override { SpriteAtlases::SetCurrent(atlases); }
    void TearDown() override { SpriteAtlases::SetCurrent(nullptr); }
    // Needs at least one earlier request, since back() on an empty vector is undefined.
    std::pair<Atlas, std::string> LastAsked() const { return atlases->asked.back(); }
    std::shared_ptr<FakeAtlases> atlases =
        std::make_shared<FakeAtlases>(std::map<std::pair<Atlas, std::string>, int>{
            {{Atlas::UIAtlas, "ic_achievements_lock"}, 1}, {{Atlas::AchievementsIconsAtlas, "ic_first"}, 2}});
};

// Only the request is checked and the returned pointer ignored, as the fake holds none of these
// sprites.
TEST_F(SpriteNames, PlayerAndGoodSpritesAskTheirAtlas) {
    using P = PlayerColor;
    GlobalConsts::GetCitySptiteFromPlayerColor(P::Red);
    EXPECT_EQ(LastAsked(), std::make_pair(Atlas::OnMapElementsAtlas, std::string("Castle_player1")));
    // Without a colour the castle of player 1 is used, the same one as for red.
    GlobalConsts::GetCitySptiteFromPlayerColor(P::NoColor);
    EXPECT_EQ(LastAsked().second, "Castle_player1");
    GlobalConsts::GetCitySptiteFromPlayerColor(P::Yellow);
    EXPECT_EQ(LastAsked().second, "Castle_player5");
    // The flag puts "m_" into the name, and the digit after it follows the colour: 3 for blue, 2
    // for green.
    GlobalConsts::GetTroopsSptiteFromPlayerColor(P::Blue, true);
    EXPECT_EQ(LastAsked().second, "soldier_m_3_0_0000");
    GlobalConsts::GetTroopsSptiteFromPlayerColor(P::Green, false);
    EXPECT_EQ(LastAsked().second, "soldier_2_0_0000");
    GlobalConsts::GetCrestIconSptiteFromPlayerColor(P::Purple);
    EXPECT_EQ(LastAsked(), std::make_pair(Atlas::UIAtlas, std::string("ic_shield_player4")));
    GlobalConsts::GetAIIconForPlayerType(PlayerType::AIMedium);
    EXPECT_EQ(LastAsked().second, "ic_ai_medium");
    // A human player has no icon of this kind and gets the plain one without a level.
    GlobalConsts::GetAIIconForPlayerType(PlayerType::Human);
    EXPECT_EQ(LastAsked().second, "ic_ai");
    GlobalConsts::GetGraphicsSpriteOfGoodOnMap(GoodType::Universal);
    EXPECT_EQ(LastAsked(), std::make_pair(Atlas::OnMapElementsAtlas, std::string("ic_map_goods_jocer")));
    GlobalConsts::GetGraphicsSpriteOfLanguageIcon(Language::ChineseTraditional);
    EXPECT_EQ(LastAsked(), std::make_pair(Atlas::LangugagesAtlas, std::string("btn_language_tw")));
}

TEST_F(SpriteNames, AchievementFallsBackToTheGenericIcon) {
    // Its own icon exists in the achievements atlas and is found there, so no generic icon is
    // needed.
    EXPECT_NE(GlobalConsts::GetAchievementSprite("first", false), nullptr);
    // There is no icon for "second", so the flag decides between the generic ones: true asks for
    // the lock, which the fake has.
    EXPECT_NE(GlobalConsts::GetAchievementSprite("second", true), nullptr);
    EXPECT_EQ(LastAsked(), std::make_pair(Atlas::UIAtlas, std::string("ic_achievements_lock")));
    // With false the unlocked icon is asked for. The fake lacks it, so the result is null and
    // callers have to expect that.
    EXPECT_EQ(GlobalConsts::GetAchievementSprite("second", false), nullptr);
    EXPECT_EQ(LastAsked().second, "ic_achievements_unlocked");
}

TEST(GlobalConsts, NamesOfGoodsAndActions) {
    // The flag chooses between the name of the map graphic and that of the goods icon.
    EXPECT_EQ(GlobalConsts::GetGraphicsNameOfGood(GoodType::Universal, true), "ic_map_goods_jocer");
    EXPECT_EQ(GlobalConsts::GetGraphicsNameOfGood(GoodType::Carrot, false), "ic_goods_carrot");
    EXPECT_EQ(GlobalConsts::GetGraphicsNameOfGood(GoodType::NoGood, false), "");
    EXPECT_EQ(GlobalConsts::GetGraphicsNameOfEmptyGoodIcon(GoodType::Iron), "ic_extracard_iron");
    EXPECT_EQ(GlobalConsts::GetGraphicsNameOfEmptyGoodIcon(GoodType::Ruby), "");
    EXPECT_EQ(GlobalConsts::GetMainGraphicsNameOfAction(ActionType::AddSettlersToActions),
              "ic_action_use_opponents_city");
    EXPECT_EQ(GlobalConsts::GetMainGraphicsNameOfAction(ActionType::SkipAction), "");
    EXPECT_EQ(GlobalConsts::GetGraphicsNameOfAction(ActionType::MoveArmiesOverWater),
              "Cards/ic_card_seamove");
    // This lookup reports a missing graphic as no value, whereas the one for main graphics above
    // gives an empty text.
    EXPECT_EQ(GlobalConsts::GetGraphicsNameOfAction(ActionType::NoAction), std::nullopt);
    // With no atlases installed the lookup answers null instead of failing. This relies on the
    // SpriteNames fixture having removed its fake.
    EXPECT_EQ(SpriteAtlases::Find(SpriteAtlases::Atlas::UIAtlas, "anything"), nullptr);
}

// Installs a table with just the keys whose texts matter and leaves the others out on purpose, so
// that a missing key shows up as the key in the result.
class LocalisedNames : public ::testing::Test {
  protected:
    void SetUp() override {
        LocalizationTable::SetCurrent(std::make_shared<DictionaryLocalizationTable>(
            std::map<std::string, std::string>{{"AIMale1Name", "Adam"},
                                               {"AIMale4Name", "Dan"},
                                               {"AIFemale1Name", "Ewa"},
                                               {"HumanName", "You"},
                                               {"Map07Name", "Seventh"},
                                               {"ExpDescription_04_intro1", "Intro."},
                                               {"ExpDescription_changeOfRulesPhrase", "Changes:"},
                                               {"ExpDescription_04_rule1", "Ships."},
                                               {"ExpDescription_01_intro1", "First."}}));
        GamePreferences::SetCurrent(preferences);
    }
    void TearDown() override {
        LocalizationTable::SetCurrent(nullptr);
        GamePreferences::SetCurrent(nullptr);
    }
    std::shared_ptr<MemoryGamePreferences> preferences = std::make_shared<MemoryGamePreferences>();
};

TEST_F(LocalisedNames, PlayerTypesAndComputerNames) {
    EXPECT_EQ(GlobalConsts::GetPlayerTypeName(PlayerType::Human), "You");
    EXPECT_EQ(GlobalConsts::GetPlayerTypeName(PlayerType::AIHard),
              "AIHard");  // the default table answers the key
    EXPECT_EQ(GlobalConsts::GetPlayerTypeName(PlayerType::AITest), "Unknown");
    // The index counts from 0 while the keys count from 1, so 3 leads to AIMale4Name.
    EXPECT_EQ(GlobalConsts::GetAIPlayerName(3, true), "Dan");
    // An index outside the list gives the first name. Index 3 still has a male name but no female
    // one, as the last of these checks shows.
    EXPECT_EQ(GlobalConsts::GetAIPlayerName(4, true), "Adam");
    EXPECT_EQ(GlobalConsts::GetAIPlayerName(-1, false), "Ewa");
    EXPECT_EQ(GlobalConsts::GetAIPlayerName(3, false), "Ewa");
    EXPECT_FALSE(GlobalConsts::GetGenderForPlayerColor(PlayerColor::Purple));
    EXPECT_FALSE(GlobalConsts::GetGenderForPlayerColor(PlayerColor::Yellow));
    EXPECT_TRUE(GlobalConsts::GetGenderForPlayerColor(PlayerColor::NoColor));
}

TEST_F(LocalisedNames, Maps) {
    EXPECT_EQ(GlobalConsts::GetMapName(7), "Seventh");
    // The table would answer an unknown key with the key, so the empty text shows that map 8 is
    // turned away before the lookup.
    EXPECT_EQ(GlobalConsts::GetMapName(8), "");
    // Map numbers are padded to two digits in sprite names and text keys.
    EXPECT_EQ(GlobalConsts::GetMapIconSpriteName(7), "ic_map_07");
    EXPECT_EQ(GlobalConsts::GetMapSpriteName(1), "map01");
    EXPECT_EQ(GlobalConsts::GetMapDescription(0), "");
    EXPECT_EQ(GlobalConsts::GetMapDescription(1), "First.");
    // A map with rules of its own gets the intro, the phrase about changes and a numbered list,
    // with blank lines between the parts. Map 1 has only its intro.
    EXPECT_EQ(GlobalConsts::GetMapDescription(4), "Intro.\n\nChanges:\n\n1) Ships.");
    preferences->asianLanguageExceptKorean = true;
    // In these languages the number is followed by a full-width bracket and no space.
    EXPECT_EQ(GlobalConsts::GetMapDescription(4), "Intro.\n\nChanges:\n\n1）Ships.");
    preferences->asianLanguageExceptKorean = false;
    // Some rule texts are shared between maps: the first key serves maps 5, 6 and 7, the others
    // maps 6 and 7. They are not in the table, so the keys themselves appear.
    EXPECT_EQ(GlobalConsts::GetMapDescription(6),
              "ExpDescription_06_intro1\n\nChanges:\n\n1) ExpDescription_05_06_07_rule1\n"
              "2) ExpDescription_06_07_rule2\n3) ExpDescription_06_07_rule3\n4) ExpDescription_06_07_rule4");

    const MapData data = GlobalConsts::GetMapData(4);
    EXPECT_EQ(data.MapNumber, 4);
    EXPECT_EQ(data.MapDescription, GlobalConsts::GetMapDescription(4));
    EXPECT_EQ(data.MapSpriteName, "map04");
    EXPECT_TRUE(data.HasAdditionalRules());
    EXPECT_FALSE(GlobalConsts::GetMapData(3).HasAdditionalRules());
}

TEST(GlobalConsts, Languages) {
    EXPECT_EQ(GlobalConsts::GetGraphicsNameOfLanguageIcon(Language::Japanese), "btn_language_jp");
    EXPECT_EQ(GlobalConsts::GetLanguageName(Language::Russian), "Русский");
    EXPECT_EQ(GlobalConsts::GetEnglishLanguageName(Language::ChineseSimplified), "Chinese-Simplified");
    // Here a missing language quietly counts as English, so the capture for error lines starts
    // only after this check.
    EXPECT_EQ(GlobalConsts::GetEnglishLanguageName(Language::NoLanguage), "English");
    engine::LogCapture capture;
    EXPECT_EQ(GlobalConsts::GetLanguageName(Language::NoLanguage), "");
    EXPECT_EQ(GlobalConsts::GetGraphicsNameOfLanguageIcon(static_cast<Language>(13)), "");
    // The parentheses build a vector of two equal lines, one for each of the two lookups above;
    // braces would list the elements instead.
    EXPECT_EQ(capture.Errors(), std::vector<std::string>(2, "Nieznany typ języka!"));
}

}  // namespace
