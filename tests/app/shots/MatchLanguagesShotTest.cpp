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

namespace {

// The match's main screens in one language, as the game plays them: the bot plays the human seat of a
// two-seat match from the bid to the results; each phase is saved into
// build/shots/languages/<language>/1280x720/ and its texts checked as drawn: every character has a face,
// no text is cut short, none leaves the screen.
class MatchLanguagesShotTest : public MenuSceneTest, public ::testing::WithParamInterface<int> {
  protected:
    static constexpr int kWidth = width, kHeight = height;

    // Of the texts drawn on the screen (panels hidden past its edges or faded out are left alone): every
    // character has a face, none is cut short, each stays whole on the screen.
    void CheckTexts(const std::string& shot) {
        std::set<std::pair<std::string, std::string>> drawn;
        for (const engine::DrawRecord& r : engine->graphics().lastFrame()) {
            if (r.kind != "text" || r.detail.empty() || r.color.a == 0) continue;
            if (r.rect.xMax() <= 0 || r.rect.yMax() <= 0 || r.rect.x >= kWidth || r.rect.y >= kHeight)
                continue;
            drawn.insert({r.name, r.detail});
            // The last round's notice comes in as the banner slides up: that frame has it half out.
            if (shot.ends_with(" last-round") && r.rect.y < 0) continue;
            EXPECT_GE(r.rect.x, -0.5f) << shot << ": " << r.name << " " << r.detail;
            EXPECT_GE(r.rect.y, -0.5f) << shot << ": " << r.name << " " << r.detail;
            EXPECT_LE(r.rect.xMax(), kWidth + 0.5f) << shot << ": " << r.name << " " << r.detail;
            EXPECT_LE(r.rect.yMax(), kHeight + 0.5f) << shot << ": " << r.name << " " << r.detail;
        }
        EXPECT_FALSE(drawn.empty()) << shot;
        for (engine::ui::Text* t : engine->FindObjectsOfType<engine::ui::Text>()) {
            if (!drawn.count({t->gameObject()->name(), t->text})) continue;
            const std::string what = shot + ": " + t->gameObject()->name() + " \"" + t->text + "\"";
            EXPECT_TRUE(t->block().missing.empty()) << what;
            EXPECT_FALSE(t->block().truncated) << what;
        }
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
