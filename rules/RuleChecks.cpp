/*
 * Decides whether a rule request may go on by testing its phase, ids, turn and move against values
 * the game state has put into the object, and words the refusals as Polish error lines. Each check
 * stops at the first test that fails, so the order of the tests decides which message appears. The
 * lines all pass through logError, which hands the text back to its caller. The stored values must
 * be up to date before a check is called.
 */
#include "rules/RuleChecks.h"

#include "engine/Log.h"
#include "rules/MoveInfo.h"

std::string RuleChecks::logError(const std::string& text) {
    engine::Log::Error(text);
    return text;
}

std::string RuleChecks::logErrorCardSelection(const std::string& message, int playerId, int cardId) {
    return logError("Błąd Wyboru Kart: " + message + " ID Gracza: " + std::to_string(playerId) +
                    " Id Karty: " + std::to_string(cardId));
}

std::string RuleChecks::logErrorAction(const std::string& message, int playerId, const MoveInfo* moveInfo) {
    // Both pointers may be missing, since refusals of null moves and of moves without an action
    // are reported here too; the line then names NoAction.
    const ActionType type =
        moveInfo && moveInfo->ActionInfo ? moveInfo->ActionInfo->ActionType : ActionType::NoAction;
    return logError("Błąd Fazy Akcji: " + message + " ID Gracza: " + std::to_string(playerId) +
                    " Akcja: " + ActionTypeName(type));
}

std::string RuleChecks::logErrorBid(const std::string& message) {
    return logError("Błąd licytacji: " + message);
}

std::string RuleChecks::logErrorBid(const std::string& message, int playerId, int amount) {
    return logError("Błąd licytacji: " + message + " ID Gracza: " + std::to_string(playerId) +
                    " Ilość monet: " + std::to_string(amount));
}

std::string RuleChecks::logErrorSelectPlayerToStartGame(const std::string& message, int playerId) {
    return logError("Błąd fazy wyboru gracza do rozpoczęcia gry: " + message +
                    " ID Gracza: " + std::to_string(playerId));
}

bool RuleChecks::checkGamePhase(GamePhase expected) const {
    if (gamePhase == expected) return true;
    // The phase asked for picks the message, not the phase the game is in. One without a text of
    // its own, such as NoPhase, gets the default line.
    switch (expected) {
        case GamePhase::Bid:
            logError("Obecna faza rozgrywki to nie jest licytacja!");
            break;
        case GamePhase::SelectPlayerToStartGame:
            logError("Obecna faza rozgrywki to nie wybór gracza do rozpoczęcia gry!");
            break;
        case GamePhase::Action:
            logError("Obecna faza rozgrywki to nie jest faza akcji!");
            break;
        default:
            logError("Nieznana faza rozgrywki!");
            break;
    }
    return false;
}

bool RuleChecks::checkPlayerAndCard(int playerId, int cardId, bool checkCurrentPlayer) const {
    // Slots run from 0 to numberOfCardSlots - 1: with 6 slots, 5 passes and 6 is refused. The
    // initial 0 refuses every card.
    if (cardId < 0 || cardId >= numberOfCardSlots) {
        logErrorCardSelection("Niepoprawne ID karty.", playerId, cardId);
        return false;
    }
    if (playerId < 0 || playerId >= numberOfPlayers) {
        logErrorCardSelection("Niepoprawne ID gracza.", playerId, cardId);
        return false;
    }
    if (checkCurrentPlayer && playerId != currentPlayerId) {
        logErrorCardSelection("Teraz jest tura innego gracza.", playerId, cardId);
        return false;
    }
    return true;
}

bool RuleChecks::checkPlayerAndMove(int playerId, const MoveInfo* moveInfo, bool checkCurrentPlayer,
                                    bool checkMoveInfo) const {
    if (playerId < 0 || playerId >= numberOfPlayers) {
        logErrorAction("Niepoprawne ID gracza.", playerId, moveInfo);
        return false;
    }
    if (checkCurrentPlayer && playerId != currentPlayerId) {
        logErrorAction("Teraz jest tura innego gracza.", playerId, moveInfo);
        return false;
    }
    // A surrendered player's turn is ended for him, card or no card.
    if (isSurrendered(playerId)) return true;
    if (checkMoveInfo) {
        if (moveInfo == nullptr) {
            logErrorAction("Puste dane ruchu.", playerId, nullptr);
            return false;
        }
        if (!moveInfo->ActionInfo) {
            logErrorAction("Pusta definicja Akcji.", playerId, moveInfo);
            return false;
        }
        const ActionType type = moveInfo->ActionInfo->ActionType;
        // NoAction, SkipAction and AddShipToActions are complete without ActionData; other types
        // need it.
        if (type != ActionType::NoAction && type != ActionType::SkipAction &&
            type != ActionType::AddShipToActions && !moveInfo->ActionData) {
            logErrorAction("Brak wymaganych danych akcji.", playerId, moveInfo);
            return false;
        }
    }
    // Adding settlers is let through before a card has been taken. Move and action are tested
    // again because either may be missing when checkMoveInfo is false.
    const bool settlersMove = moveInfo && moveInfo->ActionInfo &&
                              moveInfo->ActionInfo->ActionType == ActionType::AddSettlersToActions;
    if (checkCurrentPlayer && !cardSelected && !settlersMove) {
        logErrorAction("Gracz nie wybrał jeszcze karty.", playerId, moveInfo);
        return false;
    }
    return true;
}

bool RuleChecks::isSurrendered(int playerId) const {
    // An id outside the list counts as not surrendered. The sign is tested first, as a negative id
    // would become a huge number in the cast.
    return playerId >= 0 && static_cast<std::size_t>(playerId) < surrendered.size() &&
           surrendered[static_cast<std::size_t>(playerId)];
}
