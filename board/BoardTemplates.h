#pragma once

#include <memory>
#include <string>
#include <vector>

class Board;
struct MapTemplate;

namespace engine {
class GameObject;
}

// The board's templates: the pieces ("Troops/Troops", "Cities/City", ...) and the maps "Maps/Map 01" to
// "Maps/Map 07", built from the map files, and the object "Board" that links them to a board model.
namespace BoardTemplates {

// Sorting orders of the board, back to front.
namespace Order {
constexpr int Background = 0;
constexpr int RegionGlow = 10;
constexpr int ContinentGlow = 12;
constexpr int Shade = 40;
constexpr int SelectionMask = 44;
constexpr int Selection = 45;
constexpr int Token = 60;
constexpr int Chest = 62;
constexpr int PointMarker = 64;
constexpr int City = 100;
constexpr int Troops = 110;
constexpr int Ship = 120;
constexpr int ArrowShadow = 129;
constexpr int Arrow = 130;
constexpr int Sword = 135;
}  // namespace Order

// The width of one map in world units (its picture and the sea around it): maps of one board lie this
// far apart.
constexpr float MapWidth = 34;

// The paths of the piece templates.
const std::vector<std::string>& PiecePaths();

// Registers every board template in the current engine (once per engine; later calls do nothing).
void RegisterAll();

// The object "Board" for the model: one map object per map (from its template) with a view per region
// and continent, each linked both ways to its model; sea routes point to their target regions. Null,
// with an error line, when a map template is missing or its shape differs from the model's.
engine::GameObject* CreateBoardObject(Board& model);

// The map's ambience, from its own outlines: waves over open sea, pines on every continent and fish in
// the sea around them, and the map's MapView (dust and waves by the preference).
void AddMapAmbience(engine::GameObject* map, const MapTemplate& data);

// The shade over the whole board while a choice is open, as an object of the active scene.
engine::GameObject* CreateSelectionShade();

}  // namespace BoardTemplates
