#pragma once

#include <memory>

#include "rules/ActionData.h"
#include "rules/ActionInfo.h"

// One move of one player. A move handed to the rules becomes part of the game (the rules write into it),
// so moves travel as shared pointers; copying a MoveInfo copies its action and data records.
class MoveInfo {
  public:
    int PlayerID = -1;
    std::shared_ptr<::ActionInfo> ActionInfo;
    std::shared_ptr<::ActionData> ActionData;  // none on pass, skip and ship moves

    MoveInfo() = default;
    MoveInfo(int playerID, std::shared_ptr<::ActionInfo> actionInfo, std::shared_ptr<::ActionData> actionData)
        : PlayerID(playerID), ActionInfo(std::move(actionInfo)), ActionData(std::move(actionData)) {}
    MoveInfo(const MoveInfo& other);
    MoveInfo& operator=(const MoveInfo& other);
    MoveInfo(MoveInfo&&) = default;
    MoveInfo& operator=(MoveInfo&&) = default;

    static std::shared_ptr<MoveInfo> GetPassMoveInfo(int playerID);
    static std::shared_ptr<MoveInfo> GetSkipActionMoveInfo(int playerID);
    static std::shared_ptr<MoveInfo> GetAddShipToRegularMovementCardMoveInfo(int playerId);
    static std::shared_ptr<MoveInfo> GetAddSettlersMoveInfo(int playerId, int targetPlayerId);
    static std::shared_ptr<MoveInfo> GetDecideIfClaimBuildersCardMoveInfo(int playerId, bool claim);
};
