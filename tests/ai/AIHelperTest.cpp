/*
 * Checks that the helper answers a request for a computer player's turn with the same turn as an
 * inline computation, and that it drops outdated results. The tests set up a live game through the
 * fixture, request a turn and poll Update until the ready event has come. Where a turn is
 * expected, PlayBid runs first, so that the game is past its bid.
 */
#include <chrono>
#include <thread>

#include "engine/Log.h"
#include "rules/MoveInfo.h"
#include "tests/ai/GameFixture.h"
#include "tools/support/SyntheticMaps.h"

namespace {

class AIHelperTest : public GameFixture {
  protected:
    // Polls the helper like frames do until the event came or the time is up.
    static void Pump(AIHelper& helper, int& events) {
        // Stops only when the helper is idle and an event has come, because a dropped computation
        // ends without one. 20000 sleeps of at least 100 microseconds give it two seconds or more,
        // after which a missing event fails the test instead of hanging it.
        for (int frame = 0; frame < 20000 && (helper.IsComputing() || events == 0); ++frame) {
            helper.Update();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
};

TEST_F(AIHelperTest, HumanSeatsGetNoAnswer) {
    NewGame(Board::CreateBoard({2}), {PlayerType::Human, PlayerType::AIHard, PlayerType::AIMedium});
    AIHelper helper;
    EXPECT_EQ(helper.GetBidValue(0), 0);
    EXPECT_EQ(helper.GetPreferredStartPlayer(0), 0);
    EXPECT_FALSE(helper.RequestComplexPlayerTurnInfoForPlayer(0));
    EXPECT_FALSE(helper.IsComputing());
    // The seats here are 0 to 2, so 7 checks an id that is out of range.
    EXPECT_FALSE(helper.RequestComplexPlayerTurnInfoForPlayer(7));
}

TEST_F(AIHelperTest, SameStateSameBidStartAndTurnInlineAndOnTheWorker) {
    NewGame(Board::CreateBoard({4}),
            {PlayerType::AIHard, PlayerType::AIEasy, PlayerType::AIMedium, PlayerType::AIHard}, true, true);
    AIHelper helper;
    for (int id = 0; id < 4; ++id) {
        // Asking twice shows that neither answer depends on a random draw or on the call before.
        EXPECT_EQ(helper.GetBidValue(id), helper.GetBidValue(id));
        EXPECT_EQ(helper.GetPreferredStartPlayer(id), helper.GetPreferredStartPlayer(id));
    }
    HeadlessMatch match;
    PlayBid(match);
    // Six turns among four seats mean that at least one seat is checked twice, unless the game
    // ends sooner.
    for (int turn = 0; turn < 6 && !game->IsCurrentGameEnded(); ++turn) {
        const int current = game->CurrentPlayer()->ID();
        // The live game moves on only at the end of the loop, so both inline turns and the
        // worker's turn answer the same position.
        const auto inline1 = AIHelper::ComputeTurnNow(*game, current);
        const auto inline2 = AIHelper::ComputeTurnNow(*game, current);
        ASSERT_TRUE(inline1 && inline2);
        int events = 0;
        std::shared_ptr<ComplexPlayerTurnInfo> worker;
        helper.OnAIPlayerTurnCalculationReady.Subscribe([&](AIHelper* sender, int id, auto t) {
            EXPECT_EQ(sender, &helper);
            EXPECT_EQ(id, current);
            worker = t;
            ++events;
        });
        ASSERT_TRUE(helper.RequestComplexPlayerTurnInfoForPlayer(current));
        EXPECT_FALSE(helper.RequestComplexPlayerTurnInfoForPlayer(current));  // one computation at a time
        Pump(helper, events);
        // The handler holds references to this pass's locals, so it must be gone before the next
        // pass subscribes its own.
        helper.OnAIPlayerTurnCalculationReady.Clear();
        ASSERT_EQ(events, 1);
        ASSERT_TRUE(worker);
        EXPECT_EQ(Describe(*inline1), Describe(*inline2));
        EXPECT_EQ(Describe(*inline1), Describe(*worker));
        // The delivered turn names regions of the live board only.
        for (const auto& m : worker->DoneMoves) {
            // Skip and pass moves carry no ActionData, and an invalid id names no region to
            // compare.
            if (!m->ActionData || m->ActionData->fullTargetRegionID == FullRegionID::InvalidID()) continue;
            EXPECT_EQ(m->ActionData->TargetRegion(), board->GetRegion(m->ActionData->fullTargetRegionID));
        }
        ASSERT_TRUE(match.proceedAIOrNotLocalPlayerTurn(current, *worker));
    }
}

TEST_F(AIHelperTest, AResultForAnEarlierStateIsDroppedAndTheNewRequestFollows) {
    NewGame(Board::CreateBoard({1}), {PlayerType::AIHard, PlayerType::AIHard, PlayerType::AIHard});
    HeadlessMatch match;
    PlayBid(match);
    AIHelper helper;
    int events = 0;
    helper.OnAIPlayerTurnCalculationReady.Subscribe([&](AIHelper*, int, auto t) {
        EXPECT_TRUE(t);
        ++events;
    });
    const int current = game->CurrentPlayer()->ID();
    // Capturing starts before the first request, so the line about the dropped result cannot be
    // missed.
    engine::LogCapture log;
    ASSERT_TRUE(helper.RequestComplexPlayerTurnInfoForPlayer(current));
    helper.Invalidate();  // the game was restarted meanwhile
    // Without Invalidate this second request would be refused, as only one computation is accepted
    // at a time. Of the two requests only this one raises the event.
    EXPECT_TRUE(helper.RequestComplexPlayerTurnInfoForPlayer(current));
    Pump(helper, events);
    EXPECT_EQ(events, 1);
    const auto infos = log.Infos();
    EXPECT_NE(std::find(infos.begin(), infos.end(), "AI: a turn computed for an earlier state was dropped."),
              infos.end());
}

TEST_F(AIHelperTest, RemappingKeepsPassAndSkipMoves) {
    NewGame(Board::CreateBoard({1}), {PlayerType::AIHard, PlayerType::AIHard});
    ComplexPlayerTurnInfo turn(0, 0, false);
    turn.DoneMoves.push_back(MoveInfo::GetSkipActionMoveInfo(0));
    turn.DoneMoves.push_back(std::make_shared<MoveInfo>(
        0, std::make_shared<ActionInfo>(ActionType::PlaceNewArmies, 1),
        std::make_shared<ActionData>(FullRegionID(0, 0, 1), FullRegionID(0, 0, 1), 0, false)));
    turn.DoneMoves.push_back(MoveInfo::GetPassMoveInfo(0));
    // The placing move must end up with the live board's region under an unchanged id, while the
    // moves on either side of it have null ActionData and must be passed over.
    AIHelper::ResolveRegions(turn, *board);
    EXPECT_EQ(turn.DoneMoves[0]->ActionData, nullptr);
    EXPECT_EQ(turn.DoneMoves[1]->ActionData->TargetRegion(), board->GetRegion(FullRegionID(0, 0, 1)));
    EXPECT_EQ(turn.DoneMoves[1]->ActionData->fullTargetRegionID, FullRegionID(0, 0, 1));
    EXPECT_EQ(turn.DoneMoves[2]->ActionInfo->ActionType, ActionType::NoAction);
    EXPECT_EQ(turn.DoneMoves[2]->ActionData, nullptr);
}

}  // namespace
