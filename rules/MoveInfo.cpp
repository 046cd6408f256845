#include "rules/MoveInfo.h"

MoveInfo::MoveInfo(const MoveInfo& other)
    : PlayerID(other.PlayerID),
      ActionInfo(other.ActionInfo ? std::make_shared<::ActionInfo>(*other.ActionInfo) : nullptr),
      ActionData(other.ActionData ? std::make_shared<::ActionData>(*other.ActionData) : nullptr) {}

MoveInfo& MoveInfo::operator=(const MoveInfo& other) {
    if (this != &other) {
        MoveInfo copy(other);
        PlayerID = copy.PlayerID;
        ActionInfo = std::move(copy.ActionInfo);
        ActionData = std::move(copy.ActionData);
    }
    return *this;
}

std::shared_ptr<MoveInfo> MoveInfo::GetPassMoveInfo(int playerID) {
    return std::make_shared<MoveInfo>(playerID, std::make_shared<::ActionInfo>(ActionType::NoAction, 0),
                                      nullptr);
}

std::shared_ptr<MoveInfo> MoveInfo::GetSkipActionMoveInfo(int playerID) {
    return std::make_shared<MoveInfo>(playerID, std::make_shared<::ActionInfo>(ActionType::SkipAction, 0),
                                      nullptr);
}

std::shared_ptr<MoveInfo> MoveInfo::GetAddShipToRegularMovementCardMoveInfo(int playerId) {
    return std::make_shared<MoveInfo>(
        playerId, std::make_shared<::ActionInfo>(ActionType::AddShipToActions, 1), nullptr);
}

std::shared_ptr<MoveInfo> MoveInfo::GetAddSettlersMoveInfo(int playerId, int targetPlayerId) {
    return std::make_shared<MoveInfo>(playerId,
                                      std::make_shared<::ActionInfo>(ActionType::AddSettlersToActions, 1),
                                      std::make_shared<::ActionData>(targetPlayerId, false));
}

std::shared_ptr<MoveInfo> MoveInfo::GetDecideIfClaimBuildersCardMoveInfo(int playerId, bool claim) {
    return std::make_shared<MoveInfo>(playerId,
                                      std::make_shared<::ActionInfo>(ActionType::DecideIfClaimBuilders, 1),
                                      std::make_shared<::ActionData>(-1, claim));
}
