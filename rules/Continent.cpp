/*
 * Keeps a continent's owner in step with its regions. AddRegion subscribes to each region's owner
 * event, the handler recounts through CheckForNewOwner, and listeners are told only when the
 * result differs. One list owns the regions and a parallel list of plain pointers in the same
 * order serves lookups. A logic copy goes through AddRegion too, so its regions report to the
 * copy.
 */
#include "rules/Continent.h"

#include <algorithm>

#include "rules/MapTemplate.h"
#include "rules/Region.h"
#include "rules/SoleLeader.h"

Continent::Continent(std::string name, Map* map) : name(std::move(name)), map(map) {}

Continent::Continent(const MapContinentTemplate& data, Map* map)
    : name(data.name), map(map), victoryPointsForContinent(data.victoryPoints) {
    ownedRegions.reserve(data.regions.size());
    regions.reserve(data.regions.size());
    for (const MapRegionTemplate& r : data.regions) AddRegion(std::make_unique<Region>(r, this));
}

// Defined here because the header only declares Region, and destroying the unique_ptr list needs
// the complete type.
Continent::~Continent() = default;

void Continent::AddRegion(std::unique_ptr<Region> region) {
    region->OnRegionOwnerHasChanged.Subscribe(
        [this](Region* r, int newOwnerId, int previousOwnerId) {
            OnRegionOwnerHasChanged(r, newOwnerId, previousOwnerId);
        },
        this);
    // The plain pointer must be taken before the move below empties the unique_ptr.
    regions.push_back(region.get());
    ownedRegions.push_back(std::move(region));
}

Region* Continent::GetRegion(int Id) const {
    if (Id < 0 || Id >= NumberOfRegions()) return nullptr;
    return regions[Id];
}

int Continent::GetIdOfRegionOnContinent(const Region* region) const {
    const auto it = std::find(regions.begin(), regions.end(), region);
    return it == regions.end() ? -1 : static_cast<int>(it - regions.begin());
}

int Continent::GetRegionsNumberControlledByPlayer(int playerId) const {
    return static_cast<int>(std::count_if(regions.begin(), regions.end(),
                                          [&](const Region* r) { return r->RegionOwnerId() == playerId; }));
}

// Owners outside 0..4, such as -1, are not counted: regions owned by 0, 0, 2 and -1 give {2, 0, 1,
// 0, 0}.
std::array<int, 5> Continent::GetOwnedRegionsNumberArray() const {
    std::array<int, 5> counts{};
    for (const Region* r : regions) {
        const int owner = r->RegionOwnerId();
        if (owner >= 0 && owner < 5) ++counts[owner];
    }
    return counts;
}

void Continent::CheckForNewOwner() {
    const int previous = continentOwnerId;
    // The new owner is stored before the event is raised, so a handler that asks the continent
    // sees it.
    continentOwnerId = SoleLeader(GetOwnedRegionsNumberArray());
    if (continentOwnerId != previous) OnContinentOwnerHasChanged.Raise(this, continentOwnerId, previous);
}

void Continent::OnRegionOwnerHasChanged(Region*, int, int) {
    CheckForNewOwner();
}

std::unique_ptr<Continent> Continent::GetLogicCopyOfContinent(const Continent& continentToCopy,
                                                              Map* parentMap) {
    auto copy = std::make_unique<Continent>(continentToCopy.name,
                                            parentMap != nullptr ? parentMap : continentToCopy.map);
    copy->victoryPointsForContinent = continentToCopy.victoryPointsForContinent;
    // Copied directly, because AddRegion only subscribes and does not recount.
    copy->continentOwnerId = continentToCopy.continentOwnerId;
    copy->ownedRegions.reserve(continentToCopy.regions.size());
    copy->regions.reserve(continentToCopy.regions.size());
    for (const Region* r : continentToCopy.regions)
        copy->AddRegion(Region::GetLogicCopyOfRegion(*r, copy.get()));
    return copy;
}

void Continent::FixReferencesToCurrentTree() {
    for (Region* r : regions) r->FixReferencesToCurrentTree();
}
