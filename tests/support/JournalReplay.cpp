/*
 * Feeds journal entries back into a game through its rule calls, so the rules check each step
 * again. Entries run in list order because each builds on the state left by those before it. The
 * first refusal is reported as a test failure and ends the replay, with the steps already accepted
 * left in place.
 */
#include "support/JournalReplay.h"

#include <gtest/gtest.h>

namespace {

bool replayTurn(GameState& game, const ComplexPlayerTurnInfo& turn) {
    const int p = turn.PlayerId;
    // A card id of -1 means the turn chose no card. If the game asks for a set but the turn
    // recorded -1, set 0 is chosen.
    if (turn.SelectedActionCardId != -1) {
        if (!game.SelectCard(p, turn.SelectedActionCardId)) return false;
        if (game.IsActionsSetSelectionOperationExpected() &&
            !game.SelectActionsSet(p, turn.SelectedActionSetId == -1 ? 0 : turn.SelectedActionSetId))
            return false;
    }
    for (const auto& move : turn.DoneMoves) {
        // The game gets a copy, so the replay doesn't share move objects with the journal.
        if (!game.MakeMove(std::make_shared<MoveInfo>(*move))) return false;
    }
    return game.EndPlayersTurn(p);
}

bool replayEntry(GameState& game, const GameStateLog& entry) {
    switch (entry.LogType) {
        case GameStateLogType::PlayerBid:
            return game.Bid(entry.PlayerID, entry.BidValue);
        case GameStateLogType::EndBid:
            // A different bid winner than the recorded one counts as a refusal.
            return game.EndBid(entry.PlayerID) == entry.PlayerID;
        case GameStateLogType::SelectPlayerToStartAfterBid:
            // The entry names the player chosen to start; the one who chooses is taken from the
            // game.
            return game.SelectPlayerToStartGameAfterBid(game.bidWinnerID, entry.PlayerID);
        case GameStateLogType::PlayerSurrendered:
            return game.MarkPlayerAsSurrendered(entry.PlayerID);
        case GameStateLogType::PlayerTurn:
            return entry.PlayerTurnInfo && replayTurn(game, *entry.PlayerTurnInfo);
    }
    return false;
}

}  // namespace

bool ReplayJournalEntries(GameState& game, const GameState::JournalList& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!replayEntry(game, *entries[i])) {
            ADD_FAILURE() << "the replay of entry " << i << " (kind " << static_cast<int>(entries[i]->LogType)
                          << ", player " << entries[i]->PlayerID << ") was refused";
            return false;
        }
    }
    return true;
}
