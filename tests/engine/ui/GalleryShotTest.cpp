#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "tools/uigallery/ControlsScene.h"
#include "tools/uigallery/GalleryScene.h"

using engine::Color;
using engine::DrawRecord;

namespace {

std::vector<DrawRecord> Named(const engine::Graphics& g, const std::string& name) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : g.lastFrame()) {
        if (r.name == name) out.push_back(r);
    }
    return out;
}

bool Near(Color a, Color b, int tolerance = 6) {
    return std::abs(a.R8() - b.R8()) <= tolerance && std::abs(a.G8() - b.G8()) <= tolerance &&
           std::abs(a.B8() - b.B8()) <= tolerance;
}

class GalleryShotTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(GalleryShotTest, GaugeSlicedPanelsAndLanguageNamesDrawAsIntended) {
    engine::LogCapture log;
    engine::Engine::Options options;
    options.width = GetParam().first;
    options.height = GetParam().second;
    engine::Engine engine(options);
    uigallery::BuildGallery();
    engine.clock().step(1.0f / 60);
    engine.clock().step(1.0f / 60);
    const engine::Graphics& g = engine.graphics();

    // The radial gauge: filled clockwise from the top for 30 % (108 degrees) of the ring.
    const auto gauge = Named(g, "Radial gauge");
    const auto track = Named(g, "Gauge track");
    ASSERT_EQ(gauge.size(), 1u);
    ASSERT_EQ(track.size(), 1u);
    const engine::Rect r = gauge[0].rect;
    const float radius = r.width / 2 - 8 * r.width / 140;  // the middle of the ring
    auto onRing = [&](float degrees) {
        const float a = degrees * 3.14159265f / 180;
        return g.ReadPixel(static_cast<int>(r.center().x + radius * std::sin(a)),
                           static_cast<int>(r.center().y - radius * std::cos(a)));
    };
    for (float inside : {10.0f, 54.0f, 100.0f}) EXPECT_TRUE(Near(onRing(inside), gauge[0].color)) << inside;
    for (float outside : {115.0f, 180.0f, 300.0f})
        EXPECT_TRUE(Near(onRing(outside), track[0].color)) << outside;

    // Sliced panels: one flat colour across the middle, corners rounded off.
    const auto panels = Named(g, "Sliced panel");
    ASSERT_EQ(panels.size(), 3u);
    for (const DrawRecord& p : panels) {
        const int y = static_cast<int>(p.rect.center().y), x = static_cast<int>(p.rect.center().x);
        for (int px = static_cast<int>(p.rect.x) + 2; px < static_cast<int>(p.rect.xMax()) - 2; ++px)
            ASSERT_TRUE(Near(g.ReadPixel(px, y), p.color, 2)) << "seam at x " << px;
        for (int py = static_cast<int>(p.rect.y) + 2; py < static_cast<int>(p.rect.yMax()) - 2; ++py)
            ASSERT_TRUE(Near(g.ReadPixel(x, py), p.color, 2)) << "seam at y " << py;
        EXPECT_FALSE(Near(g.ReadPixel(static_cast<int>(p.rect.x), static_cast<int>(p.rect.y)), p.color))
            << "a rounded corner";
    }

    // Twelve language names, each with ink in its rectangle, and no glyph missing from the fonts.
    const auto names = Named(g, "Native");
    ASSERT_EQ(names.size(), 12u);
    for (const DrawRecord& n : names) {
        int ink = 0;
        for (int y = static_cast<int>(n.rect.y); y < n.rect.yMax(); ++y) {
            for (int x = static_cast<int>(n.rect.x); x < n.rect.x + 60; ++x)
                ink += g.ReadPixel(x, y).R8() > 200;
        }
        EXPECT_GT(ink, 20) << n.detail;
    }
    for (const std::string& w : log.Warnings()) EXPECT_EQ(w.find("No font has"), std::string::npos) << w;
}

TEST_P(GalleryShotTest, ControlsPageShowsItsPosedStates) {
    engine::LogCapture log;
    engine::Engine::Options options;
    options.width = GetParam().first;
    options.height = GetParam().second;
    engine::Engine engine(options);
    uigallery::BuildControls(true);
    engine.clock().step(1.0f / 60);
    engine.clock().step(1.0f / 60);
    const engine::Graphics& g = engine.graphics();

    // Two of the five toggles are on: only their check marks are drawn.
    EXPECT_EQ(Named(g, "Check").size(), 2u);
    // The slider's handle sits 30 % along its track.
    const auto track = Named(g, "Slider"), handle = Named(g, "Handle");
    ASSERT_EQ(track.size(), 1u);
    ASSERT_EQ(handle.size(), 1u);
    const float along = (handle[0].rect.center().x - track[0].rect.x) / track[0].rect.width;
    EXPECT_NEAR(along, 0.3f, 0.02f);
    // The drop-down is open on top of everything, its three rows below the caption.
    int items = 0;
    for (const DrawRecord& r : g.lastFrame()) items += r.name.rfind("Item ", 0) == 0;
    EXPECT_EQ(items, 3);
    EXPECT_EQ(g.lastFrame().back().sortingOrder, 30000);
    // The two posed fields draw their overlays: a selection and a composition underline.
    EXPECT_EQ(Named(g, "Caret").size(), 2u);
    const auto password = Named(g, "Password field");
    ASSERT_EQ(password.size(), 1u);
    for (const DrawRecord& r : g.lastFrame()) {
        if (r.kind == "text" && r.detail.find("hasło") != std::string::npos)
            ADD_FAILURE() << "password shown";
    }
    // Rows scrolled out of the viewport are clipped: no row's ink shows below the viewport.
    const auto view = Named(g, "Viewport");
    ASSERT_EQ(view.size(), 1u);
    const int below = static_cast<int>(view[0].rect.yMax()) + 3;
    const int x = static_cast<int>(view[0].rect.center().x);
    EXPECT_TRUE(Near(g.ReadPixel(x, below), Color::FromBytes(42, 54, 69))) << "the card shows under the view";
    for (const std::string& w : log.Warnings()) EXPECT_EQ(w.find("No font has"), std::string::npos) << w;
}

INSTANTIATE_TEST_SUITE_P(Sizes, GalleryShotTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1024, 768}));

}  // namespace
