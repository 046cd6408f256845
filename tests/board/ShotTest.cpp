#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "board/Glow.h"
#include "board/RegionView.h"
#include "board/StaticBoardLayer.h"
#include "board/TroopsView.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/SceneManager.h"
#include "engine/SpriteRenderer.h"
#include "rules/Continent.h"
#include "rules/GlobalConsts.h"
#include "rules/MapTemplateRegistry.h"
#include "rules/PlayerInfo.h"
#include "rules/Region.h"
#include "tools/boardshots/Showcase.h"

namespace {

float Distance(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Map 4 as the screenshots draw it: each label's background shows its owner's colour, and a glowing
// region is tinted towards its owner's colour just inside its outline.
TEST(BoardShot, LabelsAndGlowsShowTheOwnersColours) {
    engine::Engine engine;
    engine.scenes().Register("Board", [](engine::Scene&) {});
    engine.scenes().LoadScene("Board");
    engine.clock().step(1.0f / 60);
    Showcase showcase(4, 13);
    ASSERT_TRUE(showcase.ok());
    showcase.GlowOwners();
    for (int i = 0; i < 60; ++i) engine.clock().step(1.0f / 60);
    int labels = 0;
    for (Region* region : showcase.model->GetRegions()) {
        for (const auto& record : region->GetRegionView()->troops) {
            TroopsView* piece = record.View.get();
            if (piece == nullptr) continue;
            const engine::Vector3 screen = showcase.camera->WorldToScreenPoint(
                piece->amountTextBackgroundSprite->transform().position() + engine::Vector3{-0.17f, 0, 0});
            const engine::Color drawn = engine.graphics().ReadPixel(
                static_cast<int>(screen.x), engine.graphics().height() - 1 - static_cast<int>(screen.y));
            const PlayerColor owner =
                showcase.state->Players()[static_cast<std::size_t>(record.PlayerId)]->PlayerColor();
            EXPECT_LT(Distance(drawn, GlobalConsts::GetColorFromPlayerColor(owner)), 0.25f) << region->name;
            ++labels;
        }
        RegionView* view = region->GetRegionView();
        if (region->RegionOwnerId() >= 0) {
            EXPECT_EQ(view->glow->color.a, 1.0f) << region->name;
            const PlayerColor owner =
                showcase.state->Players()[static_cast<std::size_t>(region->RegionOwnerId())]->PlayerColor();
            EXPECT_LT(Distance(view->glow->color, GlobalConsts::GetColorFromPlayerColor(owner)), 1e-4f);
        }
    }
    EXPECT_GT(labels, 25);

    // Just inside an owned region's outline the glow tints the board towards the owner's colour; with the
    // glow faded out the same pixel shows the bare board.
    const auto data = MapTemplateRegistry::Get(MapTemplateRegistry::PathOfMapNumber(4));
    ASSERT_TRUE(data);
    Region* region = nullptr;
    MapPoint edge{}, centre{};
    for (std::size_t ci = 0; ci < data->continents.size() && region == nullptr; ++ci)
        for (std::size_t ri = 0; ri < data->continents[ci].regions.size() && region == nullptr; ++ri) {
            Region* candidate = showcase.model->GetRegion({0, static_cast<int>(ci), static_cast<int>(ri)});
            if (candidate->RegionOwnerId() < 0) continue;
            region = candidate;
            edge = data->continents[ci].regions[ri].polygon.front();
            centre = data->continents[ci].regions[ri].position;
        }
    ASSERT_NE(region, nullptr);
    const engine::Vector3 probe{edge.x + (centre.x - edge.x) * 0.06f, edge.y + (centre.y - edge.y) * 0.06f,
                                0};
    const engine::Vector3 screen = showcase.camera->WorldToScreenPoint(probe);
    auto pixel = [&] {
        return engine.graphics().ReadPixel(static_cast<int>(screen.x),
                                           engine.graphics().height() - 1 - static_cast<int>(screen.y));
    };
    const engine::Color lit = pixel();
    region->GetRegionView()->SetGlow(false, engine::Color::White());
    if (region->GetContinent()->GetContinentView() != nullptr)
        region->GetContinent()->GetContinentView()->SetGlow(false, engine::Color::White());
    for (int i = 0; i < 60; ++i) engine.clock().step(1.0f / 60);
    const engine::Color bare = pixel();
    const PlayerColor owner =
        showcase.state->Players()[static_cast<std::size_t>(region->RegionOwnerId())]->PlayerColor();
    const engine::Color ownerColor = GlobalConsts::GetColorFromPlayerColor(owner);
    EXPECT_GT(Distance(lit, bare), 0.05f);
    EXPECT_LT(Distance(lit, ownerColor), Distance(bare, ownerColor));
}

// Map 4 with the owners' glows and a selection's arrows, settled.
std::unique_ptr<Showcase> GlowsAndArrows(engine::Engine& engine) {
    engine.scenes().Register("Board", [](engine::Scene&) {});
    engine.scenes().LoadScene("Board");
    engine.clock().step(1.0f / 60);
    auto showcase = std::make_unique<Showcase>(4, 13);
    if (!showcase->ok()) return showcase;
    showcase->GlowOwners();
    showcase->SelectWithArrows();
    for (int i = 0; i < 60; ++i) engine.clock().step(1.0f / 60);
    return showcase;
}

// While the camera keeps moving the board is stretched from a cache of the whole layer: it lands where the
// sharp drawing of the same view puts it, shade and glows included, and the screen-scale cache is drawn
// again only once the camera stands still.
TEST(BoardShot, AMovingCameraShowsTheBoardWhereAStillOneDoes) {
    engine::Engine engine;
    const auto showcase = GlowsAndArrows(engine);
    ASSERT_TRUE(showcase->ok());
    StaticBoardLayer* layer = engine.FindObjectsOfType<StaticBoardLayer>().front();
    auto view = [&](float t) {
        showcase->camera->orthographicSize = 6 + 6 * t;
        showcase->camera->transform().SetPosition({3 - 5 * t, 2 - 3 * t, 0});
    };
    for (int i = 0; i <= 10; ++i) {
        view(i / 10.0f);
        engine.clock().step(1.0f / 60);
    }
    const int redrawsWhileMoving = layer->cacheRedraws();
    auto samples = [&] {
        std::vector<engine::Color> out;
        for (int y = 20; y < engine.graphics().height(); y += 37)
            for (int x = 20; x < engine.graphics().width(); x += 41)
                out.push_back(engine.graphics().ReadPixel(x, y));
        return out;
    };
    const auto moving = samples();
    engine.clock().step(1.0f / 60);  // the camera holds still
    EXPECT_EQ(layer->cacheRedraws(), redrawsWhileMoving + 1);
    const auto still = samples();
    double sum = 0;
    int far = 0;
    for (std::size_t i = 0; i < moving.size(); ++i) {
        const float d = Distance(moving[i], still[i]);
        sum += d;
        far += d > 0.3f;
    }
    EXPECT_LT(sum / static_cast<double>(moving.size()), 0.03) << "on average within a few levels";
    EXPECT_LT(far, static_cast<int>(moving.size()) / 20) << "only edges and pieces' outlines differ";
}

// Glows and selections part-way through a fade, tinted, go into the screen-scale cache from copies scaled to
// the size they show: the frame is the one they make drawing themselves right over the board.
TEST(BoardShot, FadingGlowsInTheCacheMatchThemDrawnAsThemselves) {
    engine::Engine engine;
    const auto showcase = GlowsAndArrows(engine);
    ASSERT_TRUE(showcase->ok());
    StaticBoardLayer* layer = engine.FindObjectsOfType<StaticBoardLayer>().front();
    // Part-way alphas and tints over the shade, in each sprite's own colour.
    int shown = 0;
    for (const auto& ref : layer->baked) {
        engine::SpriteRenderer* r = ref.get();
        if (r == nullptr || !r->isActiveAndEnabled() || !r->sprite || !r->sprite->texture || r->color.a <= 0)
            continue;
        const float k = 0.2f + 0.15f * static_cast<float>(shown++ % 5);
        r->color = engine::Color(r->color.r * (1 - k / 2), r->color.g, r->color.b * (0.5f + k), k);
    }
    ASSERT_GT(shown, 3);
    // Nothing else between the board and the baked sprites, and time held, so only the way they draw differs.
    int top = 0;
    for (const auto& ref : layer->baked)
        if (ref) top = std::max(top, ref->sortingOrder);
    for (engine::Renderer* r : engine.FindObjectsOfType<engine::Renderer>()) {
        const bool baked = std::any_of(layer->baked.begin(), layer->baked.end(),
                                       [r](const auto& ref) { return ref.get() == r; });
        if (r != layer && !baked && r->sortingOrder <= top) r->SetEnabled(false);
    }
    engine.clock().step(0);
    auto frame = [&] {
        std::vector<engine::Color> out;
        for (int y = 0; y < engine.graphics().height(); y += 2)
            for (int x = 0; x < engine.graphics().width(); x += 2)
                out.push_back(engine.graphics().ReadPixel(x, y));
        return out;
    };
    const auto cached = frame();
    for (const auto& ref : layer->baked)
        if (ref) ref->material = nullptr;
    layer->baked.clear();
    engine.clock().step(0);
    const auto themselves = frame();
    ASSERT_EQ(cached.size(), themselves.size());
    int differing = 0;
    for (std::size_t i = 0; i < cached.size(); ++i) differing += Distance(cached[i], themselves[i]) > 0;
    EXPECT_EQ(differing, 0);
}

// A fade at a still view draws the glows again over the picture kept from before it, from their texels
// scaled once: frame by frame the same as the layer drawn afresh.
TEST(BoardShot, AFadeAtAStillViewKeepsThePictureAndMatchesAFreshDrawing) {
    engine::Engine engine;
    const auto showcase = GlowsAndArrows(engine);
    ASSERT_TRUE(showcase->ok());
    StaticBoardLayer* layer = engine.FindObjectsOfType<StaticBoardLayer>().front();
    std::vector<engine::SpriteRenderer*> glows;
    for (const auto& ref : layer->baked) {
        engine::SpriteRenderer* r = ref.get();
        if (r != nullptr && r->isActiveAndEnabled() && r->sprite && r->sprite->texture && r->color.a > 0)
            glows.push_back(r);
    }
    ASSERT_GT(glows.size(), 3u);
    const auto fade = [&](float alpha) {
        for (engine::SpriteRenderer* r : glows) r->color = r->color.WithAlpha(alpha);
    };
    const auto frame = [&] {
        std::vector<engine::Color> out;
        for (int y = 0; y < engine.graphics().height(); y += 2)
            for (int x = 0; x < engine.graphics().width(); x += 2)
                out.push_back(engine.graphics().ReadPixel(x, y));
        return out;
    };
    engine.clock().step(0);
    const int pictures = layer->pictureRedraws(), redraws = layer->cacheRedraws();
    for (float alpha : {0.3f, 0.5f, 0.7f}) {
        fade(alpha);
        engine.clock().step(0);
    }
    EXPECT_EQ(layer->cacheRedraws(), redraws + 3) << "each step of the fade";
    EXPECT_EQ(layer->pictureRedraws(), pictures) << "over the picture kept from before it";
    const auto faded = frame();
    // Hidden for a frame the glows let go of their scaled texels; the view moved away and back draws the
    // picture again.
    fade(0);
    engine.clock().step(0);
    fade(0.7f);
    const engine::Vector3 at = showcase->camera->transform().position();
    showcase->camera->transform().SetPosition({at.x + 1, at.y, at.z});
    engine.clock().step(0);
    showcase->camera->transform().SetPosition(at);
    engine.clock().step(0);
    engine.clock().step(0);
    EXPECT_GT(layer->pictureRedraws(), pictures);
    const auto fresh = frame();
    ASSERT_EQ(faded.size(), fresh.size());
    int differing = 0;
    for (std::size_t i = 0; i < faded.size(); ++i) differing += Distance(faded[i], fresh[i]) > 0;
    EXPECT_EQ(differing, 0);
}

}  // namespace
