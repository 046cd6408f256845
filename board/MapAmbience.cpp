/*
 * Adds waves, pines and fish to a finished map object, using only the polygons of the map
 * template. The waves are one particle system emitting from a mesh of open-sea cells, while pines
 * and fish come from emitters bounded by polygon outlines. The decoration templates have to be
 * registered before the emitters look them up, and the MapView is added last, once the waves
 * exist.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "board/BoardTemplates.h"
#include "board/MapView.h"
#include "board/ParticleSystemMobileLimiter.h"
#include "board/PolygonParticleEmiter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Mesh.h"
#include "engine/ParticleSystem.h"
#include "engine/PolygonCollider2D.h"
#include "engine/Template.h"
#include "frame/TarqAtlasesCollector.h"
#include "frame/TarqSpritePacker.h"
#include "rules/MapTemplate.h"

namespace BoardTemplates {
namespace {

using engine::GameObject;
using engine::Vector2;

// The board is centred on the origin, so these are the distances from the centre to its edges.
constexpr float kHalfWidth = MapWidth / 2, kHalfHeight = 13;
// Waves rise in open sea only: cells of this size whose samples all keep this far from every coast.
constexpr float kSeaCell = 2, kCoastMargin = 0.6f;

std::vector<Vector2> Points(const std::vector<MapPoint>& polygon) {
    std::vector<Vector2> out;
    for (const MapPoint& p : polygon) out.push_back({p.x, p.y});
    return out;
}

// Counts the edges crossed by a ray from the point towards greater x; an odd count means inside.
// For a square from (0, 0) to (2, 2), the point (1, 1) crosses only the edge at x = 2. Comparing
// both ends with the same strict test skips horizontal edges, so the division never meets zero,
// and counts a shared vertex once. An empty polygon gives false, as the loop never runs.
bool Inside(const std::vector<MapPoint>& polygon, float x, float y) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const MapPoint &a = polygon[i], &b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

bool OpenSea(const MapTemplate& data, float x, float y) {
    for (const MapContinentTemplate& continent : data.continents)
        if (!continent.polygon.empty() && Inside(continent.polygon, x, y)) return false;
    return true;
}

// The cells of open sea as one mesh: two triangles per cell.
std::shared_ptr<engine::Mesh> OpenSeaMesh(const MapTemplate& data) {
    auto mesh = std::make_shared<engine::Mesh>();
    // The small tolerance keeps rounding from dropping a last cell that ends exactly on the
    // border. Vertically, cells start at -13 and the last at 11, which makes 13 rows; a strip
    // narrower than a cell is left without waves.
    for (float x = -kHalfWidth; x + kSeaCell <= kHalfWidth + 1e-3f; x += kSeaCell) {
        for (float y = -kHalfHeight; y + kSeaCell <= kHalfHeight + 1e-3f; y += kSeaCell) {
            bool open = true;
            // Nine samples per cell, the outer ones beyond its sides: a cell starting at 0 is
            // tested at -0.6, 1 and 2.6 on each axis. One sample on land rejects the cell.
            for (float sx : {x - kCoastMargin, x + kSeaCell / 2, x + kSeaCell + kCoastMargin})
                for (float sy : {y - kCoastMargin, y + kSeaCell / 2, y + kSeaCell + kCoastMargin})
                    open = open && OpenSea(data, sx, sy);
            if (!open) continue;
            // Must be read before the corners are appended, as the triangles index from it: the
            // first cell uses 0, 1, 2 and 0, 2, 3, the second 4, 5, 6 and 4, 6, 7.
            const int first = static_cast<int>(mesh->vertices.size());
            mesh->vertices.insert(
                mesh->vertices.end(),
                {{x, y}, {x + kSeaCell, y}, {x + kSeaCell, y + kSeaCell}, {x, y + kSeaCell}});
            mesh->triangles.insert(mesh->triangles.end(),
                                   {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    }
    return mesh;
}

// Needs at least one point, since the search starts from the first; the caller skips polygons with
// fewer than three.
engine::Rect BoundsOf(const std::vector<MapPoint>& polygon) {
    float minX = polygon.front().x, maxX = minX, minY = polygon.front().y, maxY = minY;
    for (const MapPoint& p : polygon) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

// An emitter of decorations inside the outline its parent carries; the outline takes no clicks.
void AddEmitter(GameObject* parent, const char* area, std::vector<std::vector<Vector2>> paths,
                engine::Rect bounds, const char* name, const char* templatePath, float spacing, int count) {
    // The outline sits on an object of its own, so one parent can carry several areas without
    // their paths mixing.
    GameObject* areaObject = GameObject::Create(area, parent);
    auto* outline = areaObject->AddComponent<engine::PolygonCollider2D>();
    outline->SetPaths(std::move(paths));
    outline->SetEnabled(false);
    auto* emitter = GameObject::Create(name, areaObject)->AddComponent<PolygonParticleEmiter>();
    emitter->maxBounds = bounds;
    emitter->gridSpaceBetweenElements = spacing;
    emitter->maxParticels = count;
    emitter->particleTemplate = engine::Engine::Current()->templates().Find(templatePath);
}

}  // namespace

void AddMapAmbience(GameObject* map, const MapTemplate& data) {
    if (map == nullptr || engine::Engine::Current() == nullptr) return;
    // Has to come before the AddEmitter calls, which find the pine and fish templates by path.
    MapView::RegisterAmbienceTemplates();
    GameObject* waves = GameObject::Create("Waves", map);
    auto* wave = waves->AddComponent<engine::ParticleSystem>();
    wave->shape = engine::ParticleSystem::Shape::Mesh;
    wave->shapeMesh = OpenSeaMesh(data);
    wave->rateOverTime = 5;
    wave->maxParticles = 40;
    wave->startLifetime = 3;
    wave->startSpeed = 0.05f;
    wave->startSize = 0.8f;
    wave->startColor = engine::Color(1, 1, 1, 0.8f);
    wave->playOnAwake = true;
    wave->sortingOrder = Order::Background + 1;
    // The atlas or its packer may be absent; the waves then keep the sprite they were created
    // with.
    if (TarqAtlasesCollector* atlases = TarqAtlasesCollector::Instance())
        if (TarqSpritePacker* packer = atlases->OnMapElementsAtlas())
            wave->sprite = packer->GetSpriteByName("wave_0");
    waves->AddComponent<ParticleSystemMobileLimiter>();

    // Pines on every continent; fish leap in the sea around them (the board with the continents cut out).
    std::vector<std::vector<Vector2>> sea{{{-kHalfWidth, -kHalfHeight},
                                           {kHalfWidth, -kHalfHeight},
                                           {kHalfWidth, kHalfHeight},
                                           {-kHalfWidth, kHalfHeight}}};
    for (const MapContinentTemplate& continent : data.continents) {
        // Fewer than three points enclose no area, so such a continent gets neither pines nor a
        // hole in the sea.
        if (continent.polygon.size() < 3) continue;
        sea.push_back(Points(continent.polygon));
        // Pines hang under the continent's own object when the map has a child of that name,
        // otherwise directly under the map.
        GameObject* continentObject = map->FindChild(continent.name);
        AddEmitter(continentObject != nullptr ? continentObject : map, "Land", {Points(continent.polygon)},
                   BoundsOf(continent.polygon), "Pines", MapView::PineDecorationPath, 0.5f, 6);
    }
    // Comes after the loop because the sea needs every continent's path, and the move hands the
    // whole list over.
    AddEmitter(map, "Sea", std::move(sea),
               engine::Rect(-kHalfWidth, -kHalfHeight, 2 * kHalfWidth, 2 * kHalfHeight), "Fish",
               MapView::FishDecorationPath, 1, 10);

    // Last: its creation callback reads the waves and the preference.
    map->AddComponent<MapView>()->wavesParticleSystem = engine::Ref<engine::ParticleSystem>(wave);
}

}  // namespace BoardTemplates
