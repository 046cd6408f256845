#pragma once

#include "rules/GameState.h"

// Plays journal entries again through the rule calls, the way the match driver replays them after a
// revert: bids, the end of the bid, the choice of the first player, surrenders and whole turns. Stops at
// the first request the rules refuse and returns false.
bool ReplayJournalEntries(GameState& game, const GameState::JournalList& entries);
