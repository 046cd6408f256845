#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class GameState;

// The whole observable state of a game as text: every field of the game state, its players, cards, deck,
// per-turn lists and journal, and every region and continent of its board. Two snapshots are equal exactly
// when a test could not tell the states apart; a difference shows up line by line in the failure output.
class GameStateSnapshot {
  public:
    // Without includeInstance it leaves out whether the game is the current instance (to compare copies).
    static std::string Of(const GameState& game, bool includeInstance = true);
};

// What a revert leaves as it was: the values only the start or the end of a turn or game sets.
inline const std::vector<std::string> kAfterRevert{
    "lastCancelled", "lastCompleted", "times", "moneyAtStart", "pointsAtBeginningOfLastTurn",
    "  usedWater",   "  result"};

// Two snapshots compared line by line, leaving out the lines that start with one of ignoredLines (the fields
// a test expects to differ, e.g. "times" or "lastCancelled"); a failure lists every line that differs.
::testing::AssertionResult SameState(const std::string& expected, const std::string& actual,
                                     const std::vector<std::string>& ignoredLines = {});

// Runs a rule request that must be refused: it has to return false (or -1), write exactly the one given
// error line, and leave the snapshot of the game unchanged.
void ExpectRefused(const GameState& game, const std::function<bool()>& request,
                   const std::string& expectedLine);
