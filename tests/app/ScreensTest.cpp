#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/GameScenes.h"
#include "app/NewGameSetup.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "frame/GlobalPrefs.h"
#include "frame/LaunchScreen.h"
#include "frame/Localization.h"
#include "frame/MessageBox.h"
#include "frame/PrefsFixture.h"
#include "frame/SceneLoader.h"
#include "platform/FileStore.h"
#include "rules/GameState.h"
#include "rules/GlobalConsts.h"

namespace fs = std::filesystem;

namespace {

struct Size {
    int width, height;
};

// The game's screens at the window sizes people use: each is saved into build/shots/ and its scene dump
// checked for texts and buttons inside the window, texts apart, and none too small to read.
class ScreensTest : public PrefsTest, public ::testing::WithParamInterface<Size> {
  protected:
    void SetUp() override {
        PrefsTest::SetUp();
        folder = fs::temp_directory_path() / ("screens-test-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        platform::FileStore::SetDataFolder(folder.string());
        LaunchScreen::ResetForTests();
        GameState::ResetInstanceForTests();
        Localization::SetLanguage("English");
        engine::Engine::Options options;
        options.width = GetParam().width;
        options.height = GetParam().height;
        engine = std::make_unique<engine::Engine>(options);
        app::RegisterGameScenes(*engine);
        fs::create_directories(std::string(GAME_BUILT_ASSETS_DIR) + "/../shots");
    }
    void TearDown() override {
        engine.reset();
        GameState::ResetInstanceForTests();
        platform::FileStore::SetDataFolder("");
        fs::remove_all(folder);
        Localization::SetLanguage("English");
        PrefsTest::TearDown();
    }

    std::string Scene() const { return engine->activeScene() ? engine->activeScene()->name() : ""; }
    float Alpha() const {
        auto* loader = SceneLoader::Registered();
        return loader ? loader->loaderCanvasGroup->alpha : -1;
    }
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (done()) return true;
            engine->clock().step(1.0f / 60);
        }
        return done();
    }
    bool Idle(const std::string& scene) const { return Scene() == scene && Alpha() == 0; }

    // Saves the frame and checks its dump. The match's HUD is layered (panels pinned past the window's edges
    // while hidden, pop-ups over panels): there only its visible texts are checked to lie inside the window.
    void Check(const std::string& screen, bool layered = false) {
        const Size size = GetParam();
        const std::string name =
            screen + "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
        engine->graphics().SaveScreenshot(std::string(GAME_BUILT_ASSETS_DIR) + "/../shots/" + name + ".png");
        std::vector<engine::DrawRecord> texts;
        for (const engine::DrawRecord& r : engine->graphics().lastFrame()) {
            if (r.sortingLayer != "UI" || r.color.a == 0) continue;
            // Made to overfill the window.
            if (r.name == "Backdrop" || r.name == "Blocker" || r.name == "Rays") continue;
            if (layered) {
                const bool outside = r.rect.xMax() <= 0 || r.rect.yMax() <= 0 || r.rect.x >= size.width ||
                                     r.rect.y >= size.height;
                if (r.kind != "text" || r.detail.empty() || outside) continue;
            }
            EXPECT_GE(r.rect.x, -0.5f) << name << ": " << r.name << " " << r.detail;
            EXPECT_GE(r.rect.y, -0.5f) << name << ": " << r.name << " " << r.detail;
            EXPECT_LE(r.rect.xMax(), size.width + 0.5f) << name << ": " << r.name << " " << r.detail;
            EXPECT_LE(r.rect.yMax(), size.height + 0.5f) << name << ": " << r.name << " " << r.detail;
            if (r.kind == "text" && !r.detail.empty()) {
                EXPECT_GE(r.rect.height, 14) << name << ": " << r.name << " " << r.detail;
                texts.push_back(r);
            }
        }
        EXPECT_FALSE(texts.empty()) << name;
        // A modal overlay (message box, loading screen) covers what lies below it: texts meet only within
        // the top canvas.
        if (layered) return;
        int top = 0;
        for (const auto& t : texts) top = std::max(top, t.sortingOrder);
        std::erase_if(texts, [top](const engine::DrawRecord& t) { return t.sortingOrder != top; });
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(texts[i].rect.Overlaps(texts[j].rect))
                    << name << ": " << texts[i].detail << " / " << texts[j].detail;
    }

    // Draw records count from the top left, input from the bottom left.
    engine::Vector2 BottomLeft(engine::Vector2 p) const { return {p.x, GetParam().height - p.y}; }
    // A press and release of the left button over the middle of the drawn object.
    void Click(const std::string& object) {
        const engine::DrawRecord* found = nullptr;
        for (const engine::DrawRecord& r : engine->graphics().lastFrame())
            if (r.name == object) found = &r;
        ASSERT_NE(found, nullptr) << object;
        const engine::Vector2 at = BottomLeft(found->rect.center());
        engine->input().QueueMouseMove(at);
        engine->clock().step(1.0f / 60);
        engine->input().QueueMouseButton(0, true, at);
        engine->clock().step(1.0f / 60);
        engine->input().QueueMouseButton(0, false, at);
        engine->clock().step(1.0f / 60);
    }
    void Press(engine::KeyCode key) {
        engine->input().QueueKey(key, true);
        engine->clock().step(1.0f / 60);
        engine->input().QueueKey(key, false);
        engine->clock().step(1.0f / 60);
    }

    fs::path folder;
    std::unique_ptr<engine::Engine> engine;
};

TEST_P(ScreensTest, TheLanguageWindowOnTheFirstStart) {
    engine->scenes().LoadScene(0);
    ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu"); }));
    Check("language");
    for (int i = 1; i <= 12; ++i)
        EXPECT_NE(engine->graphics().DumpText().find(GlobalConsts::GetLanguageName(static_cast<Language>(i))),
                  std::string::npos);
}

TEST_P(ScreensTest, TheMenuTheLoadingScreenAndTheMatch) {
    GlobalPrefs::Language(Language::English);
    engine->scenes().LoadScene(0);
    ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu"); }));
    Check("menu");
    // Without an autosave there is nothing to continue.
    EXPECT_EQ(engine->graphics().DumpText().find("Continue"), std::string::npos);
    MessageBox::Current().Show("Do you want to quit the game?", {"Yes", "No"}, {});
    engine->clock().step(1.0f / 60);
    Check("menu_quit");
    MessageBox::Current().Close();

    std::string error;
    auto match = app::ParseMatchOption("map=4 seats=human,hard,medium", &error);
    ASSERT_TRUE(match) << error;
    SceneLoader::Instance()->LoadNewGame(*match);
    ASSERT_TRUE(RunUntil([this] { return Alpha() == 1; }));
    engine->clock().step(1.0f / 60);
    Check("loading");
    ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }));
    // The bid panel and the banner slide in.
    RunUntil([] { return false; }, 1.5);
    Check("match", true);
}

// A new user on an empty data folder: chooses Polish, starts a new game and goes back with Escape.
class NewUserTest : public ScreensTest {};

TEST_P(NewUserTest, ChoosesPolishPlaysAndGoesBack) {
    engine->scenes().LoadScene(0);
    ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu"); }));
    Click("Language Polish");
    Click("Confirm");
    ASSERT_TRUE(RunUntil([this] {
        return Idle("MainMenu") && engine->graphics().DumpText().find("Nowa gra") != std::string::npos;
    }));
    EXPECT_EQ(store->GetInt("languageNumber", 0), 2);
    // Once chosen, the language window stays shut.
    EXPECT_EQ(engine->graphics().DumpText().find("Wybierz język"), std::string::npos);
    // New game opens the map choice; the match itself is started here as the players list would.
    Click("New Game");
    ASSERT_TRUE(
        RunUntil([this] { return engine->graphics().DumpText().find("Wybierz mapę") != std::string::npos; }));
    std::string error;
    auto match = app::ParseMatchOption("map=4 seats=human,hard,medium", &error);
    ASSERT_TRUE(match) << error;
    SceneLoader::Instance()->LoadNewGame(*match);
    ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }));
    ASSERT_NE(GameState::GameStateInstance(), nullptr);
    // Escape opens the in-game menu; its first entry leads back to the menu.
    Press(engine::KeyCode::Escape);
    RunUntil([] { return false; }, 0.6);
    Click("BackToMenu");
    ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu"); }));
    EXPECT_EQ(GameState::GameStateInstance(), nullptr);
    // Escape in the menu asks whether to quit (once the loading screen has gone); No closes the question.
    RunUntil([] { return false; }, 0.2);
    Press(engine::KeyCode::Escape);
    EXPECT_TRUE(MessageBox::Current().IsOpen());
    RunUntil([] { return false; }, 0.6);
    Click("Cancel");
    EXPECT_TRUE(RunUntil([] { return !MessageBox::Current().IsOpen(); }, 1));
    EXPECT_FALSE(engine->quitting());
    // Yes (the pop-up's confirm, captioned in Polish) quits.
    Press(engine::KeyCode::Escape);
    RunUntil([] { return false; }, 0.6);
    EXPECT_NE(engine->graphics().DumpText().find("Tak"), std::string::npos);
    Click("Confirm");
    EXPECT_TRUE(engine->quitting());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreensTest,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}, Size{1024, 768},
                                           Size{1440, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Window, NewUserTest, ::testing::Values(Size{1280, 720}));

TEST(MatchOptionTest, ParsesMapAndSeatsAndRefusesTheRest) {
    std::string error;
    auto data = app::ParseMatchOption("map=4 seats=human,hard,medium", &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->MapNumber, 4);
    ASSERT_EQ(data->PlayersData->size(), 3u);
    EXPECT_EQ((*data->PlayersData)[0].PlayerType, PlayerType::Human);
    EXPECT_EQ((*data->PlayersData)[1].PlayerType, PlayerType::AIHard);
    EXPECT_EQ((*data->PlayersData)[2].PlayerType, PlayerType::AIMedium);
    EXPECT_NE((*data->PlayersData)[1].PlayerColor, (*data->PlayersData)[2].PlayerColor);
    auto humans = app::ParseMatchOption("map=5 seats=human,medium,human,human", &error);
    ASSERT_TRUE(humans) << error;
    app::LocalizeSeatNames(*humans);
    const auto& seats = *humans->PlayersData;
    EXPECT_NE(seats[0].PlayerName, seats[2].PlayerName);
    EXPECT_NE(seats[2].PlayerName, seats[3].PlayerName);
    EXPECT_NE(seats[0].PlayerName, seats[3].PlayerName);
    EXPECT_EQ(seats[2].PlayerName, seats[0].PlayerName + " 2");
    for (const char* bad :
         {"map=0 seats=human,easy", "map=8 seats=human,easy", "map=4 seats=human",
          "map=4 seats=human,easy,easy,easy,easy,easy", "map=4 seats=human,wizard", "seats=human,easy",
          "map=4 seats=human,easy color=red", "map=44 seats=human,easy", ""}) {
        EXPECT_FALSE(app::ParseMatchOption(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
