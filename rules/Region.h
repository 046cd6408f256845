#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "rules/Connection.h"
#include "rules/Enums.h"
#include "rules/FullRegionID.h"
#include "rules/RegionSnapshot.h"

class Continent;
class RegionView;
struct MapRegionTemplate;

// The unit of the board: every player's armies and cities, the coins and tokens lying here, the
// outgoing connections and the owner. The rules change a region only through the operations below and
// ask it whether a player may recruit, move out or build here. Owner changes are raised as an event
// that the region's continent follows.
class Region {
  public:
    static constexpr int PlayerSlots = 5;
    using PlayerCounts = std::array<int, PlayerSlots>;

    using OnRegionClickedHandler = std::function<void(Region* clickedRegion)>;
    using OnRegionOwnerHasChangedHandler =
        std::function<void(Region* region, int newOwnerId, int previousOwnerId)>;
    using OnCoinsTakenInRegionHandler = std::function<void(Region* region)>;

    // Keys of the region's snapshot in a saved game.
    static constexpr std::string_view startCityKey = "sc";
    static constexpr std::string_view ownedCitiesKey = "oc";
    static constexpr std::string_view ownedTroopsKey = "ot";
    static constexpr std::string_view firstCityPlayerIndexKey = "fcpi";
    static constexpr std::string_view goodTokenKey = "gt";
    static constexpr std::string_view mountainTokenKey = "mt";
    static constexpr std::string_view coinsInRegionOnStartKey = "crs";
    static constexpr std::string_view numberOfCoinsInRegionKey = "ncr";

    Region(std::string name, Continent* continent);
    // Template data only; the connections are added by the map once all its regions exist.
    Region(const MapRegionTemplate& data, Continent* continent);
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    std::string name;

    // Template data and tokens.
    Continent* GetContinent() const { return continent; }
    bool HasGoodToken() const { return hasGoodToken; }
    bool IsStartCity() const { return isStartCity; }
    void SetIsStartCity(bool value) { isStartCity = value; }
    int CoinsInRegionOnStart() const { return coinsInRegionOnStart; }
    bool IsCoinRegion() const { return coinsInRegionOnStart > 0; }
    GoodType GoodToken() const { return goodToken; }
    // Refused, with an error line, on a region without a token slot.
    bool SetGoodToken(GoodType good);
    bool MountainToken() const { return mountainToken; }
    void SetMountainToken(bool value) { mountainToken = value; }
    int NumberOfCoinsInRegion() const { return numberOfCoinsInRegion; }
    void SetNumberOfCoinsInRegion(int coins) { numberOfCoinsInRegion = coins; }
    bool HasAnyCoin() const { return numberOfCoinsInRegion > 0; }
    int RegionOwnerId() const { return regionOwnerId; }
    int FirstCityPlayerIndex() const { return firstCityPlayerIndex; }
    int MountainCityPlayerIndex() const { return mountainToken ? firstCityPlayerIndex : -1; }
    void SetMountainCityPlayerIndex(int playerId) { firstCityPlayerIndex = playerId; }
    bool IsMountainCityInRegion() const { return mountainToken && firstCityPlayerIndex != -1; }
    ::RegionView* GetRegionView() const { return regionView; }
    void SetRegionView(::RegionView* view) { regionView = view; }

    // Counts and powers; an id outside 0..4 gives an error line and 0.
    int GetNumberOfTroopsOfPlayerInRegion(int playerId) const;
    int GetNumberOfCitiesOfPlayerInRegion(int playerId) const;
    int GetPowerOfPlayerInRegion(int playerId) const;
    int GetCityPowerOfPlayer(int playerId) const;
    int GetNumberOfNomralCitiesOfPlayerInRegion(int playerId) const;
    bool IsAnyNormalCityInRegion() const;
    bool IsAnyCityInRegion() const;
    std::vector<int> GetPlayersWithTroopsInRegion() const;
    int GetWinningPlayerInRegion() const { return regionOwnerId; }
    int GetVictoryPointsNumberForControllingRegion() const { return mountainToken ? 2 : 1; }
    // The owner the powers give now, without storing it.
    int getPlayerWithMaxPowerInRegion() const;

    // Links.
    const std::vector<Connection>& GetRegionConnections() const { return connections; }
    std::vector<Region*> GetListOfNeighbours(bool waterNeigboursIncluded) const;
    bool IsRegionNeighbourOfRegion(const Region* region, bool waterNeigbourIncluded) const;
    bool IsRegionWaterNeighbourOfRegion(const Region* region) const;
    void AddNewConncection(Region* targetRegion, bool overWaterConncetion);

    // Rule queries.
    bool CanPlayerRecruitInRegion(int playerId, int settlersTargetPlayerId) const;
    bool CanPlayerMoveTroopsFromRegion(int playerId, bool moveOverWaterIncluded) const;
    bool CanPlayerBuildCityInRegion(int playerId) const;

    // Changes; each returns the player's new count.
    int AddTroopsOfPlayerToRegion(int playerId, int numberOfNewTroops);
    int RemoveTroopsOfPlayerFromRegion(int playerId, int numberOfRemovedTroops);
    int AddCityOfPlayerToRegion(int playerId, int numberOfNewCities);
    int RemoveCityOfPlayerFromRegion(int playerId, int numberOfNewCities);
    // Developer set-ups only: no checks, no first-city bookkeeping.
    int AddCitiesOfPlayerToRegion(int playerId, int numberOfNewTroops);
    int TakeAllCoins();
    void ResetCoins() { numberOfCoinsInRegion = coinsInRegionOnStart; }
    void ResetRegion();
    void RemoveAllTroopAndCities();
    void RemoveAllTokens();

    // Scratch counts of the computer players.
    void UpdateOwnedTroopsCopyToCurrentState() { OwnedTroopsCopy = ownedTroops; }
    void UpdateOwnedCitiesCopyToCurrentState() { OwnedCitiesCopy = ownedCities; }
    void UpdateNumberOfCoinsInRegionCopyToCurrentState() {
        NumberOfCoinsInRegionCopy = numberOfCoinsInRegion;
    }
    bool SaveOwnedTroopsCopyAsCurrent();

    // Identity and diagnostics.
    FullRegionID GetFullRegionID() const;
    std::string GetStringId() const;
    void debugErrorMessage(std::string_view message) const;

    // The click release on the region's collider.
    void OnMouseUpAsButton();

    // Logic copy: template data, counts, tokens and owner carried over; links still lead to the source's
    // tree until FixReferencesToCurrentTree re-points them into this region's own board.
    static std::unique_ptr<Region> GetLogicCopyOfRegion(const Region& regionToCopy,
                                                        Continent* parentContinent);
    void FixReferencesToCurrentTree();

    // Saved-game snapshot.
    RegionSnapshot GetDictionaryOfRegion() const;
    void SetupRegionFromDictionary(const RegionSnapshot* dictionary);

    engine::Event<Region*> OnRegionClicked;
    engine::Event<Region*, int, int> OnRegionOwnerHasChanged;
    engine::Event<Region*> OnCoinsTakenInRegion;

    // Scratch and heuristic fields, read and written only by the computer players.
    PlayerCounts OwnedTroopsCopy{};
    PlayerCounts OwnedCitiesCopy{};
    int NumberOfCoinsInRegionCopy = 0;
    double heuristicMaxNumberOfControlPoints = 0;
    std::vector<double> heuristicNumberOfControlPoints;
    int heuristicWinningPlayerID = 0;
    double heuristicControlDelta = 0;
    std::string StringID;
    int WhatToDestroyIndex = 0;
    int IndRegWithGoods = 0;
    double HeuristicValue = 0;

  private:
    static bool IsValidPlayerId(int playerId) { return playerId >= 0 && playerId < PlayerSlots; }
    int CityPowerOfMap() const;
    int PowerOf(int playerId, bool withTroops) const;
    void checkForNewOwner();

    Continent* continent = nullptr;
    bool hasGoodToken = false;
    bool isStartCity = false;
    int coinsInRegionOnStart = 0;
    std::vector<Connection> connections;
    GoodType goodToken = GoodType::NoGood;
    PlayerCounts ownedCities{};
    PlayerCounts ownedTroops{};
    int regionOwnerId = -1;
    int firstCityPlayerIndex = -1;
    ::RegionView* regionView = nullptr;
    int numberOfCoinsInRegion = 0;
    bool mountainToken = false;
};
