#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/FullRegionID.h"
#include "rules/NewGameData.h"
#include "rules/RegionSnapshot.h"
#include "rules/SavedGameCodec.h"

class GameState;

// The saved-game record: the map numbers of the board, the state of every region and the set of games.
// Everything needed to rebuild a running set of games on a fresh board; the content of the autosave
// files and of the saved-game text.
class ComplexGameInfo {
  public:
    // A region's stored value; none when the stream held something that is not a region snapshot.
    using RegionsData = std::vector<std::pair<FullRegionID, std::optional<RegionSnapshot>>>;

    std::optional<std::vector<int>> mapsNumbers;
    std::optional<RegionsData> regionsData;  // in stored order
    // A record taken of a running game refers to that game without owning it (it is written at once
    // and dropped); a record read from a stream owns the game it holds.
    std::shared_ptr<GameState> gameState;
    // How the stream this record was read from laid out its lists, so that writing it back unchanged
    // gives the same bytes. Empty for a record taken of a running game.
    SavedGameCodec::ListShapes listShapes;

    ComplexGameInfo() = default;
    // A record of the given game: none gives an empty record; a game without a board gives no map
    // numbers and no region data.
    explicit ComplexGameInfo(GameState* gameState);

    // The settings the saved set of games was started from; none without a game state.
    std::optional<NewGameData> StartDataCopy() const;
    bool IsGameUnfinished() const;
    bool IsGameMultiplayer() const;

    // Why the record cannot be a game of these rules (player count, array lengths, ids, order, map
    // numbers); empty when it can.
    std::string CheckFitsRules() const;

    // Builds the board of the map numbers, restores every region and makes the record's game current on
    // that board. A missing record, or one that does not fit the rules or its board, is refused with an
    // error line before anything changes. Gives the now current game (the caller keeps it alive).
    static std::shared_ptr<GameState> SetupGameFromGameInfo(const ComplexGameInfo* complexGameInfo);
};
