#include "PlayWalk.h"
#include "frame/GlobalPrefs.h"

namespace {

// A new player's first evening: the language window, a new game on the largest map with good tokens and the
// mountain rules against one computer player of each level, played by mouse; the window closed in the
// middle of a turn; the game started again and continued from its autosave to the results; back to the menu.
using PlayThroughTest = PlayWalk;

TEST_F(PlayThroughTest, AWholeGameByMouseWithAQuitAndAContinue) {
    Boot();
    ASSERT_NO_FATAL_FAILURE(ChooseEnglish());
    ASSERT_NO_FATAL_FAILURE(NewGame(4, true, true, false));
    MousePlayer player(*this);
    GameState* game = player.Game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Players().size(), 4u);

    // Into round 2, to a turn of the human's with its card chosen: then the window is closed.
    ASSERT_TRUE(Play(
        player,
        [&] {
            GameState* g = player.Game();
            return g && g->RoundNumber() >= 2 && player.HumanToAct() && g->selectedActionCard != nullptr;
        },
        1200))
        << player.Describe();
    EXPECT_TRUE(player.undone) << "one undo in the first turn";
    const int round = player.Game()->RoundNumber();
    const int current = player.Game()->CurrentPlayer()->ID();
    engine->input().QueueQuit();
    Frames(3);
    ASSERT_TRUE(engine->quitting());
    Shutdown();

    // Started again: the menu offers to continue, and the game stands at the start of that turn.
    Boot();
    ASSERT_TRUE(RunUntil([this] { return AtMenu(); }, 20));
    Seconds(0.7);
    EXPECT_FALSE(Shown(Window<LanguageSelectionWindow>())) << "the language is remembered";
    MainMenu* main = Window<MainMenu>();
    ASSERT_TRUE(Click(main->continueGameButton)) << "Continue is offered";
    ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }, 20));
    MousePlayer again(*this);
    again.undone = true;
    ASSERT_TRUE(RunUntil([&] { return again.Controller() && again.Controller()->Started(); }, 20));
    game = again.Game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->RoundNumber(), round);
    ASSERT_NE(game->CurrentPlayer(), nullptr);
    EXPECT_EQ(game->CurrentPlayer()->ID(), current);
    EXPECT_EQ(game->selectedActionCard, nullptr) << "the turn starts again from its beginning";

    // To the results, then back to the menu.
    ASSERT_TRUE(Play(
        again, [&] { return again.Game() && again.Game()->IsSetOfGamesEnded(); }, 3600));
    EXPECT_TRUE(player.tutorialSeen || again.tutorialSeen) << "a tutorial message was shown and read";
    EXPECT_TRUE(player.hintSeen || again.hintSeen) << "a hint was shown";
    EXPECT_GT(player.regionClicks + again.regionClicks, 0);
    EXPECT_GT(player.turnsEnded + again.turnsEnded, 2);
    // The achievements saw the human's turns and the end of the game.
    EXPECT_EQ(GlobalPrefs::AmountOfFinishedGames(), 1);
    EXPECT_GT(GlobalPrefs::AmountOfTotalVPs(), 0);
    ASSERT_TRUE(RunUntil([&] {
        auto* end = engine->FindObjectOfType<EndGamePanel>();
        return end != nullptr && end->IsVisbile() && !end->proceedingShowAnimation();
    }));
    Seconds(0.5);
    ASSERT_TRUE(Click(Named("BackToMenu")));
    ASSERT_TRUE(RunUntil([this] { return AtMenu(); }, 20));
    // The finished game is no longer offered.
    Seconds(0.7);
    EXPECT_FALSE(Shown(Window<MainMenu>()->continueGameButton.get()));
}

}  // namespace
