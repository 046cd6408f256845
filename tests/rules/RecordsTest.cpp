#include <gtest/gtest.h>

#include "rules/ComplexPlayerTurnInfo.h"

namespace {

using A = ActionType;

TEST(ActionInfo, EqualityAndListQueries) {
    ActionInfo move(A::MoveArmies, 3);
    ActionInfo shipped(A::MoveArmies, 3);
    // The constructor sets the origin to the same kind as the action. Changing the origin alone is
    // enough to make two records unequal, although kind and amount still match.
    shipped.OriginActionType = A::MoveArmiesOverWater;
    EXPECT_TRUE(move.Equals(&move));
    EXPECT_TRUE(move.Equals(std::make_shared<ActionInfo>(move).get()));
    EXPECT_FALSE(move.Equals(nullptr));
    EXPECT_FALSE(move.Equals(&shipped));
    EXPECT_EQ(ActionInfo().ActionType, A::NoAction);
    EXPECT_EQ(move.OriginActionType, A::MoveArmies);

    const std::vector<std::shared_ptr<ActionInfo>> list{
        std::make_shared<ActionInfo>(A::PlaceNewArmies, 1), std::make_shared<ActionInfo>(A::SkipAction, 0),
        std::make_shared<ActionInfo>(A::DecideIfClaimBuilders, 1),
        std::make_shared<ActionInfo>(A::DestroyArmies, 1)};
    // Two of the four entries count as card actions. DestroyArmies is one and SkipAction is not,
    // as the direct checks below show.
    EXPECT_EQ(ActionInfo::GetAmountOfCardActionTypesOnActionInfoList(list), 2);
    EXPECT_EQ(ActionInfo::GetAmountOfCardActionTypesOnActionInfoList({}), 0);
    EXPECT_TRUE(ActionInfo::IncludesActionType(A::SkipAction, list));
    EXPECT_FALSE(ActionInfo::IncludesActionType(A::MoveArmies, list));
    // Only the current kind is looked at, not the origin.
    EXPECT_FALSE(
        ActionInfo::IncludesActionType(A::MoveArmiesOverWater, {std::make_shared<ActionInfo>(shipped)}));
    EXPECT_TRUE(ActionInfo::IsActionTypeCardActionType(A::DestroyArmies));
    EXPECT_FALSE(ActionInfo::IsActionTypeCardActionType(A::SkipAction));
    EXPECT_EQ(ActionTypeName(A::MoveArmiesOverWater), "MoveArmiesOverWater");
}

TEST(MoveInfo, FactoriesMakeNewRecords) {
    // Expected contents of one factory's move. Where hasData is false the move must carry a null
    // ActionData, and targetId and decision are not looked at; -1 means no target.
    struct Case {
        std::shared_ptr<MoveInfo> move;
        ActionType type;
        int amount;
        bool hasData;
        int targetId;
        bool decision;
    };
    const Case cases[] = {
        {MoveInfo::GetPassMoveInfo(2), A::NoAction, 0, false, -1, false},
        {MoveInfo::GetSkipActionMoveInfo(2), A::SkipAction, 0, false, -1, false},
        {MoveInfo::GetAddShipToRegularMovementCardMoveInfo(2), A::AddShipToActions, 1, false, -1, false},
        {MoveInfo::GetAddSettlersMoveInfo(2, 4), A::AddSettlersToActions, 1, true, 4, false},
        {MoveInfo::GetDecideIfClaimBuildersCardMoveInfo(2, true), A::DecideIfClaimBuilders, 1, true, -1,
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.move->PlayerID, 2);
        EXPECT_EQ(c.move->ActionInfo->ActionType, c.type);
        EXPECT_EQ(c.move->ActionInfo->OriginActionType, c.type);
        EXPECT_EQ(c.move->ActionInfo->Amount, c.amount);
        // ASSERT stops the test here on a mismatch, because the checks below would otherwise go
        // through a null ActionData.
        ASSERT_EQ(c.move->ActionData != nullptr, c.hasData);
        if (c.hasData) {
            EXPECT_EQ(c.move->ActionData->TargetId, c.targetId);
            EXPECT_EQ(c.move->ActionData->Decision, c.decision);
            EXPECT_EQ(c.move->ActionData->fullTargetRegionID, FullRegionID::InvalidID());
            EXPECT_EQ(c.move->ActionData->fullSourceRegionID, FullRegionID::InvalidID());
        }
    }
    // Comparing shared pointers compares addresses, so two calls must give separate objects. With
    // one shared record, a write into one pass move would show up in another.
    EXPECT_NE(MoveInfo::GetPassMoveInfo(1)->ActionInfo, MoveInfo::GetPassMoveInfo(1)->ActionInfo);
}

// A memberwise copy would share ActionInfo and ActionData with the original. Writing through the
// copy and reading the original back proves that both were cloned.
TEST(MoveInfo, CopyIsDeep) {
    MoveInfo original(3, std::make_shared<ActionInfo>(A::MoveArmies, 2),
                      std::make_shared<ActionData>(FullRegionID(0, 1, 2), FullRegionID(0, 1, 3), 3, false));
    MoveInfo copy(original);
    copy.ActionInfo->Amount = 9;
    copy.ActionData->Decision = true;
    copy.ActionData->fullTargetRegionID = FullRegionID::InvalidID();
    EXPECT_EQ(original.ActionInfo->Amount, 2);
    EXPECT_FALSE(original.ActionData->Decision);
    EXPECT_EQ(original.ActionData->fullTargetRegionID, FullRegionID(0, 1, 2));
    EXPECT_EQ(copy.ActionData->fullSourceRegionID, FullRegionID(0, 1, 3));

    // A pass move has no ActionData, so the copy must carry the null over instead of cloning
    // through it.
    MoveInfo pass(*MoveInfo::GetPassMoveInfo(1));
    EXPECT_EQ(pass.ActionData, nullptr);
    MoveInfo assigned;
    // Assignment is separate code from the copy constructor and needs the same cloning.
    assigned = original;
    EXPECT_NE(assigned.ActionInfo, original.ActionInfo);
    EXPECT_EQ(assigned.ActionInfo->Amount, 2);
}

// One move with data and one without, so that copying a turn meets both a set and a null
// ActionData.
std::vector<std::shared_ptr<MoveInfo>> SomeMoves() {
    return {std::make_shared<MoveInfo>(1, std::make_shared<ActionInfo>(A::PlaceNewArmies, 3),
                                       std::make_shared<ActionData>(FullRegionID(0, 0, 1))),
            MoveInfo::GetPassMoveInfo(1)};
}

TEST(ComplexPlayerTurnInfo, EndOfTurnRecordSharesMovesAndCopyDoesNot) {
    const auto moves = SomeMoves();
    ComplexPlayerTurnInfo turn(1, 4, 0, true, false, 2, moves);
    EXPECT_EQ(turn.SettlersTargetPlayerId, 2);
    EXPECT_FALSE(turn.BuildersUsed);
    EXPECT_TRUE(turn.ActionInfo.empty());
    ASSERT_EQ(turn.DoneMoves.size(), 2u);
    // Equal pointers here mean the turn holds the caller's own move, not a clone.
    EXPECT_EQ(turn.DoneMoves[0], moves[0]);
    // The rules write into a kept move; the turn record sees it.
    moves[0]->ActionData->Decision = true;
    EXPECT_TRUE(turn.DoneMoves[0]->ActionData->Decision);

    turn.ActionInfo.push_back(std::make_shared<ActionInfo>(A::BuildCity, 1));
    ComplexPlayerTurnInfo copy(turn);
    EXPECT_EQ(copy.PlayerId, 1);
    EXPECT_EQ(copy.SelectedActionCardId, 4);
    EXPECT_TRUE(copy.SettlersUsed);
    ASSERT_EQ(copy.DoneMoves.size(), 2u);
    EXPECT_NE(copy.DoneMoves[0], moves[0]);
    EXPECT_NE(copy.DoneMoves[0]->ActionData, moves[0]->ActionData);
    EXPECT_NE(copy.ActionInfo[0], turn.ActionInfo[0]);
    // Writes through the copy must not reach the source: the move keeps its 3 armies and the
    // turn's action its amount of 1.
    copy.DoneMoves[0]->ActionInfo->Amount = 1;
    copy.ActionInfo[0]->Amount = 2;
    EXPECT_EQ(moves[0]->ActionInfo->Amount, 3);
    EXPECT_EQ(turn.ActionInfo[0]->Amount, 1);
    EXPECT_EQ(copy.DoneMoves[1]->ActionData, nullptr);

    ComplexPlayerTurnInfo assigned;
    assigned = turn;
    EXPECT_NE(assigned.DoneMoves[0], moves[0]);
    EXPECT_EQ(assigned.DoneMoves[0]->ActionInfo->Amount, 3);
}

TEST(ComplexPlayerTurnInfo, PlannedTurnStartsEmpty) {
    // This shorter constructor takes card, set and ship. The rest falls back to defaults: player
    // 0, no settlers and a target of -1.
    ComplexPlayerTurnInfo plan(3, 1, true);
    EXPECT_EQ(plan.PlayerId, 0);
    EXPECT_EQ(plan.SelectedActionCardId, 3);
    EXPECT_EQ(plan.SelectedActionSetId, 1);
    EXPECT_TRUE(plan.ShipUsed);
    EXPECT_FALSE(plan.SettlersUsed);
    EXPECT_EQ(plan.SettlersTargetPlayerId, -1);
    EXPECT_TRUE(plan.DoneMoves.empty());
}

// Stands in for the game state: the card row's costs and the two option prices.
struct RowCosts {
    static constexpr int AddShipCost = 1;
    static constexpr int SettlersCost = 2;
    int GetExposedCardCost(int slot) const {
        // Slots 0 to 5 read this table; the range check below gives 0 for others and keeps the
        // index inside the six entries.
        static constexpr int costs[] = {0, 1, 1, 2, 2, 3};
        return slot >= 0 && slot < 6 ? costs[slot] : 0;
    }
};

TEST(ComplexPlayerTurnInfo, CostOfTheCardAndOptions) {
    struct Case {
        int slot;
        bool ship;
        bool settlers;
        int cost;
    };
    // The cost is the card's slot price plus 1 for the ship and 2 for the settlers: slot 5 with
    // both gives 3 + 1 + 2 = 6, and slot 1 with settlers gives 1 + 2 = 3.
    const Case cases[] = {{5, true, true, 6}, {0, false, false, 0}, {3, true, false, 3}, {1, false, true, 3}};
    for (const auto& c : cases) {
        // The constructor takes settlers before ship, the reverse of the Case fields. Both are
        // bool, so a swap would compile and show up just as a wrong cost.
        ComplexPlayerTurnInfo turn(1, c.slot, 0, c.settlers, c.ship, -1, {});
        EXPECT_EQ(turn.CalculateCost(RowCosts{}), c.cost) << c.slot;
    }
}

}  // namespace
