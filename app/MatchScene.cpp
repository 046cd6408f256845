/*
 * Shows the current game's map as a flat picture and takes the player back to the menu on Escape.
 * BuildMatchScene lays out the camera, the canvas and the component that draws. That component
 * tries in Start and again in each Update until the game state has a board, and then draws once.
 * Land and outlines of all regions go into a single mesh with a colour per vertex, after which the
 * camera is fitted to their bounds. The name label is found by its object's name, so both
 * functions must use the same one.
 */
#include "app/MatchScene.h"

#include <algorithm>
#include <cmath>

#include "app/Ui.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/MessageBox.h"
#include "frame/MusicOnOff.h"
#include "frame/SceneLoader.h"
#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/LocalizationTable.h"
#include "rules/Map.h"
#include "rules/MapTemplateRegistry.h"

namespace app {

namespace {

// The land colours of the art style, one per continent in order.
constexpr engine::Color kLand[] = {
    engine::Color::FromBytes(0xB9, 0xC9, 0x7A), engine::Color::FromBytes(0xD6, 0xC4, 0x7F),
    engine::Color::FromBytes(0x9E, 0xBF, 0x7B), engine::Color::FromBytes(0xC9, 0xB2, 0x7A),
    engine::Color::FromBytes(0xA9, 0xC4, 0x8F), engine::Color::FromBytes(0xD3, 0xBC, 0x8C),
    engine::Color::FromBytes(0xB7, 0xB7, 0x7A), engine::Color::FromBytes(0xC3, 0xCF, 0x93)};
constexpr engine::Color kOutline = engine::Color::FromBytes(0x2B, 0x1D, 0x12);
constexpr engine::Color kSea = engine::Color::FromBytes(0x4A, 0x8D, 0xB5);

// Appends one polygon to a mesh that already holds others. The indices of the fill count from 0,
// so they are shifted by the vertices already present: with 12 in the mesh, the triangle 0, 1, 2
// becomes 12, 13, 14. A polygon that yields no fill adds nothing.
void AddPolygon(engine::Mesh& out, const std::vector<engine::Vector2>& points, engine::Color color) {
    auto fill = engine::Mesh::FromPolygon(points);
    if (!fill) return;
    const int base = static_cast<int>(out.vertices.size());
    for (const auto& v : fill->vertices) {
        out.vertices.push_back(v);
        out.colors.push_back(color);
    }
    for (int t : fill->triangles) out.triangles.push_back(base + t);
}

// The outline as one quad per edge, width units wide, with round-ish joins from the overlap.
void AddOutline(engine::Mesh& out, const std::vector<engine::Vector2>& points, float width,
                engine::Color color) {
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo closes the ring by joining the last point to the first.
        const engine::Vector2 a = points[i], b = points[(i + 1) % n];
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // Two equal neighbouring points have no direction, and the divisions below would be by
        // zero.
        if (len == 0) continue;
        // (nx, ny) is half the width across the edge and (ex, ey) half the width along it, by
        // which the quad runs past both ends to fill the corners. From (0, 0) to (3, 4) with a
        // width of 0.06, len is 5, the first is (-0.024, 0.018) and the second (0.018, 0.024).
        const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
        const float ex = dx / len * width / 2, ey = dy / len * width / 2;
        const int base = static_cast<int>(out.vertices.size());
        for (auto v :
             {engine::Vector2{a.x - ex + nx, a.y - ey + ny}, engine::Vector2{b.x + ex + nx, b.y + ey + ny},
              engine::Vector2{b.x + ex - nx, b.y + ey - ny}, engine::Vector2{a.x - ex - nx, a.y - ey - ny}}) {
            out.vertices.push_back(v);
            out.colors.push_back(color);
        }
        // The four corners were pushed going round the quad, so two triangles sharing the diagonal
        // from 0 to 2 fill it.
        for (int t : {0, 1, 2, 0, 2, 3}) out.triangles.push_back(base + t);
    }
}

// The channels are capped at 1, so a factor above 1 cannot leave the colour range; alpha is kept.
engine::Color Shade(engine::Color c, float f) {
    return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

}  // namespace

void MatchPlaceholder::Start() {
    DrawBoard();
}

void MatchPlaceholder::DrawBoard() {
    GameState* state = GameState::GameStateInstance();
    // Update calls this every frame, so it must leave early both before there is a board and after
    // the drawing is done.
    if (drawn || state == nullptr || !state->Board()) return;
    // Set before the work, so a map whose template is not found is not looked up again each frame.
    drawn = true;
    auto mesh = std::make_shared<engine::Mesh>();
    // The bounds start inside out, so the first point replaces all four. If no point comes, maxX
    // stays below minX and the camera is left alone.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    std::string mapName;
    for (Map* map : state->Board()->Maps()) {
        const auto data =
            MapTemplateRegistry::Get(MapTemplateRegistry::PathOfMapNumber(map->MapPrefabNumber()));
        if (!data) continue;
        // Map number 3 reads the key Map03Name. With several maps on the board, the last one read
        // names the label.
        mapName = LocalizationTable::Current().Get("Map0" + std::to_string(data->number) + "Name");
        std::vector<std::vector<engine::Vector2>> outlines;
        for (std::size_t c = 0; c < data->continents.size(); ++c) {
            const auto& continent = data->continents[c];
            for (std::size_t r = 0; r < continent.regions.size(); ++r) {
                std::vector<engine::Vector2> points;
                for (const auto& p : continent.regions[r].polygon) {
                    points.push_back({p.x, p.y});
                    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
                }
                // Neighbouring regions of one continent alternate a shade so that each reads on its own.
                AddPolygon(*mesh, points, Shade(kLand[c % 8], r % 2 == 0 ? 1.0f : 0.92f));
                outlines.push_back(std::move(points));
            }
        }
        // Held back until the fills of the whole map are in, so the lines come after the land of
        // every neighbour in the mesh.
        for (const auto& o : outlines) AddOutline(*mesh, o, 0.06f, kOutline);
    }
    engine::GameObject* board = engine::GameObject::Create("Board View");
    board->AddComponent<engine::MeshRenderer>()->mesh = mesh;
    if (engine::Camera* camera = engine::Camera::main(); camera && maxX > minX) {
        camera->transform().SetLocalPosition({(minX + maxX) / 2, (minY + maxY) / 2 - 0.6f, -10});
        // The size is half the visible height, so the half width is divided by the aspect and the
        // larger need wins. A map 32 wide and 16 high gives 17 and 9.6; at an aspect of 1.6 the
        // width asks for 10.625 and decides. The floor of 0.1 keeps a zero aspect out of the
        // division.
        const float halfHeight = (maxY - minY) / 2 + 1.6f, halfWidth = (maxX - minX) / 2 + 1.0f;
        camera->orthographicSize = std::max(halfHeight, halfWidth / std::max(0.1f, camera->aspect()));
    }
    if (auto* label = engine::GameObject::Find("Map Name")) {
        if (auto* text = label->GetComponent<engine::ui::Text>()) text->text = mapName;
    }
}

void MatchPlaceholder::Update() {
    DrawBoard();
    if (!engine::Engine::Current()->input().GetKeyDown(engine::KeyCode::Escape)) return;
    // While the loading screen is up the key is ignored, so no second load starts on top of the
    // first.
    if (SceneLoader::Registered() && SceneLoader::Registered()->IsLoadingScreenShown()) return;
    // An open message box takes the key for itself: one press closes it, and only another leaves
    // the match.
    if (MessageBox::Current().IsOpen()) {
        MessageBox::Current().Close();
        return;
    }
    SceneLoader::Instance()->LoadMainMenu(WindowToLoad::MainMenu);
}

void BuildMatchScene() {
    using namespace engine::ui;
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetLocalPosition({0, 0, -10});
    auto* cam = camera->AddComponent<engine::Camera>();
    // Holds until DrawBoard fits the camera, and stays if no map could be drawn.
    cam->orthographicSize = 14;
    cam->backgroundColor = kSea;
    engine::GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    engine::GameObject::Create("Music")->AddComponent<MusicOnOff>();
    engine::GameObject::Create("Match")->AddComponent<MatchHolder>();
    engine::GameObject::Create("Match Placeholder")->AddComponent<MatchPlaceholder>();

    engine::GameObject* canvas = ui::MainCanvas("Main Canvas", 0, true);
    Image* plate = ui::Sprite("Map Plate", canvas, "UIAtlas", "panel_parchment", true);
    plate->GetComponent<RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -24}, {760, 100});
    // Empty for now; DrawBoard fills in the text once the map is known.
    Text* name = ui::Label("Map Name", plate->gameObject(), "", 50, ui::kInk, true);
    name->GetComponent<RectTransform>()->Stretch(20, 10, 20, 14);
    Text* hint = ui::Label("Back Hint", canvas, ui::Tr("MatchBackHint"), 30, ui::kWhite, true);
    hint->GetComponent<RectTransform>()->Place({0.5f, 0}, {0.5f, 0}, {0, 24}, {760, 50});
}

}  // namespace app
