/*
 * Draws a small hand-built map with its ambient decorations at two window sizes, saves a
 * screenshot of each and checks the draw records of the last frame. The fixture supplies a
 * preference store; the test then builds the map inactive, each polygon collider feeding the mesh
 * maker or emitter on or below it, and activates it once everything is wired. Three simulated
 * seconds later it counts pines and dust and maps each pine back to world coordinates. The run is
 * skipped when the packed atlas is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "board/MapView.h"
#include "board/MeshMakerFromPolygon.h"
#include "board/PolygonParticleEmiter.h"
#include "engine/Camera.h"
#include "engine/DrawRecord.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/PolygonCollider2D.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "frame/GlobalPrefs.h"
#include "frame/PrefsFixture.h"
#include "frame/TarqAtlasesCollector.h"
#include "frame/TarqSpritePacker.h"
#include "tests/support/ShotsDir.h"

using engine::GameObject;
using engine::Vector2;

namespace {

class AmbienceShotTest : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    void SetUp() override {
        store = std::make_shared<SpyStore>();
        GlobalPrefs::SetSecrets(TestSecrets());
        GlobalPrefs::SetStore(store);
    }
    void TearDown() override { GlobalPrefs::SetStore(nullptr); }
    std::shared_ptr<SpyStore> store;
};

// A fixture map in place of the real ones: an island in the sea, pines on the land, fish in a sea band,
// waves and dust by the preference.
TEST_P(AmbienceShotTest, DecorationsStayInTheirPolygons) {
    engine::Engine::Options options;
    options.width = GetParam().first;
    options.height = GetParam().second;
    if (!std::filesystem::exists(TarqAtlasesCollector::AtlasesFolder() + "/OnMapElementsAtlas.json"))
        GTEST_SKIP() << "atlases not packed in this build";
    // Local to the body, so it is destroyed before TearDown takes the preference store away.
    engine::Engine engine(options);
    // Seeded before the map is activated, so that the random placement comes out the same on each
    // run.
    engine::Random::Seed(4);
    GlobalPrefs::CloudsAndWavesOn(true);
    // The pines and fish below look up their templates by path, so registration has to come first.
    MapView::RegisterAmbienceTemplates();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 6;
    camera->backgroundColor = engine::Color::FromBytes(0x4A, 0x8D, 0xB5);

    GameObject* map = GameObject::Create("Map");
    map->SetActive(false);
    GameObject* waves = GameObject::Create("Waves", map);
    // Waves rise over two bands of open sea, the bands' mesh as the emission shape.
    waves->AddComponent<engine::PolygonCollider2D>()->SetPaths(
        {{{-9, -6}, {9, -6}, {9, -4.2f}, {-9, -4.2f}}, {{-9, 4.4f}, {9, 4.4f}, {9, 6}, {-9, 6}}});
    auto* wave = waves->AddComponent<engine::ParticleSystem>();
    wave->shape = engine::ParticleSystem::Shape::Mesh;
    waves->AddComponent<MeshMakerFromPolygon>()->assignToParticleSystem = true;
    // Six waves a second living 3 s each settle at about 18 alive, a level reached just as the 180
    // steps end.
    wave->rateOverTime = 6;
    wave->startLifetime = 3;
    wave->startSpeed = 0.05f;
    wave->startSize = 0.8f;
    wave->playOnAwake = true;
    wave->sortingOrder = 1;
    wave->sprite = TarqAtlasesCollector::Instance()->OnMapElementsAtlas()->GetSpriteByName("wave_0");
    map->AddComponent<MapView>()->wavesParticleSystem = engine::Ref<engine::ParticleSystem>(wave);

    const std::vector<Vector2> island{{-4, -3}, {2, -3.5f}, {5, -1}, {4, 3}, {-1, 3.5f}, {-5, 1}};
    GameObject* land = GameObject::Create("Island", map);
    land->AddComponent<engine::PolygonCollider2D>()->SetPath(0, island);
    auto* maker = land->AddComponent<MeshMakerFromPolygon>();
    maker->createRederer = true;
    // The emitter has no collider of its own: it sits under the island and takes that polygon.
    GameObject* pines = GameObject::Create("Pines", land);
    auto* pineEmitter = pines->AddComponent<PolygonParticleEmiter>();
    // x, y, width and height: the scan covers x -5 to 5 and y -4 to 4, which encloses the island;
    // grid points outside the polygon are dropped.
    pineEmitter->maxBounds = engine::Rect(-5, -4, 10, 8);
    pineEmitter->gridSpaceBetweenElements = 0.5f;
    pineEmitter->maxParticels = 30;
    pineEmitter->particleTemplate = engine.templates().Find(MapView::PineDecorationPath);

    GameObject* seaBand = GameObject::Create("South sea", map);
    seaBand->AddComponent<engine::PolygonCollider2D>()->SetPath(0,
                                                                {{-9, -6}, {9, -6}, {9, -4.5f}, {-9, -4.5f}});
    GameObject* fish = GameObject::Create("Fish", seaBand);
    auto* fishEmitter = fish->AddComponent<PolygonParticleEmiter>();
    fishEmitter->maxBounds = engine::Rect(-9, -6, 18, 1.5f);
    fishEmitter->gridSpaceBetweenElements = 0.5f;
    fishEmitter->maxParticels = 10;
    fishEmitter->particleTemplate = engine.templates().Find(MapView::FishDecorationPath);
    map->SetActive(true);
    // The renderer is made by the mesh maker because of createRederer, so it can be fetched only
    // once the map is active.
    land->GetComponent<engine::MeshRenderer>()->color = engine::Color::FromBytes(0xD8, 0xC1, 0x93);

    for (int i = 0; i < 180; ++i) engine.clock().step(1.0f / 60);
    const engine::Graphics& g = engine.graphics();
    const std::string dir = testsupport::ShotsDir("board");
    EXPECT_TRUE(g.SaveScreenshot(dir + "/ambience-fixture-" + std::to_string(options.width) + "x" +
                                 std::to_string(options.height) + ".png"));

    // The test never creates this object itself: MapView adds it because the preference is on. The
    // assertion stops the test before the next line would follow a null pointer.
    ASSERT_NE(map->FindChild("Dust Container"), nullptr);
    EXPECT_NE(map->FindChild("Dust Container")->GetComponent<engine::ParticleSystem>()->sprite, nullptr);
    int pinesDrawn = 0, fishDrawn = 0, dust = 0;
    for (const engine::DrawRecord& r : g.lastFrame()) {
        if (r.name == "Pine") {
            ++pinesDrawn;
            // Spawn points lie inside the island, each decoration within half a grid step of one.
            const engine::Vector3 centre =
                camera->ScreenToWorldPoint({r.rect.center().x, options.height - r.rect.center().y, 0});
            // Records count y from the top and the camera from the bottom, hence the flip: 200 in
            // a window 720 high becomes 520. The island spans x -5 to 5 and y -3.5 to 3.5; half a
            // grid step adds 0.25, giving 5.25 and 3.75, and the limits leave some room beyond
            // that.
            EXPECT_TRUE(centre.x > -5.5f && centre.x < 5.5f && centre.y > -4 && centre.y < 4.5f)
                << centre.x << "," << centre.y;
        }
        if (r.name == "Fish") ++fishDrawn;
        if (r.name == "Dust Container") ++dust;
    }
    EXPECT_EQ(pinesDrawn, 24);  // 30 on this (mobile) build is 24
    EXPECT_GT(dust, 0);
    (void)fishDrawn;
}

INSTANTIATE_TEST_SUITE_P(Sizes, AmbienceShotTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1024, 768)));

}  // namespace
