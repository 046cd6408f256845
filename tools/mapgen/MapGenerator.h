#pragma once

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tools/mapgen/MapDesign.h"

// Builds one map file from its design. Land is a set of cells of a hexagonal grid; every region and
// continent is a set of whole cells and its outline runs along cell edges, so regions tile their
// continent exactly and neighbours share their border vertex for vertex. Markers stand on cell centres.
class MapGenerator {
  public:
    explicit MapGenerator(MapDesign spec);

    // Runs every step; false with a reason when the design breaks a rule of the format.
    bool Generate(std::string* error);
    nlohmann::ordered_json ToJson() const;
    std::string Summary() const;
    const std::vector<std::string>& Warnings() const { return warnings_; }

  private:
    struct Point {
        double x = 0;
        double y = 0;
    };
    struct Marker {
        std::string name;
        Point position;
    };
    struct Route {
        int target = -1;
        Point start;
        Point end;
    };
    struct Region {
        int continent = -1;
        int indexInContinent = -1;
        std::vector<int> cells;
        Point position;
        std::vector<Point> polygon;
        bool isStart = false;
        int coins = 0;
        bool hasGood = false;
        std::vector<std::pair<int, bool>> links;  // target region, over water
        std::vector<Marker> markers;
        std::vector<Route> routes;
    };
    struct Continent {
        int victoryPoints = 1;
        std::vector<int> regions;  // in file order
        std::vector<Point> polygon;
    };

    // Cells are (X, r) with X and r of equal parity; the centre is (X * hx, 3 r * hy).
    int CellIndex(int X, int r) const;
    bool ValidCell(int X, int r) const;
    Point CellCentre(int cell) const;
    std::array<int, 6> Neighbours(int cell) const;  // -1 off the grid; direction k at k * 60 degrees
    std::pair<int, int> VertexKey(int cell, int corner) const;
    Point VertexPosition(std::pair<int, int> key) const;
    Point JitteredPosition(std::pair<int, int> key) const;
    int NearestCell(Point p, const std::vector<int>& among) const;

    bool BuildContinents(std::string* error);
    std::vector<int> Grow(const std::vector<int>& cells, const std::vector<int>& seeds,
                          const std::vector<double>& weights) const;
    bool SplitRegions(std::string* error);
    bool Outline(const std::vector<int>& cells, std::vector<Point>* polygon, std::string* error) const;
    void OrderRegions();
    void SmoothBorders();
    void LinkLand();
    bool PlaceRuleData(std::string* error);
    bool LinkWater(std::string* error);
    bool PlaceMarkers(std::string* error);
    bool PlaceMarkersInRegion(Region& region, double spacing);
    bool CheckReachable(std::string* error) const;

    MapDesign spec_;
    int width_ = 0;
    int height_ = 0;
    std::vector<int> continentOfCell_;  // -1 water
    std::vector<int> regionOfCell_;     // -1 water
    std::vector<Continent> continents_;
    std::vector<Region> regions_;
    std::vector<std::string> warnings_;
    std::map<std::pair<int, int>, Point> smoothed_;
};
