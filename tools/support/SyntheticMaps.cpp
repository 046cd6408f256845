/*
 * Builds two small map templates in code and lets them stand in for two registry entries. Regions
 * are appended in order, and links name their target by continent and region index, so the order
 * of the push_back calls is part of the data. Each link is written at both ends with the same land
 * or water kind. CreateBoard installs the templates through a scope object, builds the board, and
 * drops the scope on return.
 */
#include "tools/support/SyntheticMaps.h"

#include <string>
#include <utility>

namespace {

// Sets only the name and links; callers then set extras through regions.back(), which must follow
// the matching push_back.
MapRegionTemplate MakeRegion(std::string name, std::vector<MapConnection> links) {
    MapRegionTemplate r;
    r.name = std::move(name);
    r.connections = std::move(links);
    return r;
}

// The last value is the water flag, the one difference between the two helpers.
MapConnection Land(int continent, int region) {
    return {continent, region, false};
}
MapConnection Water(int continent, int region) {
    return {continent, region, true};
}

}  // namespace

MapTemplate SyntheticMaps::First() {
    MapTemplate m;
    m.number = 1;
    m.name = "Map 01";
    m.cityPower = 1;

    MapContinentTemplate west;
    west.name = "West";
    west.victoryPoints = 2;
    west.regions.push_back(MakeRegion("West 0", {Land(0, 1), Land(0, 2)}));
    west.regions.back().isStartCity = true;
    west.regions.push_back(MakeRegion("West 1", {Land(0, 0), Land(0, 2)}));
    west.regions.back().coinsOnStart = 2;
    // Water(1, 0) points at East 0, whose own list holds Water(0, 2) back. Inserting a region
    // earlier would shift these indexes and the addresses in the header.
    west.regions.push_back(MakeRegion("West 2", {Land(0, 0), Land(0, 1), Water(1, 0)}));
    west.regions.back().hasGoodToken = true;

    MapContinentTemplate east;
    east.name = "East";
    east.victoryPoints = 3;
    east.regions.push_back(MakeRegion("East 0", {Water(0, 2), Land(1, 1), Water(1, 2)}));
    east.regions.push_back(MakeRegion("East 1", {Land(1, 0)}));
    east.regions.back().hasGoodToken = true;
    east.regions.push_back(MakeRegion("East 2", {Water(1, 0)}));
    east.regions.back().coinsOnStart = 1;

    m.continents = {std::move(west), std::move(east)};
    return m;
}

MapTemplate SyntheticMaps::Second() {
    MapTemplate m;
    m.number = 2;
    m.name = "Map 02";
    m.isSeaMap = true;
    m.isCrystalMap = true;
    m.cityPower = 2;

    MapContinentTemplate north;
    north.name = "North";
    north.victoryPoints = 1;
    north.regions.push_back(MakeRegion("North 0", {Land(0, 1)}));
    north.regions.back().isStartCity = true;
    north.regions.push_back(MakeRegion("North 1", {Land(0, 0), Water(1, 0)}));

    MapContinentTemplate south;
    south.name = "South";
    south.victoryPoints = 2;
    south.regions.push_back(MakeRegion("South 0", {Water(0, 1)}));
    south.regions.back().coinsOnStart = 4;

    m.continents = {std::move(north), std::move(south)};
    return m;
}

std::unique_ptr<Board> SyntheticMaps::CreateBoard(const std::vector<int>& mapNumbers) {
    // Needs a name: an unnamed temporary would end at this semicolon, before the board is built.
    SyntheticMapsScope scope;
    return Board::CreateBoard(mapNumbers);
}

SyntheticMapsScope::SyntheticMapsScope()
    : first_("Maps/Map 01", SyntheticMaps::First()), second_("Maps/Map 02", SyntheticMaps::Second()) {}
