/*
 * Loads the text tables of the known languages and checks a fixed list of HUD keys in each. A key
 * has to exist, be non-empty, keep the {0} placeholder where the English text has one, and use
 * only characters that some face of the Default font can draw, plain and bold. Each text also
 * becomes an object under one canvas. One engine step then draws them together, and the text
 * records of that frame are counted against the objects created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Utf8.h"
#include "frame/Localization.h"
#include "rules/GlobalConsts.h"

namespace {

const char* const kHudKeys[] = {"BidTitle", "BidResultTitle", "SelectingFirstPlayer", "BidWaiting",
                                "BidResultDesc", "BidResultDesc2", "PlayerSelectFirstPlayerDesc",
                                "AISelectFirstPlayerDesc", "Online", "Offline",
                                // the card row, its action descriptions and the choose-player pop-up
                                "PlaceNewArmiesDesc", "MoveArmiesDesc", "MoveArmiesOverWaterDesc",
                                "BuildCityHintDesc", "DestroyArmiesHintDesc", "SettlersActionDesc",
                                "AdditionalPayment", "NotEnoughMoney", "NotEnoughGoods", "ChoosePlayerTitle"};

// Every text of the HUD in every language is drawn, and each of its characters has a face, plain and bold.
TEST(HudTexts, EveryKeyInEveryLanguageIsTranslatedAndDrawable) {
    engine::Engine engine(engine::Engine::Options{});
    engine::ui::FontLibrary& fonts = engine.ui().fonts();
    ASSERT_TRUE(fonts.hasFaces());
    // U+10FFFD is a private-use code point, so no face is expected to have it. If FaceFor answered
    // 0 or more even here, the checks in the loop would pass for any character.
    ASSERT_LT(fonts.FaceFor("Default", 0x10FFFD, false), 0) << "the check can tell a missing glyph";
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::ui::RectTransform>();
    root->AddComponent<engine::ui::Canvas>();
    const auto english = Localization::Load("English");
    ASSERT_EQ(Localization::KnownLanguagesCount(), 12);
    int drawn = 0;
    for (Language language : Localization::KnownLanguages()) {
        const std::string name = GlobalConsts::GetEnglishLanguageName(language);
        const auto texts = Localization::Load(name);
        for (const char* key : kHudKeys) {
            // A missing key ends the whole test, because the checks below need its text; the
            // softer EXPECT checks let the loop go on and report further faults in one run.
            ASSERT_TRUE(texts->Contains(key)) << name << " lacks " << key;
            const std::string text = texts->Get(key);
            EXPECT_FALSE(text.empty()) << name << " " << key;
            const std::string english_text = english->Get(key);
            // English decides whether a placeholder is due, so a key without {0} in English is not
            // checked for it.
            if (english_text.find("{0}") != std::string::npos) {
                EXPECT_NE(text.find("{0}"), std::string::npos) << name << " " << key << " loses the name";
            }
            for (char32_t cp : engine::ui::DecodeUtf8(text)) {
                EXPECT_GE(fonts.FaceFor("Default", cp, false), 0)
                    << name << " " << key << ": no face has U+" << std::hex << static_cast<unsigned>(cp);
                EXPECT_GE(fonts.FaceFor("Default", cp, true), 0) << name << " " << key << " (bold)";
            }
            engine::GameObject* o = engine::GameObject::Create(name + " " + key, root);
            o->AddComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                                {1200, 40});
            o->AddComponent<engine::ui::Text>()->text = text;
            ++drawn;
        }
    }
    // The frame is drawn only after the loops, so lastFrame holds the texts of all languages at
    // once: 20 keys in 12 languages make 240 records.
    engine.clock().step(0.1f);
    int records = 0;
    for (const auto& record : engine.graphics().lastFrame()) records += record.kind == "text";
    EXPECT_EQ(records, drawn) << "every text made it to the screen";
}

}  // namespace
