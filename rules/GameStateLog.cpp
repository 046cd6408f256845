/*
 * Builds journal entries either from an event's player id and bid value or from a whole turn
 * record; the checks run after the fields are set and change none of them.
 */
#include "rules/GameStateLog.h"

#include "engine/Log.h"

GameStateLog::GameStateLog(GameStateLogType logType, int playerID, int bidValue)
    : LogType(logType), PlayerID(playerID), BidValue(bidValue) {
    // An entry built here leaves PlayerTurnInfo unset, so turns need the other constructor.
    if (logType == GameStateLogType::PlayerTurn) {
        engine::Log::Error("Do podanego typu loga należy użyć innego konstruktora.");
    }
    if (playerID == -1) {
        engine::Log::Error(
            "Pole Id gracza jest wymagane. Wskazuje kto się poddał/zalicytował/wygrał  licytację/lub został "
            "wybrany do zaczęćia gry po licytacji.");
    }
    // A bid of 0 passes; only -1, equal to GameState::NotBidValue, is reported.
    if (logType == GameStateLogType::PlayerBid && bidValue == -1) {
        engine::Log::Error("Przy podanym typie loga pole wartości zalicytowania jest wymagane");
    }
}

// The entry holds its own const copy, so the caller's record may be destroyed afterwards.
GameStateLog::GameStateLog(const ComplexPlayerTurnInfo& playerTurnInfo)
    : LogType(GameStateLogType::PlayerTurn),
      PlayerTurnInfo(std::make_shared<const ComplexPlayerTurnInfo>(playerTurnInfo)),
      PlayerID(playerTurnInfo.PlayerId) {}
