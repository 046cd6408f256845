#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "rules/FullRegionID.h"
#include "rules/MapTemplate.h"

class Continent;
class Map;
class Region;

// The board model: the maps a match is played on, in the order of their numbers, with every continent
// and region below them. Board order (maps, then continents, then regions, each in order) numbers the
// regions and underlies FullRegionID. Owns the whole tree; the computer players search on a logic copy.
class Board {
  public:
    // Object name of the board; the board camera finds the board by it.
    static constexpr const char* BoardObjectName = "Board";
    static constexpr const char* LogicCopySuffix = " Copy";
    static constexpr int FirstMapNumber = 1;
    static constexpr int LastMapNumber = 7;

    Board();
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // One map per number, from the templates "Maps/Map 01".."Maps/Map 07". A number outside 1..7, an empty
    // list or a template that does not load gives nothing and an error line.
    static std::unique_ptr<Board> CreateBoard(const std::vector<int>& mapNumbers);
    static std::unique_ptr<Board> CreateDefaultBoard();
    // Deep copy for searching: counts carried over, links re-pointed into the copy, no view links and no
    // subscribers but the continents following their regions.
    static std::unique_ptr<Board> GetLogicCopyOfBoard(const Board* boardToCopy);
    std::unique_ptr<Board> GetLogicCopyOfBoard() const { return GetLogicCopyOfBoard(this); }

    std::string name = BoardObjectName;

    const std::vector<Map*>& Maps() const { return maps; }
    // Extent of the board in world units along x and y.
    MapPoint BoardSize() const { return boardSize; }
    void SetBoardSize(MapPoint size) { boardSize = size; }

    std::vector<Region*> GetRegions() const;
    Region* GetRegion(const FullRegionID& fullRegionId) const;
    std::vector<Continent*> GetContinents() const;
    int GetIdOfMapOnBoard(const Map* map) const;
    std::vector<Region*> GetStartRegions() const;
    Region* GetStartRegion() const;
    int GetRegionsNumberControlledByPlayer(int playerId) const;
    int GetContinentsNumberControlledByPlayer(int playerId) const;
    std::array<int, 5> GetOwnedRegionsNumberArray() const;
    std::array<int, 5> GetOwnedContinentsNumberArray() const;

    // Expires when the board is destroyed; records that cache its regions check it before use.
    std::weak_ptr<const void> LifeToken() const { return lifeToken; }

  private:
    void AddMap(std::unique_ptr<Map> map);

    std::vector<std::unique_ptr<Map>> ownedMaps;
    std::vector<Map*> maps;
    MapPoint boardSize{34, 26};
    std::shared_ptr<const void> lifeToken = std::make_shared<char>();
};
