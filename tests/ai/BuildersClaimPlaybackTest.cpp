#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "rules/FullRegionID.h"
#include "tests/ai/GameFixture.h"
#include "tools/support/SyntheticMaps.h"

namespace {

// A computer player counts on the token goods of the regions its evaluation gives it (a city there weighs
// more than in the rules' count of power), so it may claim the Builders card while the rules, which look at
// the goods really held once the card's actions are done, made no offer. The claim is refused with the
// rules' line and the turn still ends normally, with everything before the claim applied.
class BuildersClaimPlaybackTest : public GameFixture {
  protected:
    static bool Claims(const ComplexPlayerTurnInfo& turn) {
        return std::any_of(turn.DoneMoves.begin(), turn.DoneMoves.end(), [](const auto& m) {
            return m && m->ActionInfo && m->ActionInfo->ActionType == ActionType::DecideIfClaimBuilders &&
                   m->ActionData && m->ActionData->Decision;
        });
    }
};

TEST_F(BuildersClaimPlaybackTest, AClaimOnAGoodOfATiedTokenRegionIsRefusedAndTheTurnEnds) {
    // Seed 13, map 2: in round 5 player 0 (test level) takes a card that builds one city, in a Carrot token
    // region where he has 1 army and player 1 has 2. With the city it is 2 against 2 for the rules, so the
    // region has no owner and the Carrot stays out of his goods; his evaluation gives him the region.
    NewGame(Board::CreateBoard({2}), {PlayerType::AITest, PlayerType::AIEasy}, true, true, 1, 13);
    HeadlessMatch match;
    match.computeInline = true;
    PlayBid(match);

    bool found = false;
    for (int guard = 0; guard < 100 && !found && !game->IsCurrentGameEnded(); ++guard) {
        const int id = game->CurrentPlayer()->ID();
        const auto turn = AIHelper::ComputeTurnNow(*game, id);
        ASSERT_TRUE(turn);
        const int citiesBefore = game->CurrentPlayer()->AvailableCities();
        engine::LogCapture capture;
        ASSERT_TRUE(match.proceedAIOrNotLocalPlayerTurn(id, *turn)) << Describe(*turn);
        ASSERT_TRUE(match.Refusals().empty()) << match.Refusals().front();
        if (match.RefusedBuildersClaims().empty()) continue;
        found = true;

        EXPECT_EQ(id, 0);
        EXPECT_EQ(game->RoundNumber(), 5);
        EXPECT_TRUE(turn->BuildersUsed);
        EXPECT_TRUE(Claims(*turn));
        EXPECT_EQ(match.RefusedBuildersClaims(), std::vector<std::string>{"0: 1"});
        // The rules' own line and nothing else: no playback failure, no refused extra city.
        EXPECT_EQ(
            capture.Errors(),
            std::vector<std::string>{"Błąd Fazy Akcji: W tym momencie nie jest oczekiwana żanda akcja ze "
                                     "strony aktualnego gracza. ID Gracza: 0 Akcja: DecideIfClaimBuilders"});
        const PlayerInfo& player = *game->Players()[0];
        // The card's city stands, the claim's city was not built, the card is still there.
        EXPECT_EQ(player.AvailableCities(), citiesBefore - 1);
        Region* region = board->GetRegion(FullRegionID{0, 1, 0});
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->GoodToken(), GoodType::Carrot);
        EXPECT_EQ(region->GetNumberOfCitiesOfPlayerInRegion(0), 1);
        EXPECT_EQ(region->GetNumberOfTroopsOfPlayerInRegion(0), 1);
        EXPECT_EQ(region->GetNumberOfTroopsOfPlayerInRegion(1), 2);
        EXPECT_EQ(region->RegionOwnerId(), -1);
        EXPECT_EQ(player.GetAmountOfGood(GoodType::Carrot, false), 1);
        EXPECT_FALSE(game->BuilderCardUsed());
        // The turn ended normally: the other player is on turn.
        EXPECT_EQ(game->CurrentPlayer()->ID(), 1);
    }
    ASSERT_TRUE(found);

    // The rest of the game plays on without a refused step; the card is claimed later with the goods held.
    EXPECT_TRUE(match.RunToEnd(5000));
    EXPECT_TRUE(match.Refusals().empty());
    EXPECT_EQ(match.RefusedBuildersClaims().size(), 1u);
    EXPECT_TRUE(game->BuilderCardUsed());
}

TEST_F(BuildersClaimPlaybackTest, SeededGamesWithRefusedClaimsPlayToTheEnd) {
    struct Case {
        int map;
        std::vector<PlayerType> types;
        std::uint32_t seed;
    };
    const std::vector<Case> cases{
        {5, {PlayerType::AIMedium, PlayerType::AIHard, PlayerType::AITest}, 0},
        {1, {PlayerType::AITest, PlayerType::AIEasy}, 38},  // claims refused in four turns
        {0,
         {PlayerType::AIHard, PlayerType::AITest, PlayerType::AIEasy, PlayerType::AIMedium,
          PlayerType::AIHard},
         14},
    };
    for (const Case& c : cases) {
        const std::string name = "map " + std::to_string(c.map) + " seed " + std::to_string(c.seed);
        std::shared_ptr<Board> b =
            c.map == 0 ? SyntheticMaps::CreateBoard({1, 2}) : Board::CreateBoard({c.map});
        ASSERT_TRUE(b);
        NewGame(std::move(b), c.types, true, true, 1, c.seed);
        HeadlessMatch match;
        match.computeInline = true;
        EXPECT_TRUE(match.RunToEnd(5000)) << name;
        EXPECT_TRUE(game->IsSetOfGamesEnded()) << name;
        EXPECT_FALSE(match.RefusedBuildersClaims().empty()) << name;
        for (const std::string& refusal : match.Refusals()) ADD_FAILURE() << name << ": refused " << refusal;
        EXPECT_EQ(match.TurnsPlayed(),
                  static_cast<int>(c.types.size()) *
                      GameState::GetRoundsAmountForPlayersNumber(static_cast<int>(c.types.size())))
            << name;
        game.reset();
        GameState::ResetInstanceForTests();
    }
}

TEST_F(BuildersClaimPlaybackTest, AClaimBeforeTheCardsActionsAreDoneIsStillAPlaybackFailure) {
    NewGame(Board::CreateBoard({2}), {PlayerType::AITest, PlayerType::AIEasy}, true, true, 1, 13);
    HeadlessMatch match;
    match.computeInline = true;
    PlayBid(match);
    const int id = game->CurrentPlayer()->ID();
    auto turn = AIHelper::ComputeTurnNow(*game, id);
    ASSERT_TRUE(turn);
    turn->DoneMoves.insert(turn->DoneMoves.begin(), MoveInfo::GetDecideIfClaimBuildersCardMoveInfo(id, true));
    EXPECT_FALSE(match.proceedAIOrNotLocalPlayerTurn(id, *turn));
    EXPECT_EQ(match.Refusals().size(), 1u);
    EXPECT_TRUE(match.RefusedBuildersClaims().empty());
}

}  // namespace
