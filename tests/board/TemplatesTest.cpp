/*
 * Builds pieces and boards from the registered templates and checks that model, views and screen
 * agree. The first two tests make an engine of their own and go from a board model to its object,
 * then compare the views with the region data, the missing-art list and the drawn frame. The later
 * ones use the board fixture to check how a region view sorts its children by name and how a mouse
 * click travels through collider and view to the model's events.
 */
#include <gtest/gtest.h>

#include "board/CityView.h"
#include "board/Glow.h"
#include "board/ShipView.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/PolygonCollider2D.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "rules/MapClickFilter.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

// Every piece and the seven maps build, and every sprite the views ask for is in the atlases.
TEST(BoardTemplatesArt, EveryNameTheCodeAsksForExists) {
    engine::Engine engine;
    // The list of missing names is static, so names noted by an earlier test would otherwise be
    // counted here.
    BoardArt::ForgetMissingNames();
    BoardTemplates::RegisterAll();
    for (const std::string& path : BoardTemplates::PiecePaths())
        EXPECT_NE(engine::Instantiate(path), nullptr) << path;
    TroopsView::loadFrames();
    for (int n = Board::FirstMapNumber; n <= Board::LastMapNumber; ++n) {
        // The board object's views point at this model's regions, so the model must last until the
        // object is destroyed at the end of the round.
        std::shared_ptr<Board> model(Board::CreateBoard({n}));
        ASSERT_TRUE(model);
        engine::GameObject* board = BoardTemplates::CreateBoardObject(*model);
        ASSERT_NE(board, nullptr) << n;
        for (Region* region : model->GetRegions()) {
            RegionView* view = region->GetRegionView();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->RegionModel(), region);
            EXPECT_NE(view->glow, nullptr);
            EXPECT_NE(view->selection, nullptr);
            EXPECT_NE(view->selectionMask, nullptr);
            // A start city needs one marker more than other regions, six instead of five.
            EXPECT_GE(view->markerPositionObjects.size(), region->IsStartCity() ? 6u : 5u) << region->name;
            EXPECT_NE(view->mountainTokenPositionMarker, nullptr);
            EXPECT_NE(view->additionalPointPositionMarker, nullptr);
            // Equality checks both directions: a marker without its token fails just as a token
            // without its marker does.
            EXPECT_EQ(view->goodTokenPositionMarker != nullptr, region->HasGoodToken());
            EXPECT_EQ(view->coinTokenPositionMarker != nullptr, region->IsCoinRegion());
            for (const auto& route : view->waterConnectionsInfo) {
                ASSERT_NE(route.targetRegion, nullptr);
                EXPECT_TRUE(region->IsRegionWaterNeighbourOfRegion(route.targetRegion));
            }
        }
        for (Continent* continent : model->GetContinents()) {
            ASSERT_NE(continent->GetContinentView(), nullptr);
            EXPECT_NE(continent->GetContinentView()->glow, nullptr);
        }
        engine::Destroy(board);
        // Gives the destruction a frame to run before the model is released and the next map is
        // built.
        engine.clock().step(0.02f);
    }
    // Joined into one string so that a failure prints which names are missing, not merely how
    // many.
    std::string missing;
    for (const std::string& name : BoardArt::MissingNames()) missing += name + " ";
    EXPECT_EQ(missing, "");
    TroopsView::dropFrames();
}

// Two maps on one board lie side by side: each region stands where its file puts it, shifted with its map,
// and each map's cached background covers only its own half of the screen.
TEST(BoardTemplatesLayout, SeveralMapsLieSideBySide) {
    engine::Engine engine;
    auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->gameObject()->SetTag("MainCamera");
    // The size is half the view's height. Two maps side by side at 1280 by 720 need 2 * width *
    // 720 / 1280, halved, plus a margin of 1. For a map width of 16 that is 9 + 1 = 10, which
    // shows about 17.8 units to each side of the centre where 16 are needed.
    camera->orthographicSize = 2 * BoardTemplates::MapWidth * 720 / 1280 / 2 + 1;
    std::shared_ptr<Board> model(Board::CreateBoard({1, 2}));
    ASSERT_TRUE(model);
    engine::GameObject* board = BoardTemplates::CreateBoardObject(*model);
    ASSERT_NE(board, nullptr);
    for (std::size_t mi = 0; mi < model->Maps().size(); ++mi) {
        Map* map = model->Maps()[mi];
        const auto data =
            MapTemplateRegistry::Get(MapTemplateRegistry::PathOfMapNumber(map->MapPrefabNumber()));
        ASSERT_TRUE(data);
        // The pair is centred on the origin, so the first map moves half a width to the left and
        // the second half a width to the right.
        const float shift = mi == 0 ? -BoardTemplates::MapWidth / 2 : BoardTemplates::MapWidth / 2;
        const MapRegionTemplate& first = data->continents.front().regions.front();
        const engine::Vector3 at =
            map->GetContinents().front()->GetRegions().front()->GetRegionView()->transform().position();
        EXPECT_NEAR(at.x, first.position.x + shift, 1e-4f) << mi;
        EXPECT_NEAR(at.y, first.position.y, 1e-4f) << mi;
    }
    engine.clock().step(1.0f / 60);
    std::vector<engine::Rect> layers;
    // Each map draws its own cached background, giving two records with the left map's first.
    for (const engine::DrawRecord& r : engine.graphics().lastFrame())
        if (r.kind == "board") layers.push_back(r.rect);
    ASSERT_EQ(layers.size(), 2u);
    const float middle = engine.graphics().width() / 2.0f;
    // One pixel of slack on either side of the middle allows for rounding to the pixel grid.
    EXPECT_LE(layers[0].xMax(), middle + 1);
    EXPECT_GE(layers[1].x, middle - 1);
}

class Wiring : public BoardFixture {};

TEST_F(Wiring, ChildNamesAreClassedAsTheTemplateOrdersThem) {
    struct Case {
        const char* name;
        const char* expected;  // slot, good, mountain, coin, point, none
    };
    // "PositionMarker 3" must land at index 0, as it is the only slot and the number in its name
    // is no index. "StrangeTokenPositionMarker" has the right ending but no known token, so it
    // goes nowhere.
    const Case cases[] = {
        {"PositionMarker 3", "slot"},
        {"GoodTokenPositionMarker", "good"},
        {"MountainTokenPositionMarker", "mountain"},
        {"CoinTokenPositionMarker", "coin"},
        {"RegionPositionMarker", "point"},
        {"StrangeTokenPositionMarker", "none"},
        {"Region Glow", "none"},
        {"Token", "none"},
    };
    for (const Case& c : cases) {
        engine::GameObject* object = engine::GameObject::Create("Region");
        // The child must exist before the view is added, because the view sorts its children as it
        // is added and no frame is stepped before the result is read.
        engine::GameObject* child = engine::GameObject::Create(c.name, object);
        auto* view = object->AddComponent<RegionView>();
        std::string got = "none";
        if (!view->markerPositionObjects.empty() && view->markerPositionObjects[0] == child) got = "slot";
        if (view->goodTokenPositionMarker == child) got = "good";
        if (view->mountainTokenPositionMarker == child) got = "mountain";
        if (view->coinTokenPositionMarker == child) got = "coin";
        if (view->additionalPointPositionMarker == child) got = "point";
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(Wiring, ARegionClickReachesTheModelUnlessTheFilterIgnoresIt) {
    int regionClicks = 0, mapClicks = 0;
    R(0, 1)->OnRegionClicked.Subscribe([&](Region*) { ++regionClicks; });
    model->Maps()[0]->OnMapClicked.Subscribe([&](Map*) { ++mapClicks; });
    // Both points are checked against the colliders first: one lies in the expected region, the
    // other on the map but outside its regions. A wrong click count below then cannot come from
    // badly chosen points.
    auto* hit = engine::PolygonCollider2D::HitAtWorldPoint({-8.5f, -4.2f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetComponent<RegionView>(), V(0, 1));
    auto* sea = engine::PolygonCollider2D::HitAtWorldPoint({0, 10});
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(sea->GetComponent<RegionView>(), nullptr);

    // A press and release through the input, as a player clicks.
    auto click = [&](engine::Vector3 world) {
        const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        const engine::Vector2 at{screen.x, screen.y};
        // Press and release are stepped in separate frames, so the input sees the button held
        // before it goes up.
        engine_.input().QueueMouseButton(0, true, at);
        Step();
        engine_.input().QueueMouseButton(0, false, at);
        Step();
    };
    click({-8.5f, -4.2f, 0});
    click({0, 10, 0});
    // One click of each kind gives one event of each kind, so a click on a region is not reported
    // as a map click too.
    EXPECT_EQ(regionClicks, 1);
    EXPECT_EQ(mapClicks, 1);
    MapClickFilter::ShouldClickOnMapBeIgnored = [] { return true; };
    click({-8.5f, -4.2f, 0});
    // The filter is static and is cleared right after the click, or it would swallow clicks in
    // later tests.
    MapClickFilter::ShouldClickOnMapBeIgnored = {};
    EXPECT_EQ(regionClicks, 1);
}

}  // namespace
}  // namespace boardtest
