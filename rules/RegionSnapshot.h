#pragma once

#include <array>
#include <optional>

#include "rules/Enums.h"

// The saved state of one region, key by key; a saved game keeps one per region. Every key is optional:
// a missing one leaves the region's field as it is when the snapshot is applied. The saved-game codec
// maps it to and from its stored dictionary.
struct RegionSnapshot {
    std::optional<bool> isStartCity;                // "sc"
    std::optional<std::array<int, 5>> ownedCities;  // "oc"
    std::optional<std::array<int, 5>> ownedTroops;  // "ot"
    std::optional<int> firstCityPlayerIndex;        // "fcpi"
    std::optional<GoodType> goodToken;              // "gt"
    std::optional<bool> mountainToken;              // "mt"
    std::optional<int> coinsInRegionOnStart;        // "crs"
    std::optional<int> numberOfCoinsInRegion;       // "ncr"
};
