/*
 * Walks the menu's option windows at three window sizes, saving a picture of each state and
 * checking its texts. The size goes into the fixture before the engine is built; a test then loads
 * the menu scene, steers to a window and passes a name to Check, which draws, saves and inspects
 * the frame. Clicks find their target in the last drawn frame, so a window is closed with Back and
 * left to settle before the next one opens. A scene load replaces the menu's objects, so tests
 * that load it again look up the navigator and the windows afresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frame/TarqAtlasesCollector.h"
#include "menus/AchievementsWindow.h"
#include "menus/CreditsWindow.h"
#include "menus/HelpWindow.h"
#include "menus/LanguageSelectionWindow.h"
#include "menus/OptionsFixture.h"
#include "menus/SettingsWindow.h"
#include "rules/GlobalConsts.h"
#include "rules/SpriteAtlases.h"
#include "services/AchievementsManager.h"

namespace {

struct Size {
    int width, height;
};

// Every option window at the sizes people use, saved into build/shots/menus/ and checked: each text has a
// face for every character and fits its box, and nothing drawn leaves the window.
class OptionShotsTest : public OptionsTest, public ::testing::WithParamInterface<Size> {
  protected:
    // The size must be set before the base SetUp, which copies width and height into the engine's
    // options. Set later, it would move only the bounds in Check and the flip in BottomLeft, while
    // the engine kept 1280x720.
    void SetUp() override {
        width = GetParam().width;
        height = GetParam().height;
        OptionsTest::SetUp();
    }
    // Puts the size in the file name so that the runs don't overwrite each other's pictures:
    // "credits" at 1024x768 becomes "credits_1024x768".
    std::string Sized(const std::string& name) const {
        return name + "_" + std::to_string(width) + "x" + std::to_string(height);
    }
    // Saves the frame and checks the texts shown.
    void Check(const std::string& name) {
        // Callers change a slider, tab or scroll position just before this, so frames are stepped
        // first to get the change drawn.
        Frames(2);
        Shot(Sized(name));
        int texts = 0;
        for (engine::ui::Text* t : engine->FindObjectsOfType<engine::ui::Text>()) {
            // Empty and hidden texts are not counted either, so a window showing nothing else
            // fails the count below.
            if (t->text.empty() || !t->gameObject()->activeInHierarchy()) continue;
            ++texts;
            const auto& block = t->block();
            const engine::Rect box = t->GetComponent<engine::ui::RectTransform>()->rect();
            auto* canvas = t->GetComponent<engine::ui::RectTransform>()->rootCanvas();
            // The box is in canvas units and the block in pixels: a box 200 wide at scale 1.5 is
            // 300 pixels, and a block of up to 301 passes. Without a root canvas the units count
            // as pixels.
            const float scale = canvas != nullptr ? canvas->scaleFactor() : 1;
            EXPECT_TRUE(block.missing.empty())
                << Sized(name) << ": " << t->gameObject()->name() << " " << t->text;
            EXPECT_FALSE(block.truncated) << Sized(name) << ": " << t->gameObject()->name() << " " << t->text;
            // Laid out in pixels at the canvas scale.
            EXPECT_LE(block.width, std::ceil(box.width * scale) + 1)
                << Sized(name) << ": " << t->gameObject()->name() << " " << t->text;
        }
        // With no text on show the loop above would pass without checking anything.
        EXPECT_GT(texts, 0) << name;
        for (const engine::DrawRecord& r : engine->graphics().lastFrame()) {
            // The pages' paragraphs ("Text") and the achievements' rows scroll inside their clipped panes.
            if (r.sortingLayer != "UI" || r.color.a == 0 || r.kind != "text" || r.name == "Text" ||
                r.name.starts_with("Row "))
                continue;
            // Half a pixel of slack on each side absorbs rounding: at 1280 wide, a text may end at
            // 1280.5. Only visible text records of the UI layer get this far.
            EXPECT_GE(r.rect.x, -0.5f) << Sized(name) << ": " << r.name << " " << r.detail;
            EXPECT_LE(r.rect.xMax(), width + 0.5f) << Sized(name) << ": " << r.name << " " << r.detail;
            EXPECT_GE(r.rect.y, -0.5f) << Sized(name) << ": " << r.name << " " << r.detail;
            EXPECT_LE(r.rect.yMax(), height + 0.5f) << Sized(name) << ": " << r.name << " " << r.detail;
        }
    }
};

TEST_P(OptionShotsTest, EveryOptionWindow) {
    OpenMenu();
    auto* settings = Find<SettingsWindow>();
    Open(settings);
    settings->musicSlider->SetValue(0);
    Check("settings_music_off");
    Click("Back");
    Settle();

    auto* help = Find<HelpWindow>();
    Open(help);
    Check("help_title");
    // File names count pages from 1 and tabs count from 0, so page 1 is tab 0 and page 8 is tab 7.
    // Tab 8, after the loop, is the feedback page.
    for (int page = 1; page <= 8; ++page) {
        help->OnTabClicked(page - 1);
        // Half a second on the virtual clock for the page to change.
        Frames(30);
        Check("help_page" + std::to_string(page));
    }
    help->OnTabClicked(8);
    Frames(30);
    Check("help_feedback");
    Click("Back");
    Settle();

    Open(Find<CreditsWindow>());
    Check("credits");
    Click("Back");
    Settle();

    // The pointer from the start still holds, as the scene has not been loaded again since.
    Open(settings);
    Click("Language Button");
    Settle();
    Check("language_from_settings");
}

TEST_P(OptionShotsTest, TheLanguageWindowOnTheFirstStart) {
    // SetUp has stored English, so the key must go before the menu loads for this to count as a
    // first start.
    store->DeleteKey(GlobalPrefs::languagePrefsKey);
    OpenMenu();
    Settle();
    // Nothing was clicked: the window has to come up by itself.
    ASSERT_TRUE(Shown(Find<LanguageSelectionWindow>()));
    Check("language_first_start");
}

// The main menu and the help's longest page in each language.
TEST_P(OptionShotsTest, TheMenuInEveryLanguage) {
    for (int n = 1; n <= 12; ++n) {
        const auto language = static_cast<::Language>(n);
        SCOPED_TRACE(GlobalConsts::GetEnglishLanguageName(language));
        // Stored before the load so that the whole scene is built in this language.
        GlobalPrefs::Language(language);
        engine->scenes().LoadScene(0);
        ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu"); }));
        // Open works through this pointer, and the one from the previous round belongs to the
        // scene just replaced.
        navigator = engine->FindObjectOfType<MainMenuNavigator>();
        Frames(5);
        std::string name = GlobalConsts::GetEnglishLanguageName(language);
        Check("main_menu_" + name);
        Open(Find<SettingsWindow>());
        Check("settings_" + name);
        Click("Back");
        Settle();
        auto* help = Find<HelpWindow>();
        Open(help);
        help->OnTabClicked(0);
        Frames(30);
        Check("help_page1_" + name);
        help->OnTabClicked(6);
        Frames(30);
        Check("help_page7_" + name);
    }
}

// The achievements with a few unlocked, at the top of the whole list, further down, and the New tab, in
// English and in the longer German.
TEST_P(OptionShotsTest, TheAchievementsWindow) {
    // The icons come from the atlases as the program installs them.
    const auto atlases = SpriteAtlases::CurrentShared();
    SpriteAtlases::SetCurrent(std::make_shared<CollectorSpriteAtlases>());
    // Stored once, ahead of the loop, so both languages show the same unlocked achievements.
    for (int n : {1, 5, 8, 14, 21, 30, 57})
        GlobalPrefs::UnlockAchievement(AchievementsManager::GetAchievementIDForNumber(n));
    for (const ::Language language : {::Language::English, ::Language::German}) {
        const std::string name = GlobalConsts::GetEnglishLanguageName(language);
        SCOPED_TRACE(name);
        GlobalPrefs::Language(language);
        engine->scenes().LoadScene(0);
        ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu"); }));
        navigator = engine->FindObjectOfType<MainMenuNavigator>();
        Click("Achievements");
        Settle();
        auto* window = Find<AchievementsWindow>();
        ASSERT_TRUE(Shown(window));
        Check("achievements_" + name);
        // Moves the list directly instead of dragging it. Rows pushed out of the pane don't fail
        // Check, which leaves "Row " records out of its bounds test.
        window->allAchievementsListContainerTransform->SetAnchoredPosition({0, 2400});
        Check("achievements_scrolled_" + name);
        Click("Tab AchievementsTabNew");
        Check("achievements_new_" + name);
    }
    SpriteAtlases::SetCurrent(atlases);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OptionShotsTest,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}, Size{1024, 768}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, hence an "x" between the numbers, as in "1280x720".
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
