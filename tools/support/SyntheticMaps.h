#pragma once

#include <memory>
#include <vector>

#include "rules/Board.h"
#include "rules/FullRegionID.h"
#include "rules/MapTemplate.h"
#include "rules/MapTemplateRegistry.h"

// Two small maps for tests that need a board, installed in place of "Maps/Map 01" and "Maps/Map 02".
//
// First map (number 1, city power 1, land rules), board order:
//   continent "West" (2 points): "West 0" start region; "West 1" 2 coins; "West 2" good-token slot
//   continent "East" (3 points): "East 0"; "East 1" good-token slot (the tests' mountain region, since
//   mountain tokens are placed by the game, not the template); "East 2" 1 coin
//   land:  West 0 - West 1, West 0 - West 2, West 1 - West 2, East 0 - East 1
//   water: West 2 - East 0, East 0 - East 2 (East 2 has no land link)
// Second map (number 2, sea and crystal map, city power 2):
//   continent "North" (1 point): "North 0" start region; "North 1"
//   continent "South" (2 points): "South 0" 4 coins
//   land: North 0 - North 1; water: North 1 - South 0
class SyntheticMaps {
  public:
    static MapTemplate First();
    static MapTemplate Second();
    // A board of the synthetic maps; the templates are in place only while it is built.
    static std::unique_ptr<Board> CreateBoard(const std::vector<int>& mapNumbers = {1});

    // Addresses on a board built from {1} (or {1, 2}: the second map is then map 1).
    static constexpr FullRegionID West0{0, 0, 0};
    static constexpr FullRegionID West1{0, 0, 1};
    static constexpr FullRegionID West2{0, 0, 2};
    static constexpr FullRegionID East0{0, 1, 0};
    static constexpr FullRegionID East1{0, 1, 1};
    static constexpr FullRegionID East2{0, 1, 2};
    static constexpr FullRegionID Start = West0;
    static constexpr FullRegionID CoinRegion = West1;
    static constexpr FullRegionID MountainRegion = East1;
    static constexpr FullRegionID WaterOnlyRegion = East2;
};

// While alive, "Maps/Map 01" and "Maps/Map 02" answer the synthetic maps.
class SyntheticMapsScope {
  public:
    SyntheticMapsScope();

  private:
    MapTemplateRegistry::ScopedOverride first_;
    MapTemplateRegistry::ScopedOverride second_;
};
