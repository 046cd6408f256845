#include <algorithm>
#include <string>
#include <vector>

#include "PlayWalk.h"
#include "engine/ui/Text.h"
#include "frame/GlobalPrefs.h"
#include "rules/PlayerGameResult.h"
#include "rules/PlayerInfo.h"

namespace {

// A set of three games in one run, as a player meets it: chosen among the new game's rules, each game played
// by mouse to its results, the next one started from the results' button; at the end of the set the results
// offer the set's standings and a new start but no next game, and lead back to the menu. Two seats (the
// human and an easy computer player) on the smallest map keep the three games short.
class SetOfGamesTest : public PlayWalk {
  public:
    static bool Shown(const engine::GameObject* o) { return o != nullptr && o->activeInHierarchy(); }
    static bool Shown(const engine::Component* c) { return ::Shown(c); }

    // The results pop-up, once it stands still.
    EndGamePanel* Results() {
        EndGamePanel* end = nullptr;
        RunUntil(
            [&] {
                end = engine->FindObjectOfType<EndGamePanel>();
                return end != nullptr && end->IsVisbile() && !end->proceedingShowAnimation();
            },
            20);
        return end != nullptr && end->IsVisbile() ? end : nullptr;
    }

    // Each set row as its texts read: the points of every game, then the total.
    static std::vector<std::vector<std::string>> SetRows(const EndGamePanel& end) {
        std::vector<std::vector<std::string>> rows;
        for (const auto& row : end.playersSetResultDataViewList) {
            auto* set = dynamic_cast<PlayerSetResultDataView*>(row.get());
            if (set == nullptr || !set->gameObject()->activeInHierarchy()) continue;
            std::vector<std::string> texts;
            for (const auto& points : set->gamesPointsResults) texts.push_back(points ? points->text : "?");
            texts.push_back(set->TotalPointsLabel ? set->TotalPointsLabel->text : "?");
            rows.push_back(texts);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The same as the rules hold them: the games played so far, "--" for those to come, then the sum.
    static std::vector<std::vector<std::string>> ExpectedSetRows(const GameState& game, int played) {
        std::vector<std::vector<std::string>> rows;
        for (const auto& player : game.Players()) {
            const auto results = player->ResultsFromFinishedGames();
            std::vector<std::string> texts;
            int sum = 0;
            for (int i = 0; i < game.GamesAmountInSet(); ++i) {
                const bool done = i < played && i < static_cast<int>(results.size()) && results[i] != nullptr;
                texts.push_back(done ? std::to_string(results[i]->TotalVPs) : "--");
                if (done) sum += results[i]->TotalVPs;
            }
            texts.push_back(std::to_string(sum));
            rows.push_back(texts);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

TEST_F(SetOfGamesTest, ThreeGamesByMouseToTheEndOfTheSetAndBackToTheMenu) {
    Boot();
    ASSERT_NO_FATAL_FAILURE(ChooseEnglish());
    ASSERT_NO_FATAL_FAILURE(NewGame(1, false, false, true, 2));
    GameState* game = GameState::GameStateInstance();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GamesAmountInSet(), 3);
    const int startedBefore = GlobalPrefs::AmountOfStartedGames();

    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE("game " + std::to_string(number));
        MousePlayer player(*this);
        player.level = PlayerType::AIEasy;
        player.undone = number > 1;
        ASSERT_TRUE(RunUntil([&] { return player.Controller() && player.Controller()->Started(); }, 20));
        ASSERT_EQ(player.Game(), game) << "the set keeps its game state";
        ASSERT_EQ(game->GameNumber(), number);
        ASSERT_TRUE(Play(
            player, [&] { return game->IsCurrentGameEnded(); }, 3600))
            << player.Describe();
        EXPECT_GT(player.turnsEnded, 0) << "the human's turns were played by mouse";

        EndGamePanel* end = Results();
        ASSERT_NE(end, nullptr) << "the results open at the end of each game";
        // A set shows its tabs, the game just ended chosen; the next game is offered until the last one,
        // a new start after it.
        EXPECT_TRUE(Shown(end->TabsContainer.get()));
        EXPECT_FALSE(Shown(end->WindowTitleObject.get()));
        EXPECT_EQ(end->ShownTab(), number - 1);
        EXPECT_EQ(game->IsSetOfGamesEnded(), number == 3);
        EXPECT_EQ(Shown(end->nextGameButton.get()), number < 3);
        EXPECT_EQ(Shown(end->startAgainButton.get()), number == 3);
        EXPECT_FALSE(Shown(end->NoResultYetObject.get()));

        // The set's tab, by mouse: every game's points so far, "--" for those to come, and the sum.
        ASSERT_EQ(end->tabsButtons.size(), 4u);
        ASSERT_TRUE(Click(end->tabsButtons.back()));
        Frames(2);
        EXPECT_EQ(end->ShownTab(), 3);
        EXPECT_EQ(SetRows(*end), ExpectedSetRows(*game, number));
        if (number < 3) {
            // A game still to come has no results yet.
            ASSERT_TRUE(Click(end->tabsButtons[static_cast<std::size_t>(number)]));
            Frames(2);
            EXPECT_TRUE(Shown(end->NoResultYetObject.get()));
            ASSERT_TRUE(Click(end->nextGameButton));
            ASSERT_TRUE(RunUntil(
                [&] {
                    return game->GameNumber() == number + 1 && !game->IsCurrentGameEnded() &&
                           !end->IsVisbile();
                },
                20));
            EXPECT_EQ(game->RoundNumber(), 1);
            EXPECT_EQ(game->GamePhase(), GamePhase::Bid) << "each game of the set starts with its bid";
        }
    }

    EXPECT_EQ(GlobalPrefs::AmountOfStartedGames(), startedBefore) << "the next game of a set is no new start";
    EXPECT_EQ(GlobalPrefs::AmountOfFinishedGames(), 3);
    Seconds(0.5);
    ASSERT_TRUE(Click(Named("BackToMenu")));
    ASSERT_TRUE(RunUntil([this] { return AtMenu(); }, 20));
    Seconds(0.7);
    EXPECT_FALSE(Shown(Window<MainMenu>()->continueGameButton.get())) << "the finished set is not offered";
}

}  // namespace
