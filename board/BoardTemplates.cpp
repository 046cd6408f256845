/*
 * Builds the board's objects in code and links them to the rules model. RegisterAll hands the
 * engine one builder function per template path; a builder creates a root object, adds its parts
 * and, where the piece has a view component, fills the view's pointers to them. CreateBoardObject
 * registers the templates, instantiates one map object per model map and pairs continents and
 * regions with the model by index, so both sides must keep the same order. Drawing order comes
 * from the Order constants plus small offsets, and several parts start hidden, tiny or transparent
 * until something else shows them.
 */
#include "board/BoardTemplates.h"

#include <cstdio>

#include "board/BoardArt.h"
#include "board/CityView.h"
#include "board/Glow.h"
#include "board/MapView.h"
#include "board/MoveArrow.h"
#include "board/RegionView.h"
#include "board/ShipView.h"
#include "board/StaticBoardLayer.h"
#include "board/TroopsView.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/PolygonCollider2D.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/TextRenderer.h"
#include "frame/TarqAtlasesCollector.h"
#include "frame/TarqSpriteMask.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/Map.h"
#include "rules/MapTemplate.h"
#include "rules/MapTemplateRegistry.h"
#include "rules/Region.h"

namespace BoardTemplates {
namespace {

using engine::GameObject;
using engine::SpriteRenderer;
using engine::Vector3;

// Hands a click release on a region's collider to its model.
class RegionClick : public engine::Component {
  public:
    // BuildMap sets this, while the view's model comes later from CreateBoardObject; the null
    // checks below cover a click in between.
    RegionView* view = nullptr;

  protected:
    void OnMouseUpAsButton() override {
        if (view != nullptr && view->RegionModel() != nullptr) view->RegionModel()->OnMouseUpAsButton();
    }
};

// Hands a click release on the map's own collider (behind the regions) to the map model.
class MapClick : public engine::Component {
  public:
    // Stays null in the template and is set by CreateBoardObject, where the model is known.
    Map* map = nullptr;

  protected:
    void OnMouseUpAsButton() override {
        if (map != nullptr) map->OnMouseUpAsButton();
    }
};

// Gives the sprite a child object of its own, so a part can be moved, scaled or hidden without
// touching its siblings. The sprite may be null: Label uses that for a marker whose picture is not
// chosen here.
SpriteRenderer* AddSprite(GameObject* parent, const char* name, std::shared_ptr<engine::Sprite> sprite,
                          int order, Vector3 local = {0, 0, 0}) {
    GameObject* object = GameObject::Create(name, parent);
    object->transform().SetLocalPosition(local);
    auto* renderer = object->AddComponent<SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->sortingOrder = order;
    return renderer;
}

engine::TextRenderer* AddLabel(GameObject* parent, int order, Vector3 local) {
    GameObject* object = GameObject::Create("Label", parent);
    object->transform().SetLocalPosition(local);
    auto* text = object->AddComponent<engine::TextRenderer>();
    text->fontSize = 26;
    text->pixelsPerUnit = 100;
    text->sortingOrder = order;
    return text;
}

// Adds the amount label in front of the piece's own sprites: for a city at order 100 the
// background gets 102, the text 103 and the colorblind marker 104. The marker goes 0.3 above the
// label and starts hidden; a caller that wants it elsewhere has to move it after this call, as
// BuildTroops and BuildCity do.
void Label(PlayerElementOnBoardView* piece, GameObject* root, int order, Vector3 at) {
    piece->amountTextBackgroundSprite =
        AddSprite(root, "LabelBackground", BoardArt::OnMap("amount_background"), order + 2, at);
    piece->amountText = AddLabel(root, order + 3, at + Vector3{0, 0.01f, 0});
    piece->colorblindMarker = AddSprite(root, "Colorblind", nullptr, order + 4, at + Vector3{0.0f, 0.3f, 0});
    piece->colorblindMarker->gameObject()->SetActive(false);
}

// A one-off burst of particles under parent, played by the piece's animation.
engine::ParticleSystem* AddBurst(GameObject* parent, const char* name, Vector3 local, int count, float speed,
                                 float size, float lifetime, engine::Color color, engine::Vector2 gravity,
                                 int order, const char* sprite) {
    GameObject* object = GameObject::Create(name, parent);
    object->transform().SetLocalPosition(local);
    auto* burst = object->AddComponent<engine::ParticleSystem>();
    // With no looping and a rate of 0, the particles come from the burst alone. The cap equals the
    // burst's count, so a single burst fits whole.
    burst->loop = false;
    burst->duration = 0.1f;
    burst->rateOverTime = 0;
    burst->burstCount = count;
    burst->maxParticles = count;
    burst->startSpeed = speed;
    burst->startSize = size;
    burst->startLifetime = lifetime;
    burst->startColor = color;
    burst->gravity = gravity;
    burst->sortingOrder = order;
    // A null name leaves the system's sprite at its default, as for the sparks and the coins.
    if (sprite != nullptr) burst->sprite = BoardArt::OnMap(sprite);
    return burst;
}

GameObject* BuildTroops() {
    GameObject* root = GameObject::Create("Troops");
    auto* view = root->AddComponent<TroopsView>();
    view->elementMainSprite = AddSprite(root, "Soldier", BoardArt::OnMap("soldier_1_0_0000"), Order::Troops);
    view->elementMainSprite->material = TroopsMaterialsAdjuster::troopsMaterial();
    view->elementMainSpriteMiniature =
        AddSprite(root, "SoldierMiniature", BoardArt::OnMap("soldier_m_1_0_0000"), Order::Troops + 1);
    view->elementMainSpriteMiniature->material = TroopsMaterialsAdjuster::troopsMiniatureMaterial();
    Label(view, root, Order::Troops, {0.36f, 0.16f, 0});
    // Label put the marker at a height of 0.16 + 0.3 = 0.46; this lowers it to 0.42, so it must
    // follow the Label call.
    view->colorblindMarker->transform().SetLocalPosition({0.36f, 0.42f, 0});
    // Order 115 puts the lock in front of the soldier, the miniature and the label, which take 110
    // to 114.
    view->unitLockedIcon =
        AddSprite(root, "Locked", BoardArt::OnMap("ic_unit_locked"), Order::Troops + 5, {-0.26f, 0.78f, 0});
    view->unitLockedIcon->gameObject()->SetActive(false);
    // Sparks where the sword strikes.
    view->particleSystems.push_back(AddBurst(root, "Sparks", {0, 0.35f, 0}, 14, 1.6f, 0.08f, 0.45f,
                                             engine::Color(1, 0.86f, 0.45f), {0, -3}, Order::Sword + 1,
                                             nullptr));
    return root;
}

GameObject* BuildSword() {
    GameObject* root = GameObject::Create("Sword");
    // The sprite sits on the root itself, beside SwordSwing, so both share one transform and no
    // child object is needed.
    auto* sprite = root->AddComponent<SpriteRenderer>();
    sprite->sprite = BoardArt::OnMap("sword");
    sprite->sortingOrder = Order::Sword;
    root->AddComponent<SwordSwing>();
    return root;
}

GameObject* BuildShip() {
    GameObject* root = GameObject::Create("Ship");
    // Zero width and height, together with the hull's alpha of 0 below, keep a new ship unseen.
    // Whatever shows it has to raise both the scale and the alpha.
    root->transform().SetLocalScale({0, 0, 1});
    auto* ship = root->AddComponent<ShipView>();
    SpriteRenderer* hull = AddSprite(root, "Hull", BoardArt::OnMap("ship"), Order::Ship);
    hull->color = engine::Color::White().WithAlpha(0);
    ship->sprites.push_back(hull);
    return root;
}

GameObject* BuildMoveArrow() {
    GameObject* root = GameObject::Create("Move Arrow");
    auto* arrow = root->AddComponent<MoveArrow>();
    arrow->shadowIcon = AddSprite(root, "Shadow", BoardArt::OnMap("move_arrow_shadow"), Order::ArrowShadow);
    arrow->shadowIcon->transform().SetLocalScale({0.4f, 0.4f, 1});
    // Both icons start with alpha 0. The shadow's color is black and the arrow's is white, so
    // raising the alpha alone gives a dark shadow beneath an untinted arrow, with orders 129 and
    // 130 keeping them in that order.
    arrow->shadowIcon->color = engine::Color(0, 0, 0, 0);
    arrow->arrowIcon = AddSprite(root, "Arrow", BoardArt::OnMap("move_arrow"), Order::Arrow);
    arrow->arrowIcon->transform().SetLocalScale({0.4f, 0.4f, 1});
    arrow->arrowIcon->color = engine::Color::White().WithAlpha(0);
    return root;
}

// The flag's 12 frames of a seamless wave, looped.
std::shared_ptr<engine::AnimatorController> FlagWaving() {
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::AnimationState wave{"Wave", {}, 12, true};
    char name[32];
    for (int f = 0; f < 12; ++f) {
        // Padded to four digits, the names run from city_flag_0000 to city_flag_0011; their 14
        // characters and the terminator fit the buffer.
        std::snprintf(name, sizeof name, "city_flag_%04d", f);
        // A name the atlas lacks adds a null frame, which keeps the count at 12 and the other
        // frames in their places.
        wave.frames.push_back(BoardArt::OnMap(name));
    }
    controller->states.push_back(std::move(wave));
    return controller;
}

// A new city's parts start small; the build animation or a refresh brings them to full size.
constexpr Vector3 kCityStartScale{0.2f, 0.2f, 1};

GameObject* BuildCity() {
    GameObject* root = GameObject::Create("City");
    auto* view = root->AddComponent<CityView>();
    view->elementMainSprite = AddSprite(root, "Castle", BoardArt::OnMap("Castle_player1"), Order::City);
    view->elementMainSprite->transform().SetLocalScale(kCityStartScale);
    GameObject* flagObject = GameObject::Create("Flag", root);
    flagObject->transform().SetLocalPosition({0.05f, 0.9f, 0});
    flagObject->transform().SetLocalScale(kCityStartScale);
    auto* flagSprite = flagObject->AddComponent<SpriteRenderer>();
    flagSprite->sprite = BoardArt::OnMap("city_flag_0000");
    // One below the castle, so the castle covers the flag where they overlap.
    flagSprite->sortingOrder = Order::City - 1;
    auto* waving = flagObject->AddComponent<engine::Animator>();
    waving->controller = FlagWaving();
    view->flag = flagObject->AddComponent<CityFlag>();
    view->flag->spriteRenderer = flagSprite;
    view->flag->animator = waving;
    view->cityBuildParticleSystems.push_back(AddBurst(root, "Build Dust", {0, 0.1f, 0}, 18, 0.9f, 0.3f, 0.8f,
                                                      engine::Color(0.86f, 0.8f, 0.68f, 0.9f), {0, 0.3f},
                                                      Order::City + 2, "dust_particle"));
    Label(view, root, Order::City, {0.4f, 0.16f, 0});
    // Of the label's parts just the background starts small, like the castle and the flag; the
    // text and the marker keep their full size.
    view->amountTextBackgroundSprite->transform().SetLocalScale(kCityStartScale);
    // Replaces the height of 0.46 that Label gave the marker, as for the troops.
    view->colorblindMarker->transform().SetLocalPosition({0.4f, 0.42f, 0});
    // Order 105 keeps the icon in front of the label, whose parts take 102 to 104.
    view->mountainCityIcon = AddSprite(root, "MountainCityIcon", BoardArt::OnMap("ic_token_castle"),
                                       Order::City + 5, {-0.38f, 0.62f, 0});
    view->mountainCityIcon->gameObject()->SetActive(false);
    return root;
}

// Fills nothing in the view but the castle sprite: no flag, label, dust or mountain icon is made.
// Code that handles a CityView has to allow for a start city without these parts.
GameObject* BuildStartCity() {
    GameObject* root = GameObject::Create("StartCity");
    auto* view = root->AddComponent<CityView>();
    // The base keeps its full size and no pointer to it is stored in the view, so scaling the
    // castle leaves it as it is. Order 98 puts it behind the castle.
    AddSprite(root, "Base", BoardArt::OnMap("start_city_base"), Order::City - 2);
    view->elementMainSprite =
        AddSprite(root, "Castle", BoardArt::OnMap("start_city"), Order::City, {0, 0.05f, 0});
    view->elementMainSprite->transform().SetLocalScale(kCityStartScale);
    return root;
}

GameObject* BuildGoodToken() {
    GameObject* root = GameObject::Create("GoodToken");
    // The renderer gets an order but no sprite, so a new token shows no picture until one is
    // assigned to it.
    root->AddComponent<SpriteRenderer>()->sortingOrder = Order::Token;
    return root;
}

GameObject* BuildCoinsChest() {
    GameObject* root = GameObject::Create("Coins Chest");
    auto* chest = root->AddComponent<CoinsChest>();
    chest->chestSpriteRenderer = AddSprite(root, "Chest", BoardArt::OnMap("coins_chest"), Order::Chest);
    // Coins draw at 63, one above the chest, and so fly in front of it.
    chest->coinsParticleSystems = AddBurst(root, "Coins", {0, 0.15f, 0}, 12, 2.2f, 0.12f, 0.8f,
                                           engine::Color(1, 0.82f, 0.2f), {0, -5}, Order::Chest + 1, nullptr);
    return root;
}

GameObject* BuildAdditionalPoint() {
    GameObject* root = GameObject::Create("Additional Region Point");
    // The root is switched off while its parts are added and on again once back and number are
    // set, so the view is first active with both pointers filled.
    root->SetActive(false);
    auto* view = root->AddComponent<AdditionalRegionPointView>();
    view->back = AddSprite(root, "Back", BoardArt::OnMap("additional_point_back"), Order::PointMarker);
    view->number = AddSprite(root, "Number", BoardArt::OnMap("additional_point_1"), Order::PointMarker + 1);
    root->SetActive(true);
    return root;
}

// Turns map coordinates into offsets from origin, keeping the order of the points: (5, 3) with
// origin (4, 1) becomes (1, 2).
std::vector<engine::Vector2> LocalPolygon(const std::vector<MapPoint>& polygon, MapPoint origin) {
    std::vector<engine::Vector2> points;
    points.reserve(polygon.size());
    for (const MapPoint& p : polygon) points.push_back({p.x - origin.x, p.y - origin.y});
    return points;
}

// "Maps/Map NN": the map's background, its map collider, and per continent and region their objects.
GameObject* BuildMap(int number) {
    std::string error;
    const auto data = MapTemplateRegistry::Get(MapTemplateRegistry::PathOfMapNumber(number), &error);
    // Without map data there is nothing to build; the null result makes CreateBoardObject give up
    // the whole board.
    if (!data) {
        engine::Log::Error("Map template " + std::to_string(number) + ": " + error);
        return nullptr;
    }
    GameObject* root = GameObject::Create(data->name);
    GameObject* background = GameObject::Create("Background", root);
    auto* layer = background->AddComponent<StaticBoardLayer>();
    layer->sprite = BoardArt::OfMap(number, "board");
    layer->sortingOrder = Order::Background;
    auto* mapCollider = background->AddComponent<engine::PolygonCollider2D>();
    // The rectangle is 34 wide, the same as MapWidth, so the colliders of neighbouring maps meet
    // at their edges without overlapping. A change to one needs the same change to the other.
    mapCollider->SetPaths({{{-17, -13}, {17, -13}, {17, 13}, {-17, 13}}});
    background->AddComponent<MapClick>();

    // Continents and regions are created in the order of the template because CreateBoardObject
    // later matches their views to the model by index.
    for (std::size_t ci = 0; ci < data->continents.size(); ++ci) {
        const MapContinentTemplate& continent = data->continents[ci];
        GameObject* continentObject = GameObject::Create(continent.name, root);
        SpriteRenderer* continentGlow =
            AddSprite(continentObject, "Glow", BoardArt::OfMap(number, "glow_c" + std::to_string(ci)),
                      Order::ContinentGlow);
        continentGlow->SetEnabled(false);
        layer->Bake(continentGlow);
        continentObject->AddComponent<ContinentView>();
        for (std::size_t ri = 0; ri < continent.regions.size(); ++ri) {
            const MapRegionTemplate& region = continent.regions[ri];
            GameObject* regionObject = GameObject::Create(region.name, continentObject);
            // The template gives region and marker positions in map coordinates. Setting them as
            // world positions works because the map's root has not been moved yet;
            // CreateBoardObject shifts the finished map as a whole.
            regionObject->transform().SetPosition({region.position.x, region.position.y, 0});
            for (const MapMarker& marker : region.markers) {
                GameObject* markerObject = GameObject::Create(marker.name, regionObject);
                markerObject->transform().SetPosition({marker.position.x, marker.position.y, 0});
                // Markers are otherwise empty objects that hold a name and a place. A name
                // containing "Mountain" anywhere also gets the mountain token's picture.
                if (marker.name.find("Mountain") != std::string::npos) {
                    auto* token = markerObject->AddComponent<SpriteRenderer>();
                    token->sprite = BoardArt::OnMap("ic_token_mountain");
                    token->sortingOrder = Order::Token;
                }
            }
            // Indexes count from 0 in template order, so the first region of the second continent
            // gets "_c1_r0" and asks for "glow_c1_r0" and "selection_c1_r0". Reordering a map file
            // therefore also changes which art each region gets.
            const std::string id = "_c" + std::to_string(ci) + "_r" + std::to_string(ri);
            SpriteRenderer* glow =
                AddSprite(regionObject, "Glow", BoardArt::OfMap(number, "glow" + id), Order::RegionGlow);
            glow->SetEnabled(false);
            layer->Bake(glow);
            SpriteRenderer* selection = AddSprite(
                regionObject, "Selection", BoardArt::OfMap(number, "selection" + id), Order::Selection);
            selection->SetEnabled(false);
            layer->Bake(selection);
            // The mask is a child of the selection, so it follows the selection's transform, and
            // at 44 it sorts just below it. Its renderer gets no sprite here.
            GameObject* maskObject = GameObject::Create("Mask", selection->gameObject());
            auto* maskSprite = maskObject->AddComponent<SpriteRenderer>();
            maskSprite->sortingOrder = Order::SelectionMask;
            maskObject->AddComponent<TarqSpriteMask>();
            auto* collider = regionObject->AddComponent<engine::PolygonCollider2D>();
            // Collider points are relative to the region object, which already stands at
            // region.position, so that position is taken off each point.
            collider->SetPaths({LocalPolygon(region.polygon, region.position)});
            auto* view = regionObject->AddComponent<RegionView>();
            regionObject->AddComponent<RegionClick>()->view = view;
            for (const MapSeaRoute& route : region.seaRoutes) {
                // Both ends are stored relative to the region, like the collider. The entries keep
                // the order of seaRoutes, because CreateBoardObject fills in each targetRegion by
                // the same index once the model is known.
                RegionView::WaterConnectionInfo info;
                info.startCords = {route.start.x - region.position.x, route.start.y - region.position.y};
                info.endCords = {route.end.x - region.position.x, route.end.y - region.position.y};
                view->waterConnectionsInfo.push_back(info);
            }
        }
    }
    AddMapAmbience(root, *data);
    return root;
}

}  // namespace

const std::vector<std::string>& PiecePaths() {
    // These are the nine piece paths that RegisterAll registers; a new piece has to be added in
    // both places.
    static const std::vector<std::string> paths{"Troops/Troops",
                                                "Troops/Sword",
                                                "Troops/Ship",
                                                "Troops/Move Arrow",
                                                "Cities/City",
                                                "Cities/StartCity",
                                                "Goods/GoodToken",
                                                "Animation Prefabs/Coins Chest",
                                                "Additional Region Point"};
    return paths;
}

void RegisterAll() {
    engine::Engine* running = engine::Engine::Current();
    // Templates belong to an engine, so with none running there is nowhere to register them.
    if (running == nullptr) return;
    // The collector first: pieces built inside a template build could not make it there.
    TarqAtlasesCollector::CreateInstanceIfNeeded();
    MapView::RegisterAmbienceTemplates();
    engine::Templates& templates = running->templates();
    // The first piece path stands for the whole set: if it is found, the pieces and maps below
    // were registered by an earlier call. It has to stay among the paths registered here.
    if (templates.Find("Troops/Troops") != nullptr) return;
    templates.Register("Troops/Troops", BuildTroops);
    templates.Register("Troops/Sword", BuildSword);
    templates.Register("Troops/Ship", BuildShip);
    templates.Register("Troops/Move Arrow", BuildMoveArrow);
    templates.Register("Cities/City", BuildCity);
    templates.Register("Cities/StartCity", BuildStartCity);
    templates.Register("Goods/GoodToken", BuildGoodToken);
    templates.Register("Animation Prefabs/Coins Chest", BuildCoinsChest);
    templates.Register("Additional Region Point", BuildAdditionalPoint);
    // The number is captured by value, so each builder keeps its own map after the loop variable
    // is gone. Both end numbers are included.
    for (int n = Board::FirstMapNumber; n <= Board::LastMapNumber; ++n)
        templates.Register(MapTemplateRegistry::PathOfMapNumber(n), [n] { return BuildMap(n); });
}

engine::GameObject* CreateBoardObject(Board& model) {
    RegisterAll();
    GameObject* board = GameObject::Create(Board::BoardObjectName);
    const std::vector<Map*> maps = model.Maps();
    for (std::size_t mi = 0; mi < maps.size(); ++mi) {
        Map* map = maps[mi];
        const std::string path = MapTemplateRegistry::PathOfMapNumber(map->MapPrefabNumber());
        // The map data is read again beside the instance because the sea routes' targets are not
        // stored in the built objects.
        const auto data = MapTemplateRegistry::Get(path);
        GameObject* mapObject = engine::Instantiate(path, board);
        if (mapObject == nullptr || !data) {
            engine::Log::Error("The board has no template " + path);
            // Maps made so far are children of the board and go with it, so the caller gets a
            // complete board or null.
            engine::Destroy(board);
            return nullptr;
        }
        // Several maps lie side by side, centred on the board's origin; one map stays where its file has it.
        const float offset = (static_cast<float>(mi) - static_cast<float>(maps.size() - 1) / 2) * MapWidth;
        // With two maps the offsets are -17 and 17, with three -34, 0 and 34, and a single map
        // gets 0. The casts to float keep the half step that whole-number division would drop.
        mapObject->transform().SetLocalPosition({offset, 0, 0});
        if (auto* click = mapObject->GetComponentInChildren<MapClick>()) click->map = map;
        const std::vector<ContinentView*> continentViews =
            mapObject->GetComponentsInChildren<ContinentView>(true);
        const std::vector<Continent*> continents = map->GetContinents();
        // Pairing by index needs equal counts; this check comes before the loop so that neither
        // list is read past its end.
        if (continentViews.size() != continents.size()) {
            engine::Log::Error("Map template " + path + " differs from the board model");
            engine::Destroy(board);
            return nullptr;
        }
        for (std::size_t ci = 0; ci < continents.size(); ++ci) {
            ContinentView* continentView = continentViews[ci];
            continentView->continentModel = continents[ci];
            // The link goes both ways: the view reads its model, and the model can reach the view
            // that shows it.
            continents[ci]->SetContinentView(continentView);
            const std::vector<RegionView*> regionViews =
                continentView->gameObject()->GetComponentsInChildren<RegionView>(true);
            const auto& regions = continents[ci]->GetRegions();
            if (regionViews.size() != regions.size()) {
                engine::Log::Error("Map template " + path + " differs from the board model");
                engine::Destroy(board);
                return nullptr;
            }
            for (std::size_t ri = 0; ri < regions.size(); ++ri) {
                regionViews[ri]->regionModel = regions[ri];
                regions[ri]->SetRegionView(regionViews[ri]);
                // The indexes fit the template as well, since BuildMap made one view per template
                // entry and the view counts were checked against the model above.
                const auto& routes = data->continents[ci].regions[ri].seaRoutes;
                for (std::size_t k = 0; k < routes.size() && k < regionViews[ri]->waterConnectionsInfo.size();
                     ++k) {
                    // A route names its target by continent and region within the same map. The
                    // lookup goes through the model, so a target whose view is not linked yet is
                    // found as well; an unknown continent leaves targetRegion null.
                    Continent* target = map->GetContinent(routes[k].continent);
                    regionViews[ri]->waterConnectionsInfo[k].targetRegion =
                        target != nullptr ? target->GetRegion(routes[k].region) : nullptr;
                }
            }
        }
    }
    return board;
}

engine::GameObject* CreateSelectionShade() {
    GameObject* object = GameObject::Create("Selection Shade");
    auto* sprite = object->AddComponent<SpriteRenderer>();
    // A flat rectangle over the whole board and its sea: no picture to stretch.
    auto flat = std::make_shared<engine::Sprite>();
    flat->name = "board_shade";
    flat->rect = engine::Rect(0, 0, 6000, 4000);
    sprite->sprite = flat;
    // Order 40 lies above the background and the glows (0 to 12) but below the selection at 45 and
    // the pieces from 60 up, so a visible shade darkens the map and leaves those clear.
    sprite->sortingOrder = Order::Shade;
    // Starts fully transparent, so creating the shade does not change the picture until its alpha
    // is raised.
    sprite->color = engine::Color(0, 0, 0, 0);
    auto* shade = object->AddComponent<SelectionShade>();
    shade->spriteRenderer = sprite;
    // Just the layers that exist at this moment receive the shade, so the board has to be created
    // first; a map added later would not have it.
    for (StaticBoardLayer* layer : engine::FindObjectsOfType<StaticBoardLayer>()) layer->Bake(sprite);
    return object;
}

}  // namespace BoardTemplates
