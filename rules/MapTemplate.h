#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The content of one map template ("Maps/Map 01" .. "Maps/Map 07") as read from assets/maps/*.json.
// The board model reads the rule data; the board views read the geometry, markers and sea routes.
// All coordinates are world units on the 34 x 26 board, x to the right and y up.
struct MapPoint {
    float x = 0;
    float y = 0;
};

struct MapMarker {
    std::string name;  // classified by name, as a region view wires its children ("PositionMarker", ...)
    MapPoint position;
};

struct MapConnection {
    int continent = -1;  // target, by position on the same map
    int region = -1;
    bool overWater = false;
};

struct MapSeaRoute {
    int continent = -1;  // target region of the route
    int region = -1;
    MapPoint start;
    MapPoint end;
};

struct MapRegionTemplate {
    std::string name;
    MapPoint position;
    std::vector<MapPoint> polygon;
    bool isStartCity = false;
    int coinsOnStart = 0;
    bool hasGoodToken = false;
    std::vector<MapConnection> connections;
    std::vector<MapMarker> markers;  // in child order
    std::vector<MapSeaRoute> seaRoutes;
};

struct MapContinentTemplate {
    std::string name;
    int victoryPoints = 1;
    std::vector<MapPoint> polygon;  // outline of the continent (its glow); its regions tile it exactly
    std::vector<MapRegionTemplate> regions;
};

struct MapTemplate {
    int number = 0;    // 1..7
    std::string name;  // object name of the map root, e.g. "Map 01"
    bool isSeaMap = false;
    bool isCrystalMap = false;
    int cityPower = 1;
    std::vector<MapContinentTemplate> continents;

    // Parses the JSON form. On failure returns nothing and sets error to a readable reason; never throws.
    static std::optional<MapTemplate> Parse(std::string_view json, std::string* error = nullptr);
    static std::optional<MapTemplate> Load(const std::string& path, std::string* error = nullptr);
};
