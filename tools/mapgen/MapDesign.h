#pragma once

#include <vector>

// Hand-written design of one map: each continent a union of discs, and the rule data placed by world
// position (the generator picks the region under each point). Continents whose discs meet share a land
// border; a cell where discs of two continents overlap goes to the one it lies deeper in.
struct DesignPoint {
    float x = 0;
    float y = 0;
};

struct Disc {
    float x = 0;
    float y = 0;
    float r = 1;
};

struct ContinentDesign {
    int regions = 1;
    int victoryPoints = 1;
    std::vector<Disc> discs;
};

struct CoinDesign {
    DesignPoint at;
    int coins = 1;
};

struct WaterLinkDesign {
    DesignPoint from;
    DesignPoint to;
};

struct MapDesign {
    int number = 1;
    bool isSeaMap = false;
    bool isCrystalMap = false;
    int cityPower = 1;
    unsigned seed = 1;  // coastline noise and border jitter
    std::vector<ContinentDesign> continents;
    DesignPoint start;
    std::vector<CoinDesign> coins;
    std::vector<WaterLinkDesign> waterLinks;
    int goodTokenSlots = 10;  // the start set holds ten tokens
};

std::vector<MapDesign> AllMapDesigns();
