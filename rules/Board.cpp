/*
 * Builds boards from numbered templates or as deep copies, and answers queries by walking maps,
 * then continents, then regions. ownedMaps holds the maps' lifetime while maps lists the same
 * objects as raw pointers in the same order; an index into maps is the mapId of a FullRegionID, so
 * that order must not change. Totals are summed afresh on each call, so there is no stored count
 * to keep in step.
 */
#include "rules/Board.h"

#include <algorithm>

#include "engine/Log.h"
#include "rules/Continent.h"
#include "rules/Map.h"
#include "rules/MapTemplateRegistry.h"
#include "rules/Region.h"

// Constructor and destructor are defined here because the header only forward-declares Map, and
// destroying the unique_ptr elements needs the complete type.
Board::Board() = default;

Board::~Board() = default;

void Board::AddMap(std::unique_ptr<Map> map) {
    // The raw pointer is taken first, since the move on the next line leaves the parameter null.
    maps.push_back(map.get());
    ownedMaps.push_back(std::move(map));
}

std::unique_ptr<Board> Board::CreateBoard(const std::vector<int>& mapNumbers) {
    if (mapNumbers.empty()) {
        engine::Log::Error("CreateBoard: no map numbers given.");
        return nullptr;
    }
    auto board = std::make_unique<Board>();
    for (const int number : mapNumbers) {
        // Map numbers come from saved games and from peers: refuse what no template answers.
        if (number < FirstMapNumber || number > LastMapNumber) {
            engine::Log::Error("CreateBoard: map number " + std::to_string(number) +
                               " is not between 1 and 7.");
            // Leaving early destroys the partly built board with the maps added so far, so a
            // caller gets a whole board or none.
            return nullptr;
        }
        const std::string path = MapTemplateRegistry::PathOfMapNumber(number);
        std::string error;
        const std::shared_ptr<const MapTemplate> data = MapTemplateRegistry::Get(path, &error);
        // A template that loads but carries another number counts as a failure: filling error
        // makes the next test skip the build, and the shared error line below reports it.
        if (data && data->number != number) {
            error = "it is the template of map " + std::to_string(data->number);
        }
        std::unique_ptr<Map> map;
        if (data && error.empty()) map = Map::FromTemplate(*data, board.get(), &error);
        if (!map) {
            engine::Log::Error("CreateBoard: map template \"" + path + "\" did not load: " + error);
            return nullptr;
        }
        board->AddMap(std::move(map));
    }
    return board;
}

std::unique_ptr<Board> Board::CreateDefaultBoard() {
    return CreateBoard({1});
}

std::unique_ptr<Board> Board::GetLogicCopyOfBoard(const Board* boardToCopy) {
    if (boardToCopy == nullptr) return nullptr;
    auto copy = std::make_unique<Board>();
    // The suffix is added on each copy, so a copy of "Board Copy" is named "Board Copy Copy".
    copy->name = boardToCopy->name + LogicCopySuffix;
    copy->ownedMaps.reserve(boardToCopy->maps.size());
    copy->maps.reserve(boardToCopy->maps.size());
    // Maps are copied in board order, so a mapId means the same map in the copy as in the source.
    for (const Map* map : boardToCopy->maps) copy->AddMap(Map::GetLogicCopyOfMap(*map, copy.get()));
    // Only now does every address resolve inside the copy.
    for (Map* map : copy->maps) map->FixReferencesToCurrentTree();
    return copy;
}

std::vector<Region*> Board::GetRegions() const {
    std::vector<Region*> regions;
    for (const Map* map : maps) {
        for (const Continent* c : map->GetContinents()) {
            // The two iterators come from separate calls, which requires GetRegions of a continent
            // to return a reference to one vector and not a fresh list.
            regions.insert(regions.end(), c->GetRegions().begin(), c->GetRegions().end());
        }
    }
    return regions;
}

Region* Board::GetRegion(const FullRegionID& id) const {
    // mapId indexes the vector directly, so it is bounded here: with two maps, 0 and 1 pass and 2
    // gives null. The continent and region ids are left to the lookups below.
    if (id.mapId < 0 || id.mapId >= static_cast<int>(maps.size())) return nullptr;
    const Continent* continent = maps[id.mapId]->GetContinent(id.continentId);
    return continent != nullptr ? continent->GetRegion(id.regionId) : nullptr;
}

std::vector<Continent*> Board::GetContinents() const {
    std::vector<Continent*> continents;
    for (const Map* map : maps) {
        // Held in a local so that begin and end belong to the same vector even if the call builds
        // a new one.
        const std::vector<Continent*> own = map->GetContinents();
        continents.insert(continents.end(), own.begin(), own.end());
    }
    return continents;
}

// Maps are compared by address, so a map of a logic copy gives -1 on the board it was copied from.
int Board::GetIdOfMapOnBoard(const Map* map) const {
    const auto it = std::find(maps.begin(), maps.end(), map);
    return it == maps.end() ? -1 : static_cast<int>(it - maps.begin());
}

std::vector<Region*> Board::GetStartRegions() const {
    std::vector<Region*> start;
    for (Region* r : GetRegions()) {
        if (r->IsStartCity()) start.push_back(r);
    }
    return start;
}

// With several start cities the first in board order wins, so one on map 0 comes before one on map
// 1.
Region* Board::GetStartRegion() const {
    const std::vector<Region*> start = GetStartRegions();
    return start.empty() ? nullptr : start.front();
}

int Board::GetRegionsNumberControlledByPlayer(int playerId) const {
    int count = 0;
    for (const Map* map : maps) count += map->GetRegionsNumberControlledByPlayer(playerId);
    return count;
}

int Board::GetContinentsNumberControlledByPlayer(int playerId) const {
    int count = 0;
    for (const Map* map : maps) count += map->GetContinentsNumberControlledByPlayer(playerId);
    return count;
}

std::array<int, 5> Board::GetOwnedRegionsNumberArray() const {
    // The braces zero the sums; without them the array would start with indeterminate values. Two
    // maps with 2 and 3 in slot 0 give 5 there.
    std::array<int, 5> counts{};
    for (const Map* map : maps) {
        const std::array<int, 5> own = map->GetOwnedRegionsNumberArray();
        for (int p = 0; p < 5; ++p) counts[p] += own[p];
    }
    return counts;
}

std::array<int, 5> Board::GetOwnedContinentsNumberArray() const {
    std::array<int, 5> counts{};
    for (const Map* map : maps) {
        const std::array<int, 5> own = map->GetOwnedContinentsNumberArray();
        for (int p = 0; p < 5; ++p) counts[p] += own[p];
    }
    return counts;
}
