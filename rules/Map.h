#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"

class Board;
class Continent;
struct MapTemplate;

// One map of the board, built from a numbered template: its continents in order and the map-wide rule
// values (sea rules, city power).
class Map {
  public:
    static constexpr int DefaultCityPower = 1;
    using OnMapClickedHandler = std::function<void(Map* clickedMap)>;

    explicit Map(std::string name);
    ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    // The map of a template, or nothing (and the reason) when a link leads to a region the map lacks.
    static std::unique_ptr<Map> FromTemplate(const MapTemplate& data, Board* board,
                                             std::string* error = nullptr);

    std::string name;

    int MapPrefabNumber() const { return mapPrefabNumber; }
    bool IsSeaMap() const { return isSeaMap; }
    int CityPower() const { return cityPower; }
    bool IsCrystalMap() const { return isCrystalMap; }
    Board* GetBoard() const { return board; }
    void SetBoard(Board* value) { board = value; }

    std::vector<Continent*> GetContinents() const { return continents; }
    Continent* GetContinent(int Id) const;
    int GetIdOfContinentOnMap(const Continent* continent) const;
    std::array<int, 5> GetOwnedRegionsNumberArray() const;
    int GetRegionsNumberControlledByPlayer(int playerId) const;
    std::array<int, 5> GetOwnedContinentsNumberArray() const;
    int GetContinentsNumberControlledByPlayer(int playerId) const;
    int GetWinningPlayerOnMap() const;

    // The click release on the map's collider.
    void OnMouseUpAsButton();

    static std::unique_ptr<Map> GetLogicCopyOfMap(const Map& mapToCopy, Board* parentBoard);
    void FixReferencesToCurrentTree();

    engine::Event<Map*> OnMapClicked;

  private:
    int mapPrefabNumber = 0;
    bool isSeaMap = false;
    int cityPower = DefaultCityPower;
    bool isCrystalMap = false;
    std::vector<std::unique_ptr<Continent>> ownedContinents;
    std::vector<Continent*> continents;
    Board* board = nullptr;
};
