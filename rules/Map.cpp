#include "rules/Map.h"

#include <algorithm>

#include "engine/Log.h"
#include "rules/Continent.h"
#include "rules/MapClickFilter.h"
#include "rules/MapTemplate.h"
#include "rules/Region.h"
#include "rules/SoleLeader.h"

Map::Map(std::string name) : name(std::move(name)) {}

Map::~Map() = default;

std::unique_ptr<Map> Map::FromTemplate(const MapTemplate& data, Board* board, std::string* error) {
    // Every link must land on a region of this map before any object is made.
    for (const MapContinentTemplate& c : data.continents) {
        for (const MapRegionTemplate& r : c.regions) {
            for (const MapConnection& link : r.connections) {
                const bool known =
                    link.continent >= 0 && link.continent < static_cast<int>(data.continents.size()) &&
                    link.region >= 0 &&
                    link.region < static_cast<int>(data.continents[link.continent].regions.size());
                if (!known) {
                    if (error != nullptr) {
                        *error = "region \"" + r.name + "\" of \"" + c.name + "\" links to continent " +
                                 std::to_string(link.continent) + " region " + std::to_string(link.region) +
                                 ", which the map lacks";
                    }
                    return nullptr;
                }
            }
        }
    }
    auto map = std::make_unique<Map>(data.name);
    map->mapPrefabNumber = data.number;
    map->isSeaMap = data.isSeaMap;
    map->cityPower = data.cityPower;
    map->isCrystalMap = data.isCrystalMap;
    map->board = board;
    map->ownedContinents.reserve(data.continents.size());
    for (const MapContinentTemplate& c : data.continents) {
        map->ownedContinents.push_back(std::make_unique<Continent>(c, map.get()));
        map->continents.push_back(map->ownedContinents.back().get());
    }
    for (std::size_t c = 0; c < data.continents.size(); ++c) {
        const auto& regions = data.continents[c].regions;
        for (std::size_t r = 0; r < regions.size(); ++r) {
            Region* source = map->continents[c]->GetRegion(static_cast<int>(r));
            for (const MapConnection& link : regions[r].connections) {
                source->AddNewConncection(map->continents[link.continent]->GetRegion(link.region),
                                          link.overWater);
            }
        }
    }
    return map;
}

Continent* Map::GetContinent(int Id) const {
    if (Id < 0 || Id >= static_cast<int>(continents.size())) return nullptr;
    return continents[Id];
}

int Map::GetIdOfContinentOnMap(const Continent* continent) const {
    const auto it = std::find(continents.begin(), continents.end(), continent);
    return it == continents.end() ? -1 : static_cast<int>(it - continents.begin());
}

std::array<int, 5> Map::GetOwnedRegionsNumberArray() const {
    std::array<int, 5> counts{};
    for (const Continent* c : continents) {
        const std::array<int, 5> owned = c->GetOwnedRegionsNumberArray();
        for (int p = 0; p < 5; ++p) counts[p] += owned[p];
    }
    return counts;
}

int Map::GetRegionsNumberControlledByPlayer(int playerId) const {
    int count = 0;
    for (const Continent* c : continents) count += c->GetRegionsNumberControlledByPlayer(playerId);
    return count;
}

std::array<int, 5> Map::GetOwnedContinentsNumberArray() const {
    std::array<int, 5> counts{};
    for (const Continent* c : continents) {
        const int owner = c->GetWinningPlayerOnContinent();
        if (owner >= 0 && owner < 5) ++counts[owner];
    }
    return counts;
}

int Map::GetContinentsNumberControlledByPlayer(int playerId) const {
    return static_cast<int>(std::count_if(continents.begin(), continents.end(), [&](const Continent* c) {
        return c->GetWinningPlayerOnContinent() == playerId;
    }));
}

int Map::GetWinningPlayerOnMap() const {
    return SoleLeader(GetOwnedRegionsNumberArray());
}

void Map::OnMouseUpAsButton() {
    if (MapClickFilter::IsClickIgnored()) return;
    engine::Log::Info("Clicked map: " + name);
    OnMapClicked.Raise(this);
}

std::unique_ptr<Map> Map::GetLogicCopyOfMap(const Map& mapToCopy, Board* parentBoard) {
    auto copy = std::make_unique<Map>(mapToCopy.name);
    copy->board = parentBoard != nullptr ? parentBoard : mapToCopy.board;
    copy->mapPrefabNumber = mapToCopy.mapPrefabNumber;
    copy->isSeaMap = mapToCopy.isSeaMap;
    copy->cityPower = mapToCopy.cityPower;
    copy->isCrystalMap = mapToCopy.isCrystalMap;
    copy->ownedContinents.reserve(mapToCopy.continents.size());
    copy->continents.reserve(mapToCopy.continents.size());
    for (const Continent* c : mapToCopy.continents) {
        copy->ownedContinents.push_back(Continent::GetLogicCopyOfContinent(*c, copy.get()));
        copy->continents.push_back(copy->ownedContinents.back().get());
    }
    return copy;
}

void Map::FixReferencesToCurrentTree() {
    for (Continent* c : continents) c->FixReferencesToCurrentTree();
}
