/*
 * Holds the armies, cities, tokens and coins of one region and derives the owner from them. The
 * operations that change armies or cities finish with checkForNewOwner, which works out every
 * player's power through PowerOf, stores the leader and raises an event only when the owner
 * differs. Position and city power are looked up through the continent, its map and the board,
 * with fallbacks when a level is absent. Copies are made in two steps, first the region and then
 * its links; saved games store the counts and recompute the owner on loading.
 */
#include "rules/Region.h"

#include <algorithm>
#include <cstdint>

#include "engine/Log.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/Map.h"
#include "rules/MapClickFilter.h"
#include "rules/MapTemplate.h"
#include "rules/SoleLeader.h"

namespace {

// Counts wrap in 32 bits, as every peer computes them, instead of overflowing.
int WrapAdd(int a, int b) {
    // Unsigned addition is defined modulo 2^32, whereas signed overflow is undefined behaviour:
    // 2147483647 + 1 gives -2147483648 here.
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The low 32 bits of a product are the same for signed and unsigned operands, so ordinary results
// are unaffected: -2 times 3 is still -6.
int WrapMul(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

constexpr const char* kBadPlayerId = "Podano niepoprawny ID gracza.";

}  // namespace

Region::Region(std::string name, Continent* continent) : name(std::move(name)), continent(continent) {}

// A negative coin count in the template becomes 0. The coins lying in the region also start at 0
// and appear only with ResetCoins, ResetRegion or a direct set.
Region::Region(const MapRegionTemplate& data, Continent* continent)
    : name(data.name),
      continent(continent),
      hasGoodToken(data.hasGoodToken),
      isStartCity(data.isStartCity),
      coinsInRegionOnStart(std::max(0, data.coinsOnStart)) {}

bool Region::SetGoodToken(GoodType good) {
    if (!hasGoodToken) {
        debugErrorMessage("This region has no Token!");
        return false;
    }
    goodToken = good;
    return true;
}

int Region::GetNumberOfTroopsOfPlayerInRegion(int playerId) const {
    if (!IsValidPlayerId(playerId)) {
        debugErrorMessage(kBadPlayerId);
        return 0;
    }
    return ownedTroops[playerId];
}

int Region::GetNumberOfCitiesOfPlayerInRegion(int playerId) const {
    if (!IsValidPlayerId(playerId)) {
        debugErrorMessage(kBadPlayerId);
        return 0;
    }
    return ownedCities[playerId];
}

// A region without a continent or map still has a usable power, as the default city power stands
// in.
int Region::CityPowerOfMap() const {
    const Map* map = continent != nullptr ? continent->GetMap() : nullptr;
    return map != nullptr ? map->CityPower() : Map::DefaultCityPower;
}

// Callers must have checked the id, since it indexes the arrays directly. On a mountain the player
// of the first city gets 1 extra, with or without troops counted. If a city is worth 2, one city
// and three armies give 5, or 6 with that bonus.
int Region::PowerOf(int playerId, bool withTroops) const {
    int power = WrapMul(ownedCities[playerId], CityPowerOfMap());
    if (withTroops) power = WrapAdd(power, ownedTroops[playerId]);
    if (mountainToken && playerId == firstCityPlayerIndex) power = WrapAdd(power, 1);
    return power;
}

int Region::GetPowerOfPlayerInRegion(int playerId) const {
    if (!IsValidPlayerId(playerId)) {
        debugErrorMessage(kBadPlayerId);
        return 0;
    }
    return PowerOf(playerId, true);
}

int Region::GetCityPowerOfPlayer(int playerId) const {
    if (!IsValidPlayerId(playerId)) {
        debugErrorMessage(kBadPlayerId);
        return 0;
    }
    return PowerOf(playerId, false);
}

int Region::GetNumberOfNomralCitiesOfPlayerInRegion(int playerId) const {
    int cities = GetNumberOfCitiesOfPlayerInRegion(playerId);
    // MountainCityPlayerIndex is -1 when there is no mountain city, so without the id check a
    // playerId of -1 would match it and turn the 0 into -1.
    if (IsValidPlayerId(playerId) && MountainCityPlayerIndex() == playerId) --cities;
    return cities;
}

bool Region::IsAnyNormalCityInRegion() const {
    for (int p = 0; p < PlayerSlots; ++p) {
        // The mountain city is included in its player's count and has to come off: a count of 1
        // leaves no normal city, a count of 2 leaves one.
        const int normal = ownedCities[p] - (MountainCityPlayerIndex() == p ? 1 : 0);
        if (normal >= 1) return true;
    }
    return false;
}

bool Region::IsAnyCityInRegion() const {
    return std::any_of(ownedCities.begin(), ownedCities.end(), [](int c) { return c > 0; });
}

std::vector<int> Region::GetPlayersWithTroopsInRegion() const {
    std::vector<int> players;
    for (int p = 0; p < PlayerSlots; ++p) {
        if (ownedTroops[p] > 0) players.push_back(p);
    }
    return players;
}

int Region::getPlayerWithMaxPowerInRegion() const {
    PlayerCounts powers{};
    for (int p = 0; p < PlayerSlots; ++p) powers[static_cast<std::size_t>(p)] = PowerOf(p, true);
    return SoleLeader(powers);
}

// The new owner is stored before the event is raised, so a handler that asks RegionOwnerId already
// sees it. The event passes the new id first, then the previous one.
void Region::checkForNewOwner() {
    const int previous = regionOwnerId;
    regionOwnerId = getPlayerWithMaxPowerInRegion();
    if (regionOwnerId != previous) OnRegionOwnerHasChanged.Raise(this, regionOwnerId, previous);
}

// Follows the connections one by one, so a region reached by two admitted connections is listed
// twice.
std::vector<Region*> Region::GetListOfNeighbours(bool waterNeigboursIncluded) const {
    std::vector<Region*> neighbours;
    neighbours.reserve(connections.size());
    for (const Connection& c : connections) {
        if (waterNeigboursIncluded || !c.IsOverWaterConnection()) neighbours.push_back(c.TargetRegion());
    }
    return neighbours;
}

// One admitted connection is enough: a region linked by both land and water still counts as a
// neighbour when water is left out.
bool Region::IsRegionNeighbourOfRegion(const Region* region, bool waterNeigbourIncluded) const {
    return std::any_of(connections.begin(), connections.end(), [&](const Connection& c) {
        return c.TargetRegion() == region && (waterNeigbourIncluded || !c.IsOverWaterConnection());
    });
}

bool Region::IsRegionWaterNeighbourOfRegion(const Region* region) const {
    return std::any_of(connections.begin(), connections.end(), [&](const Connection& c) {
        return c.TargetRegion() == region && c.IsOverWaterConnection();
    });
}

void Region::AddNewConncection(Region* targetRegion, bool overWaterConncetion) {
    connections.emplace_back(targetRegion, overWaterConncetion);
}

// A start city is open to every player; elsewhere the player needs a city of his own or, with a
// settlers target, a city of that target player.
bool Region::CanPlayerRecruitInRegion(int playerId, int settlersTargetPlayerId) const {
    if (!IsValidPlayerId(playerId)) {
        debugErrorMessage(kBadPlayerId);
        return false;
    }
    if (isStartCity) return true;
    if (ownedCities[playerId] >= 1) return true;
    // -1 stands for no target and is an ordinary case, so it is answered before the id check,
    // which would log an error.
    if (settlersTargetPlayerId == -1) return false;
    if (!IsValidPlayerId(settlersTargetPlayerId)) {
        debugErrorMessage(kBadPlayerId);
        return false;
    }
    return ownedCities[settlersTargetPlayerId] >= 1;
}

// On a mountain a single army cannot leave, while with two armies one may. An invalid id counts as
// 0 armies and ends in false. There must also be a connection of an admitted kind to leave by.
bool Region::CanPlayerMoveTroopsFromRegion(int playerId, bool moveOverWaterIncluded) const {
    int movable = GetNumberOfTroopsOfPlayerInRegion(playerId);
    // One army always stays on a mountain.
    if (mountainToken) movable -= 1;
    if (movable < 1) return false;
    if (moveOverWaterIncluded) return !connections.empty();
    return std::any_of(connections.begin(), connections.end(),
                       [](const Connection& c) { return !c.IsOverWaterConnection(); });
}

// One army of the player here is enough. An invalid id is logged by the count query and gives
// false.
bool Region::CanPlayerBuildCityInRegion(int playerId) const {
    return GetNumberOfTroopsOfPlayerInRegion(playerId) >= 1;
}

int Region::AddTroopsOfPlayerToRegion(int playerId, int numberOfNewTroops) {
    if (!IsValidPlayerId(playerId)) {
        debugErrorMessage(kBadPlayerId);
        return 0;
    }
    if (numberOfNewTroops < 0) {
        debugErrorMessage(
            "Próba dodania ujemnej ilości żołnierzy do regionu! Jak chcesz Odejmować żołnierzy skorzystaj z "
            "RemoveTroopsOfPlayerFromRegion");
        return ownedTroops[playerId];
    }
    ownedTroops[playerId] = WrapAdd(ownedTroops[playerId], numberOfNewTroops);
    checkForNewOwner();
    return ownedTroops[playerId];
}

int Region::RemoveTroopsOfPlayerFromRegion(int playerId, int numberOfRemovedTroops) {
    if (!IsValidPlayerId(playerId)) {
        debugErrorMessage(kBadPlayerId);
        return 0;
    }
    if (numberOfRemovedTroops < 0) {
        debugErrorMessage(
            "Próba usunięcia ujemnej ilości żołnierzy z regionu! Jak chcesz Dodać żołnierzy skorzystaj z "
            "AddTroopsOfPlayerToRegion");
        return ownedTroops[playerId];
    }
    ownedTroops[playerId] = WrapAdd(ownedTroops[playerId], -numberOfRemovedTroops);
    // Clamped before the recount, so a negative number does not enter the power: removing 3 from 2
    // armies gives -1, which becomes 0.
    if (ownedTroops[playerId] < 0) {
        debugErrorMessage(
            "Negative Number Of troops in region! 0 value to number of troops will be assigned.");
        ownedTroops[playerId] = 0;
    }
    checkForNewOwner();
    return ownedTroops[playerId];
}

int Region::AddCityOfPlayerToRegion(int playerId, int numberOfNewCities) {
    if (!IsValidPlayerId(playerId)) {
        debugErrorMessage(kBadPlayerId);
        return 0;
    }
    if (numberOfNewCities < 0) {
        debugErrorMessage(
            "Próba dodania ujemnej ilości miast do regionu! Jak chcesz usunąć miasta skorzystaj z "
            "RemoveCityOfPlayerFromRegion");
        return ownedCities[playerId];
    }
    if (!CanPlayerBuildCityInRegion(playerId)) {
        debugErrorMessage("Gracz " + std::to_string(playerId) +
                          " nie moze budowac miasta w regionie: " + GetStringId());
        return ownedCities[playerId];
    }
    // Must be tested before the count grows, or the region would already seem to have a city. If
    // player 2 builds first and player 0 later, the index stays 2.
    if (!IsAnyCityInRegion()) firstCityPlayerIndex = playerId;
    ownedCities[playerId] = WrapAdd(ownedCities[playerId], numberOfNewCities);
    checkForNewOwner();
    return ownedCities[playerId];
}

int Region::RemoveCityOfPlayerFromRegion(int playerId, int numberOfNewCities) {
    if (!IsValidPlayerId(playerId)) {
        debugErrorMessage(kBadPlayerId);
        return 0;
    }
    if (numberOfNewCities < 0) {
        debugErrorMessage(
            "Próba usunięcia ujemnej ilości miast z regionu! Jak chcesz dodać miasta skorzystaj z "
            "AddCityOfPlayerToRegion");
        return ownedCities[playerId];
    }
    ownedCities[playerId] = WrapAdd(ownedCities[playerId], -numberOfNewCities);
    if (ownedCities[playerId] < 0) debugErrorMessage("Negative Number Of cities in region!");
    // The first-city mark is cleared when its holder's last city goes; it is not handed on to
    // another player who still has a city here.
    if (ownedCities[playerId] == 0 && firstCityPlayerIndex == playerId) firstCityPlayerIndex = -1;
    checkForNewOwner();
    return ownedCities[playerId];
}

int Region::AddCitiesOfPlayerToRegion(int playerId, int numberOfNewTroops) {
    if (!IsValidPlayerId(playerId)) {
        debugErrorMessage(kBadPlayerId);
        return 0;
    }
    ownedCities[playerId] = WrapAdd(ownedCities[playerId], numberOfNewTroops);
    checkForNewOwner();
    return ownedCities[playerId];
}

int Region::TakeAllCoins() {
    const int coins = numberOfCoinsInRegion;
    // Emptied before the event, so handlers find no coins left; the amount taken is known only
    // from the return value. An empty region raises nothing.
    numberOfCoinsInRegion = 0;
    if (coins > 0) OnCoinsTakenInRegion.Raise(this);
    return coins;
}

void Region::RemoveAllTroopAndCities() {
    ownedTroops.fill(0);
    ownedCities.fill(0);
    // Cleared before the recount, or on a mountain the former first-city player would keep 1 power
    // in an empty region.
    firstCityPlayerIndex = -1;
    checkForNewOwner();
}

void Region::ResetRegion() {
    goodToken = GoodType::NoGood;
    // Cleared before the recount, so a reset raises no owner event.
    regionOwnerId = -1;
    mountainToken = false;
    RemoveAllTroopAndCities();
    // Written directly, so refilling or emptying the coins in a reset does not raise
    // OnCoinsTakenInRegion.
    numberOfCoinsInRegion = coinsInRegionOnStart;
}

// Does not recount the owner; the stored one stays until the next operation that does.
void Region::RemoveAllTokens() {
    mountainToken = false;
    goodToken = GoodType::NoGood;
}

bool Region::SaveOwnedTroopsCopyAsCurrent() {
    // The copy has the fixed length of the counts, so only its values need a check.
    if (std::any_of(OwnedTroopsCopy.begin(), OwnedTroopsCopy.end(), [](int t) { return t < 0; })) {
        debugErrorMessage("Próba przypisania ujemnej ilości graczy w regionie!");
        return false;
    }
    // All five counts change in one assignment and the owner is judged once on the final armies,
    // so no owner event is raised for a state in between. Cities are not touched by this.
    ownedTroops = OwnedTroopsCopy;
    checkForNewOwner();
    return true;
}

// Each position is asked of the level above: region from continent, continent from map, map from
// board. Without a continent the id is invalid; without a map only the region's position is known;
// without a board only the map's position is -1.
FullRegionID Region::GetFullRegionID() const {
    if (continent == nullptr) return FullRegionID::InvalidID();
    const Map* map = continent->GetMap();
    const int regionId = continent->GetIdOfRegionOnContinent(this);
    if (map == nullptr) return FullRegionID(-1, -1, regionId);
    const Board* board = map->GetBoard();
    return FullRegionID(board != nullptr ? board->GetIdOfMapOnBoard(map) : -1,
                        map->GetIdOfContinentOnMap(continent), regionId);
}

// An absent continent or map leaves its part of the text blank, so error lines can also be written
// for a detached region.
std::string Region::GetStringId() const {
    const Map* map = continent != nullptr ? continent->GetMap() : nullptr;
    return name + " On Continent: " + (continent != nullptr ? continent->name : std::string()) +
           " On Map: " + (map != nullptr ? map->name : std::string());
}

void Region::debugErrorMessage(std::string_view message) const {
    engine::Log::Error(std::string(message) + " Region: " + GetStringId());
}

void Region::OnMouseUpAsButton() {
    // An ignored click leaves before the log line and the event, so listeners do not learn of it.
    if (MapClickFilter::IsClickIgnored()) return;
    engine::Log::Info("Clicked: " + GetStringId());
    OnRegionClicked.Raise(this);
}

// A null parentContinent keeps the source's continent. The owner is copied, not recounted, so no
// event is raised. Event handlers, the view and the scratch fields are not carried over. Run
// FixReferencesToCurrentTree only when the whole copied board stands, because it looks the targets
// up there.
std::unique_ptr<Region> Region::GetLogicCopyOfRegion(const Region& regionToCopy, Continent* parentContinent) {
    auto copy = std::make_unique<Region>(
        regionToCopy.name, parentContinent != nullptr ? parentContinent : regionToCopy.continent);
    copy->hasGoodToken = regionToCopy.hasGoodToken;
    copy->isStartCity = regionToCopy.isStartCity;
    copy->coinsInRegionOnStart = regionToCopy.coinsInRegionOnStart;
    copy->numberOfCoinsInRegion = regionToCopy.numberOfCoinsInRegion;
    copy->goodToken = regionToCopy.goodToken;
    copy->ownedCities = regionToCopy.ownedCities;
    copy->ownedTroops = regionToCopy.ownedTroops;
    copy->regionOwnerId = regionToCopy.regionOwnerId;
    copy->firstCityPlayerIndex = regionToCopy.firstCityPlayerIndex;
    copy->mountainToken = regionToCopy.mountainToken;
    copy->connections.reserve(regionToCopy.connections.size());
    for (const Connection& c : regionToCopy.connections) {
        copy->connections.emplace_back(c.TargetRegion(), c.IsOverWaterConnection());
    }
    return copy;
}

// Takes each old target's position in its own tree and fetches the region at that position from
// this region's board. The source tree must therefore still exist during the call. Without a
// board, or for a link without a target, the target becomes null while the water flag is kept.
void Region::FixReferencesToCurrentTree() {
    const Map* map = continent != nullptr ? continent->GetMap() : nullptr;
    const Board* board = map != nullptr ? map->GetBoard() : nullptr;
    for (Connection& c : connections) {
        Region* target = nullptr;
        if (board != nullptr && c.TargetRegion() != nullptr)
            target = board->GetRegion(c.TargetRegion()->GetFullRegionID());
        c = Connection(target, c.IsOverWaterConnection());
    }
}

// The owner is left out because it follows from the counts and SetupRegionFromDictionary works it
// out again. The links and the token slot flag are not stored either.
RegionSnapshot Region::GetDictionaryOfRegion() const {
    RegionSnapshot s;
    s.isStartCity = isStartCity;
    s.ownedCities = ownedCities;
    s.ownedTroops = ownedTroops;
    s.firstCityPlayerIndex = firstCityPlayerIndex;
    s.goodToken = goodToken;
    s.mountainToken = mountainToken;
    s.coinsInRegionOnStart = coinsInRegionOnStart;
    s.numberOfCoinsInRegion = numberOfCoinsInRegion;
    return s;
}

// A field absent from the snapshot keeps the region's present value, and a null snapshot changes
// nothing.
void Region::SetupRegionFromDictionary(const RegionSnapshot* dictionary) {
    if (dictionary == nullptr) return;
    const RegionSnapshot& s = *dictionary;
    if (s.isStartCity) isStartCity = *s.isStartCity;
    if (s.ownedCities) ownedCities = *s.ownedCities;
    if (s.ownedTroops) ownedTroops = *s.ownedTroops;
    if (s.firstCityPlayerIndex) firstCityPlayerIndex = *s.firstCityPlayerIndex;
    if (s.goodToken) goodToken = *s.goodToken;
    if (s.mountainToken) mountainToken = *s.mountainToken;
    if (s.coinsInRegionOnStart) coinsInRegionOnStart = *s.coinsInRegionOnStart;
    if (s.numberOfCoinsInRegion) numberOfCoinsInRegion = *s.numberOfCoinsInRegion;
    // Comes after all fields are set, since power depends on cities, armies, the first-city index
    // and the mountain token together.
    checkForNewOwner();
    // Asked directly, because the region raises no event when its owner comes out the same as
    // before.
    if (continent != nullptr) continent->CheckForNewOwner();
}
