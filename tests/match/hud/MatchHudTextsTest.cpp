/*
 * Checks the texts of the match overlays in every known language without drawing them. The key
 * list comes from two sources: the keys read out of the English results table, and a fixed list of
 * the remaining ones. For each key the test asks that the text exists, is not empty, keeps {0}
 * where English has it, and that the Default font has a plain and a bold face for its visible
 * characters. The table is scanned as plain text, so its layout matters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Utf8.h"
#include "frame/Localization.h"
#include "rules/GlobalConsts.h"

namespace {

// The keys of the results, the menu, the pop-ups, the notices, the tutorial and the hints.
std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    // The table is flat: each key opens a line.
    std::ifstream in(Localization::TextsFolder() + "/English/results.json");
    // The whole file is read into one string, because the pattern needs the line break before a
    // key. A file that can't be opened gives an empty string and no keys, which the count below
    // reports.
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A match needs a line break, optional blanks, a quoted name and a colon, and the name alone
    // is captured. A line such as "Confirm": "OK" gives Confirm, while a quoted word in the middle
    // of a value is passed over because no line break precedes it. Two keys on one line would
    // yield only the first.
    static const std::regex key(R"re(\n\s*"([^"]+)"\s*:)re");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), key); it != std::sregex_iterator(); ++it)
        keys.push_back((*it)[1]);
    // Adding or removing a key in results.json means changing this number. EXPECT is used because
    // the fatal ASSERT form can't be used in a function that returns a value.
    EXPECT_EQ(keys.size(), 16u);
    for (const char* key : {"SurrenderedKey",
                            "PlayerTurnTxt",
                            "Confirm",
                            "AchievementUnlocked",
                            "HelpContentTitle_1",
                            "HelpContentTitle_2",
                            "Tutorial_P0_0_Message",
                            "Tutorial_P0_1_Message",
                            "Tutorial_P0_2_Message",
                            "Tutorial_P0_3_Message",
                            "Tutorial_P1_0_Message",
                            "Tutorial_P1_1_Message",
                            "Tutorial_P2_Title",
                            "Tutorial_P2_0_Message1",
                            "Tutorial_P2_0_Message2",
                            "Tutorial_P3_Title",
                            "Tutorial_P3_0_Message0",
                            "Tutorial_P3_0_Message1",
                            "Tutorial_P3_0_Message2",
                            "Tutorial_P3_0_Message3",
                            "Tutorial_P3_0_Message4",
                            "Tutorial_P4_Title",
                            "Tutorial_P4_0_Message",
                            "Tutorial_P4_1_Message",
                            "Coins",
                            "Tutorial_cardCost",
                            "HelpContent_P4_1_1",
                            "tutorial_hint_title",
                            "tutorial_zoom",
                            "tutorial_leftPanel",
                            "PlaceNewArmiesHint2",
                            "MoveArmiesHint",
                            "MoveArmiesOverWaterHint",
                            "BuildCityHint1",
                            "BuildCityHint2",
                            "DestroyArmiesHint",
                            "ChooseCardHint",
                            "ChooseActionHint",
                            "MoveArmiesProceedingHint",
                            "DestroyArmiesProceedingHint",
                            "SelectingPlayerForSettlersProceedingHint",
                            "EndTurnHint",
                            "MaxNumberOfTroopsHint",
                            "MaxNumberOfCitiesHint",
                            "MoveArmiesOverMountainsHint",
                            "SettlersCardLongDesc",
                            "BuildersCardLongDesc"}) {
        keys.emplace_back(key);
    }
    return keys;
}

// Every such text in every language is there, keeps its placeholder and has a face for each character.
TEST(MatchHudTexts, EveryKeyInEveryLanguageIsTranslatedAndDrawable) {
    engine::Engine engine(engine::Engine::Options{});
    engine::ui::FontLibrary& fonts = engine.ui().fonts();
    ASSERT_TRUE(fonts.hasFaces());
    // A code point that no face should have must give a negative answer, or the face checks below
    // would prove nothing.
    ASSERT_LT(fonts.FaceFor("Default", 0x10FFFD, false), 0) << "the check can tell a missing glyph";
    const std::vector<std::string> keys = Keys();
    // The fixed list has 47 keys and the results table adds 16, which makes 63. With the table
    // unread only 47 remain, so this stops the test before it runs on half a list.
    ASSERT_GT(keys.size(), 50u);
    const auto english = Localization::Load("English");
    ASSERT_EQ(Localization::KnownLanguagesCount(), 12);
    for (Language language : Localization::KnownLanguages()) {
        const std::string name = GlobalConsts::GetEnglishLanguageName(language);
        const auto texts = Localization::Load(name);
        for (const std::string& key : keys) {
            // The first missing key ends the test, while the EXPECT checks further down collect
            // all their failures.
            ASSERT_TRUE(texts->Contains(key)) << name << " lacks " << key;
            const std::string text = texts->Get(key);
            EXPECT_FALSE(text.empty()) << name << " " << key;
            // The placeholder is demanded only where the English text has it, so English serves as
            // the reference for the other languages.
            if (english->Get(key).find("{0}") != std::string::npos) {
                EXPECT_NE(text.find("{0}"), std::string::npos)
                    << name << " " << key << " loses its placeholder";
            }
            for (char32_t cp : engine::ui::DecodeUtf8(text)) {
                // The space, the no-break space and the narrow no-break space leave no mark, so a
                // font without them is accepted. Every other character is looked up, line breaks
                // included.
                if (cp == ' ' || cp == 0xA0 || cp == 0x202F) continue;
                EXPECT_GE(fonts.FaceFor("Default", cp, false), 0)
                    << name << " " << key << ": no face has U+" << std::hex << static_cast<unsigned>(cp);
                EXPECT_GE(fonts.FaceFor("Default", cp, true), 0) << name << " " << key << " (bold)";
            }
        }
    }
}

}  // namespace
