/*
 * Draws a sheet with a name line and a help paragraph for each known language, and checks that the
 * fonts cover the text and that it fits its box. The test loads the font configuration, builds a
 * canvas with two columns of labels, steps the engine, then reads each label's text block. The
 * sheet is saved as a screenshot for each window size.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "frame/Localization.h"
#include "rules/GlobalConsts.h"
#include "tests/support/ShotsDir.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::RectTransform;

class LanguageSheetShotTest : public ::testing::TestWithParam<std::pair<int, int>> {};

// One sample per language through the interface toolkit: the native name in bold and a help paragraph,
// each in the language's own font chain at its smallest size, in boxes of a fixed width.
TEST_P(LanguageSheetShotTest, EveryLanguageDrawsInItsOwnFontsAndFits) {
    const auto [width, height] = GetParam();
    engine::Engine::Options options;
    options.width = width;
    options.height = height;
    engine::Engine engine(options);
    engine::ui::FontLibrary& fonts = engine.ui().fonts();
    ASSERT_TRUE(fonts.LoadConfig(Localization::FontsConfigPath()));

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
    auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    // At 1024 x 768 matching the width gives a scale of 0.8, so the canvas is 1280 x 960 units and
    // the layout below holds for both sizes.
    scaler->matchWidthOrHeight = 0;  // the two columns keep the full width
    GameObject* back = GameObject::Create("Back", canvas);
    back->AddComponent<RectTransform>()->Stretch(0, 0, 0, 0);
    back->AddComponent<engine::ui::Image>()->color = Color::FromBytes(24, 28, 40);

    std::vector<engine::ui::Text*> labels;
    const std::vector<Language> languages = Localization::KnownLanguages();
    ASSERT_EQ(languages.size(), 12u);
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const std::string name = GlobalConsts::GetEnglishLanguageName(languages[i]);
        const auto texts = Localization::Load(name);
        const int column = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        // Twelve languages fill six rows. The columns start at 20 and 650 and are 600 wide, ending
        // at 1250; the last row starts at 595 and its 36 + 74 units end at 705, within 720.
        const float x = 20 + column * 630.0f, y = -20 - row * 115.0f;
        // Captures x, y and name by reference, so it is valid only within this pass of the loop;
        // dy counts downward from the row's top.
        auto add = [&](const std::string& text, float dy, float h, bool bold) {
            GameObject* o = GameObject::Create(name, canvas);
            o->AddComponent<RectTransform>()->Place({0, 1}, {0, 1}, {x, y - dy}, {600, h});
            auto* label = o->AddComponent<engine::ui::Text>();
            label->text = text;
            label->font = fonts.LanguageFamily(name);
            label->fontSize = fonts.MinimumSize(name) + (bold ? 4 : 0);
            label->fontStyle = bold ? engine::ui::FontStyle::Bold : engine::ui::FontStyle::Normal;
            label->color = bold ? Color::FromBytes(250, 214, 120) : Color::FromBytes(236, 236, 236);
            labels.push_back(label);
        };
        add(GlobalConsts::GetLanguageName(languages[i]) + " — " + texts->Get("HelpContentTitle_2"), 0, 36,
            true);
        add(texts->Get("HelpContent_P2_1_1"), 36, 74, false);
    }
    // Frames run before the blocks are read, so the labels have been laid out by then.
    engine.clock().step(0.1f);
    engine.clock().step(0.1f);
    // These checks do not stop the test, so the screenshot is still saved when a label fails, and
    // the message shows its text.
    for (engine::ui::Text* label : labels) {
        EXPECT_TRUE(label->block().missing.empty()) << label->text;
        EXPECT_FALSE(label->block().truncated) << label->text;
        EXPECT_FALSE(label->block().lines.empty()) << label->text;
    }
    const std::string dir = testsupport::ShotsDir("languages");
    EXPECT_TRUE(engine.graphics().SaveScreenshot(dir + "/sheet-" + std::to_string(width) + "x" +
                                                 std::to_string(height) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LanguageSheetShotTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1024, 768)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // size is joined with an x, as in 1280x720.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
