/*
 * Builds the match scene through GamePlayScene::Build with rendering switched off and checks the
 * result after a short run. The fixture creates the game first, then registers and loads the
 * scene, whose builder stores the controller the tests use. The test parameter is passed to
 * GameState and decides whether the expansion tray should be active. The tests look up panels in
 * the engine and compare the camera's free area with their sizes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/RenderSwitch.h"
#include "engine/ui/RectTransform.h"
#include "match/GamePlayScene.h"
#include "match/GameplayController.h"
#include "match/hud/ActionPanels.h"
#include "match/hud/CardsPanel.h"
#include "match/hud/ExpansionCardsPanel.h"
#include "match/hud/PlayersPanel.h"
#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/NewGameData.h"
#include "rules/PlayerInfo.h"

namespace {

// The match scene as the game builds it, on a game of three seats, without drawing.
class GamePlaySceneTest : public EngineTest, public ::testing::WithParamInterface<bool> {
  protected:
    GamePlaySceneTest() {
        GameState::ResetInstanceForTests();
        engine::RenderingEnabled() = false;
        engine::Random::Seed(9);
        NewGameData::PlayersList seats;
        const PlayerType types[] = {PlayerType::Human, PlayerType::AIMedium, PlayerType::AIEasy};
        for (int i = 0; i < 3; ++i)
            seats.emplace_back("Player" + std::to_string(i + 1), PlayerInfo::GetPlayerColorFromIndex(i),
                               types[i]);
        game = std::make_shared<GameState>(&seats, Board::CreateBoard({4}), true, 1, GetParam(), false);
        // Build() runs inside this callback, so the controller is null until the scene has loaded.
        // The 90 steps below simulate 1.5 seconds, by which time the controller must have started.
        engine.scenes().Register("GamePlay", [this](engine::Scene&) { controller = GamePlayScene::Build(); });
        engine.scenes().LoadScene("GamePlay");
        Step(90, 1.0f / 60);
    }
    // An empty scene replaces the match while the game still exists, and only then are the game
    // and the global instance dropped. Rendering is a global switch, so it is turned on again for
    // later tests.
    ~GamePlaySceneTest() override {
        engine.scenes().Register("Empty", [](engine::Scene&) {});
        engine.scenes().LoadScene("Empty");
        Step(2, 1.0f / 60);
        game.reset();
        GameState::ResetInstanceForTests();
        engine::RenderingEnabled() = true;
    }

    std::shared_ptr<GameState> game;
    GameplayController* controller = nullptr;
};

TEST_P(GamePlaySceneTest, OneCardRowWhoseExpansionTrayShowsOnlyWithTheMountainsRules) {
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->Started());
    EXPECT_EQ(engine.FindObjectsOfType<CardsPanel>(true).size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<ExpectedActionsPanel>(true).size(), 1u);
    EXPECT_EQ(engine.FindObjectsOfType<ChoosePlayerPanel>(true).size(), 1u);
    // Without the mountains rules the tray is expected to exist but be inactive, so the search has
    // to return inactive objects too.
    const auto trays = engine.FindObjectsOfType<SmallExpansionCardsPanel>(true);
    ASSERT_EQ(trays.size(), 1u);
    EXPECT_EQ(trays[0]->gameObject()->activeInHierarchy(), GetParam());
}

TEST_P(GamePlaySceneTest, TheCameraKeepsTheBoardInThePartTheEdgePanelsLeaveFree) {
    ASSERT_NE(controller, nullptr);
    const engine::Rect free = controller->VisibleScreenSpace();
    // The players column at the right, the banner and the expected actions at the top, the card row at the
    // bottom; the left edge holds only the bid panel and passing notices.
    const auto* players = engine.FindObjectOfType<PlayersPanel>()->GetComponent<engine::ui::RectTransform>();
    const auto* row = engine.FindObjectOfType<SmallCardsPanel>()->GetComponent<engine::ui::RectTransform>();
    const auto* canvas = players->parentRect();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FLOAT_EQ(free.x, 0.0f);
    // The free area is given as fractions of the screen, so panel sizes are divided by the canvas
    // size. A column 480 wide on a canvas of 1920 would leave xMax at 0.75.
    EXPECT_NEAR(free.xMax(), 1 - players->rect().width / canvas->rect().width, 1e-4);
    EXPECT_NEAR(free.y, row->rect().height / canvas->rect().height, 1e-4);
    EXPECT_LT(free.yMax(), 1.0f);
    EXPECT_GT(free.yMax(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Rules, GamePlaySceneTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mountains" : "Plain"; });

}  // namespace
