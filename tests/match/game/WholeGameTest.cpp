/*
 * Plays complete matches in the real scene, with a bot clicking for the human seats, and compares
 * the final order and points with the results pop-up. It then plays the same seeded game again,
 * leaves it at the start of round 3, loads the autosave and expects the same results. NewGame
 * makes the state, Enter loads the scene on it, and Run steps frames until a condition holds. The
 * current game is shared process-wide, so a scene has to be unloaded and its state released before
 * the next game is made.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RenderSwitch.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "frame/SceneLoader.h"
#include "match/GamePlayScene.h"
#include "match/GameplayController.h"
#include "match/MatchBot.h"
#include "match/hud/EndGamePanel.h"
#include "match/hud/PlayerResultHeader.h"
#include "platform/FileStore.h"
#include "rules/Board.h"
#include "rules/ComplexGameInfo.h"
#include "rules/GameDataManager.h"
#include "rules/GameState.h"
#include "rules/GameStateLog.h"
#include "rules/PlayerInfo.h"

namespace {

struct WholeGame {
    const char* name;
    int map;
    std::vector<PlayerType> seats;
    bool tokens, mountains;
    // Seeds the engine's random generator before each new game, so that the second game starts
    // like the first.
    unsigned seed;
};

// The match scene with its HUD, the bot on its human seats, the real autosave into a scratch data folder;
// frames of 1/60 s without drawing. A reload goes through the scene again from the autosave.
class WholeGameTest : public EngineTest, public ::testing::WithParamInterface<WholeGame> {
  protected:
    WholeGameTest() {
        // The process id and the case name keep runs going on at the same time out of each other's
        // saves.
        folder = std::filesystem::temp_directory_path() /
                 ("wholegame-" + std::to_string(::getpid()) + "-" + GetParam().name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Has to come before any game is played, or the autosaves would go to another data folder.
        platform::FileStore::SetDataFolder(folder.string());
        GameState::ResetInstanceForTests();
        GameplayController::reloadedWithError = false;
        engine::RenderingEnabled() = false;
        RegisterScenes();
    }
    ~WholeGameTest() override {
        // The scene's objects use the game, so they are unloaded and given two frames to go before
        // the state is released.
        engine.scenes().LoadScene("Empty");
        Step(2, 1.0f / 60);
        holder.reset();
        GameState::ResetInstanceForTests();
        platform::FileStore::SetDataFolder("");
        std::filesystem::remove_all(folder);
        engine::RenderingEnabled() = true;
    }

    // A fresh match scene on the given game (made current before), with the bot and the recorders.
    void Enter(std::shared_ptr<GameState> state) {
        // The fixture keeps the state alive while the scene runs; the checks reach it through the
        // shared instance instead.
        holder = std::move(state);
        engine.scenes().LoadScene("GamePlay");
        Step(1, 1.0f / 60);
    }
    void RegisterScenes() {
        engine.scenes().Register("Empty", [](engine::Scene&) {});
        // Runs at each load of the scene, so controller and bot point to the new objects
        // afterwards. Reload and menu requests are only counted and not carried out.
        engine.scenes().Register("GamePlay", [this](engine::Scene&) {
            controller = GamePlayScene::Build();
            controller->reloadRoad = [this](bool withError) { reloads.push_back(withError); };
            controller->menuRoad = [this](WindowToLoad) { ++menus; };
            controller->autosave = [this] {
                ++autosaves;
                GameDataManager::MakeAutoSave(false);
            };
            bot = engine::GameObject::Create("Match Bot")->AddComponent<MatchBot>();
            bot->controller = engine::Ref<GameplayController>(controller);
            bot->framesPerInput = 2;
        });
    }
    std::shared_ptr<GameState> NewGame() {
        const WholeGame& c = GetParam();
        // Seeded before the board and the state are made, so that both come out the same on each
        // call.
        engine::Random::Seed(c.seed);
        std::shared_ptr<Board> board = Board::CreateBoard({c.map});
        NewGameData::PlayersList seats;
        for (std::size_t i = 0; i < c.seats.size(); ++i)
            seats.emplace_back("Player" + std::to_string(i + 1),
                               PlayerInfo::GetPlayerColorFromIndex(static_cast<int>(i)), c.seats[i]);
        return std::make_shared<GameState>(&seats, board, c.tokens, 1, c.mountains, false);
    }
    // Frames until the condition or the frame limit; false at the limit.
    template <typename Condition>
    bool Run(Condition condition, int maxFrames) {
        // The condition is tested before each step, so one that already holds costs no frame.
        for (int f = 0; f < maxFrames; ++f) {
            if (condition()) return true;
            Step(1, 1.0f / 60);
            // Undrawn frames pass much faster than real time and could use up the limit while a
            // turn is being computed. The pause gives the computation at least 200 µs per frame,
            // about 80 s over 400000 frames.
            if (controller != nullptr && controller->aiHelper != nullptr &&
                controller->aiHelper->IsComputing())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The last step may have met the condition, so it is tested once more.
        return condition();
    }
    GameState* Game() const { return GameState::GameStateInstance(); }
    bool Ended() const { return Game() != nullptr && Game()->IsSetOfGamesEnded(); }
    // The final order and points, as the results show them.
    std::vector<std::string> Results() const {
        std::vector<std::string> rows;
        std::optional<std::vector<std::shared_ptr<PlayerGameResult>>> results;
        const auto order = Game()->GetPlayersInWinOrder(Game()->GameNumber() - 1, results);
        // An empty list makes the caller's size check fail instead of reading a missing order.
        if (!order) return rows;
        for (const PlayerInfo* p : *order)
            rows.push_back(p->Name() + " " + std::to_string(Game()->GetPlayersVictoryPoints(p->ID())));
        return rows;
    }
    // The rows of the results pop-up, top to bottom, as it shows them: "name points".
    std::vector<std::string> ShownResults() const {
        std::vector<std::pair<float, std::string>> rows;
        const EndGamePanel* panel = engine.FindObjectOfType<EndGamePanel>();
        if (panel == nullptr || !panel->IsVisbile()) return {};
        // Row positions are valid only after a layout pass. Updating changes the interface, while
        // this method is const, hence the cast.
        const_cast<engine::Engine&>(engine).ui().UpdateLayout();
        for (const auto& row : panel->playersGameResultDataViewList) {
            // Skips rows that are hidden or not fully built, so that the list may hold more rows
            // than there are players.
            if (!row || !row->gameObject()->activeInHierarchy() || !row->playerResultHeader ||
                !row->playerResultHeader->nameLabel || !row->TotalPointsLabel)
                continue;
            engine::Vector2 corners[4];
            row->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(corners);
            // The height is negated so that an ascending sort puts the top row first: rows at 300
            // and 200 become -300 and -200.
            rows.emplace_back(-corners[1].y,
                              row->playerResultHeader->nameLabel->text + " " + row->TotalPointsLabel->text);
        }
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> shown;
        for (const auto& r : rows) shown.push_back(r.second);
        return shown;
    }
    int TurnsInJournal() const {
        return static_cast<int>(
            std::count_if(Game()->gameStateLog.begin(), Game()->gameStateLog.end(),
                          [](const auto& e) { return e->LogType == GameStateLogType::PlayerTurn; }));
    }

    std::filesystem::path folder;
    std::shared_ptr<GameState> holder;
    // Owned by the scene. The test clears it before unloading, because Run looks at it after every
    // step.
    GameplayController* controller = nullptr;
    MatchBot* bot = nullptr;
    std::vector<bool> reloads;
    int menus = 0;
    int autosaves = 0;
};

// At 60 frames a second this is about 6667 s of game time, a limit against a match that hangs.
constexpr int kFrames = 400000;

TEST_P(WholeGameTest, PlaysToTheResultsAndResumesFromTheAutosaveToTheSameResults) {
    const WholeGame& c = GetParam();
    engine::LogCapture capture;
    Enter(NewGame());
    ASSERT_TRUE(Run([this] { return Ended(); }, kFrames)) << "round " << Game()->RoundNumber();
    const int players = static_cast<int>(c.seats.size());
    const int humans = static_cast<int>(std::count(c.seats.begin(), c.seats.end(), PlayerType::Human));
    // With three seats each round adds three turns to the journal.
    EXPECT_EQ(TurnsInJournal(), Game()->RoundsAmount() * players) << "every turn played";
    EXPECT_TRUE(reloads.empty());
    EXPECT_EQ(menus, 0);
    // The start's bid, one per human bid, the first player, and the end of every turn.
    EXPECT_EQ(autosaves, 1 + humans + 1 + TurnsInJournal());
    for (const auto& error : capture.Errors())
        EXPECT_EQ(error.find("Wystąpił bład"), std::string::npos) << error;
    EXPECT_EQ(bot->TurnsPlayed(), Game()->RoundsAmount() * humans);
    const std::vector<std::string> results = Results();
    ASSERT_EQ(results.size(), c.seats.size());
    // The results pop-up lists the players in win order, once its panel is in.
    ASSERT_TRUE(Run([this] { return !ShownResults().empty(); }, 600));
    EXPECT_EQ(ShownResults(), results);
    EXPECT_GT(bot->Clicks(), bot->TurnsPlayed() * 3) << "the bot plays by clicks";

    // The same game again, left after round 2 and resumed from the autosave file.
    controller = nullptr;
    // Same order as in the destructor: unload the scene, let two frames pass, then release the
    // state, so nothing in the scene outlives its game.
    engine.scenes().LoadScene("Empty");
    Step(2, 1.0f / 60);
    holder.reset();
    GameState::ResetInstanceForTests();
    Enter(NewGame());
    // Round 3 begins when two full rounds are played, so the save holds a game well under way.
    ASSERT_TRUE(Run([this] { return Game()->GamePhase() == GamePhase::Action && Game()->RoundNumber() == 3; },
                    kFrames));
    // Waits for a moment between turns. With a card selected or a playback running, the live game
    // would be ahead of the last save.
    ASSERT_TRUE(Run([this] { return !controller->IsPlayingBack() && Game()->selectedActionCard == nullptr; },
                    kFrames));
    const int turnsBefore = TurnsInJournal();
    controller = nullptr;
    engine.scenes().LoadScene("Empty");
    Step(2, 1.0f / 60);
    holder.reset();
    GameState::ResetInstanceForTests();
    const auto saved = GameDataManager::GetAutosaveGameData(false, false);
    ASSERT_TRUE(saved);
    std::shared_ptr<GameState> resumed = ComplexGameInfo::SetupGameFromGameInfo(&*saved);
    ASSERT_NE(resumed, nullptr);
    // Loading has already made the resumed game the current one. An equal count shows that the
    // save holds the journal up to the point of leaving.
    EXPECT_EQ(TurnsInJournal(), turnsBefore);
    Enter(resumed);
    ASSERT_TRUE(Run([this] { return Ended(); }, kFrames));
    // The generator is not seeded again on resuming, yet the remaining rounds have to end with the
    // order and points of the uninterrupted match.
    EXPECT_EQ(Results(), results);
    EXPECT_TRUE(reloads.empty());
}

// Each name also becomes part of the scratch folder's name, so it has to be valid in a path as
// well as in a test name.
INSTANTIATE_TEST_SUITE_P(
    Matches, WholeGameTest,
    ::testing::Values(WholeGame{"OneHumanMap4Tokens",
                                4,
                                {PlayerType::Human, PlayerType::AIHard, PlayerType::AIMedium},
                                true,
                                false,
                                41},
                      WholeGame{"TwoHumansMap5Mountains",
                                5,
                                {PlayerType::Human, PlayerType::Human, PlayerType::AIMedium},
                                true,
                                true,
                                52}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
