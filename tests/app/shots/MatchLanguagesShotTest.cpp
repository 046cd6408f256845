#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "app/DevMatch.h"
#include "app/NewGameSetup.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Random.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/GlobalPrefs.h"
#include "frame/Localization.h"
#include "frame/SceneLoader.h"
#include "menus/MenuSceneFixture.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "support/DrawnTexts.h"

namespace {

// The match's main screens in one language, as the game plays them: the bot plays the human seat of a
// two-seat match from the bid to the results; each phase is saved into
// build/shots/languages/<language>/1280x720/ and its texts checked as drawn: every character has a face,
// no text is cut short, none leaves the screen.
class MatchLanguagesShotTest : public MenuSceneTest, public ::testing::WithParamInterface<int> {
  protected:
    void CheckTexts(const std::string& shot) {
        // The last round's notice comes in as the banner slides up: that frame has it half out.
        testsupport::ExpectDrawnTextsWhole(*engine, shot, [&](const engine::DrawRecord& r) {
            return shot.ends_with(" last-round") && r.rect.y < 0;
        });
    }
};

TEST_P(MatchLanguagesShotTest, TheMatchScreens) {
    const auto language = static_cast<::Language>(GetParam());
    const std::string name = GlobalConsts::GetEnglishLanguageName(language);
    GlobalPrefs::Language(language);
    Launch(false);
    ASSERT_EQ(Localization::CurrentLanguage(), name);

    std::string error;
    auto match = app::ParseMatchOption("map=4 seats=human,hard tokens", &error);
    ASSERT_TRUE(match) << error;
    // The default names are text keys, read in the language of the run.
    for (auto& seat : *match->PlayersData)
        seat.PlayerName = LocalizationTable::Current().Get(seat.PlayerName);
    engine::Random::Seed(3);
    SceneLoader::Instance()->LoadNewGame(*match);

    app::DevMatchOptions options;
    options.bot = true;
    options.shotsFolder = std::string(GAME_BUILT_ASSETS_DIR) + "/../shots/languages/" + name + "/1280x720";
    std::set<std::string> shots;
    options.onShot = [&](const std::string& phase) {
        shots.insert(phase);
        CheckTexts(name + " " + phase);
    };
    app::InstallDevMatch(options);
    ASSERT_EQ(app::RunDevMatch(*engine, options), 0);
    for (const char* phase : {"bid-results", "turn-popup", "card", "results"})
        EXPECT_TRUE(shots.count(phase)) << phase;
}

INSTANTIATE_TEST_SUITE_P(Languages, MatchLanguagesShotTest, ::testing::Range(1, 13), [](const auto& info) {
    std::string name = GlobalConsts::GetEnglishLanguageName(static_cast<::Language>(info.param));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace
