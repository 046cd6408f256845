#pragma once

#include <string>
#include <vector>

#include "rules/Enums.h"

class MoveInfo;

// The common checks of rule requests and the formats of their error lines. A check writes one error line
// when it refuses and changes nothing. The game state fills in the values a check reads.
class RuleChecks {
  public:
    GamePhase gamePhase = GamePhase::NoPhase;
    int numberOfCardSlots = 0;  // slots of the card row
    int numberOfPlayers = 0;
    int currentPlayerId = -1;       // -1 when no player is on turn
    std::vector<bool> surrendered;  // by player id
    bool cardSelected = false;      // a card has been taken in this turn

    bool checkGamePhase(GamePhase expected) const;
    bool checkPlayerAndCard(int playerId, int cardId, bool checkCurrentPlayer) const;
    // Without a move (null) the checks of a turn-level request.
    bool checkPlayerAndMove(int playerId, const MoveInfo* moveInfo, bool checkCurrentPlayer,
                            bool checkMoveInfo) const;

    // Each writes its line at the error level and returns it.
    static std::string logError(const std::string& text);
    static std::string logErrorCardSelection(const std::string& message, int playerId, int cardId);
    static std::string logErrorAction(const std::string& message, int playerId, const MoveInfo* moveInfo);
    static std::string logErrorBid(const std::string& message);
    static std::string logErrorBid(const std::string& message, int playerId, int amount);
    static std::string logErrorSelectPlayerToStartGame(const std::string& message, int playerId);

  private:
    bool isSurrendered(int playerId) const;
};
