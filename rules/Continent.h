#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"

class ContinentView;
class Map;
class Region;
struct MapContinentTemplate;

// A group of regions scored together. Owns its regions and follows their owner events, so its own owner
// (plurality of owned regions) is current after every change of region state.
class Continent {
  public:
    using OnContinentOwnerHasChangedHandler =
        std::function<void(Continent* continent, int newOwnerId, int previousOwnerId)>;

    Continent(std::string name, Map* map);
    // Builds the regions of the template; their connections are the map's business.
    Continent(const MapContinentTemplate& data, Map* map);
    ~Continent();
    Continent(const Continent&) = delete;
    Continent& operator=(const Continent&) = delete;

    std::string name;
    // Scratch value of the computer players.
    double Importance = 0;

    Map* GetMap() const { return map; }
    int NumberOfRegions() const { return static_cast<int>(regions.size()); }
    const std::vector<Region*>& GetRegions() const { return regions; }
    Region* GetRegion(int Id) const;
    int GetIdOfRegionOnContinent(const Region* region) const;
    int GetVictoryPointsNumberForControllingContinent() const { return victoryPointsForContinent; }
    int GetWinningPlayerOnContinent() const { return continentOwnerId; }
    int GetRegionsNumberControlledByPlayer(int playerId) const;
    std::array<int, 5> GetOwnedRegionsNumberArray() const;
    ::ContinentView* GetContinentView() const { return continentView; }
    void SetContinentView(::ContinentView* view) { continentView = view; }

    void CheckForNewOwner();
    // Handler of the regions' owner events.
    void OnRegionOwnerHasChanged(Region* region, int newOwnerId, int previousOwnerId);

    static std::unique_ptr<Continent> GetLogicCopyOfContinent(const Continent& continentToCopy,
                                                              Map* parentMap);
    void FixReferencesToCurrentTree();

    engine::Event<Continent*, int, int> OnContinentOwnerHasChanged;

  private:
    void AddRegion(std::unique_ptr<Region> region);

    Map* map = nullptr;
    std::vector<std::unique_ptr<Region>> ownedRegions;
    std::vector<Region*> regions;
    int victoryPointsForContinent = 1;
    int continentOwnerId = -1;
    ::ContinentView* continentView = nullptr;
};
