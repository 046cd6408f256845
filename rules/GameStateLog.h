#pragma once

#include <memory>

#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/Enums.h"

// One entry of a game's journal: a bid, the end of the bid, the choice of the first player, a completed
// turn or a surrender. Entries never change once written, so copies of a game share them.
class GameStateLog {
  public:
    GameStateLogType LogType = GameStateLogType::PlayerTurn;
    std::shared_ptr<const ComplexPlayerTurnInfo> PlayerTurnInfo;  // only in PlayerTurn entries
    int PlayerID = -1;
    int BidValue = 0;

    // An entry without a turn; logs (and still builds) when the values do not fit the kind.
    GameStateLog(GameStateLogType logType, int playerID, int bidValue);
    // A PlayerTurn entry holding a deep copy of the turn.
    explicit GameStateLog(const ComplexPlayerTurnInfo& playerTurnInfo);
};
