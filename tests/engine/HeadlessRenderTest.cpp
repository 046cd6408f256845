/*
 * Renders the demo scene without a window and checks the outcome in three ways: pixels read back,
 * the list of draw records, and a screenshot on disk. The fixture registers and loads the scene,
 * then steps one frame, so a test body starts with a finished picture. Tests that change something
 * must step again before they look. Pixel rows count from the top, whereas mouse points count from
 * the bottom.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "EngineFixture.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Renderer.h"
#include "engine/demo/DemoScene.h"
#include "tests/support/ShotsDir.h"

using engine::Color;

namespace {

// The demo scene on the software renderer: 1280 x 720, camera size 5, so 72 pixels per world unit
// with the world origin at pixel (640, 360) and y pointing up.
class HeadlessRenderTest : public EngineTest {
  protected:
    // The scene has to be registered before it can be loaded by name, and the step draws the first
    // frame.
    HeadlessRenderTest() {
        engine::demo::RegisterDemo(engine);
        engine.scenes().LoadScene(engine::demo::kDemoSceneName);
        Step(1, 1.0f / 60);
    }
    static void ExpectColour(Color actual, Color expected, const char* what) {
        // Allows two steps of 255 per channel for rounding. Alpha is not compared.
        EXPECT_NEAR(actual.r, expected.r, 2.0 / 255) << what;
        EXPECT_NEAR(actual.g, expected.g, 2.0 / 255) << what;
        EXPECT_NEAR(actual.b, expected.b, 2.0 / 255) << what;
    }
    Color At(int x, int y) { return engine.graphics().ReadPixel(x, y); }
};

TEST_F(HeadlessRenderTest, PixelsAtKnownPointsShowTheScene) {
    struct Probe {
        const char* what;
        int x, y;
        Color expected;
    };
    // Pixels follow from world positions at 72 per unit: the button at (928, 540) is 288 right of
    // the centre and 180 below it, so world (4, -2.5).
    const Probe probes[] = {
        {"background", 20, 20, Color::FromBytes(20, 24, 38)},
        {"red square", 280, 216, Color::FromBytes(220, 40, 40)},
        {"red over its shadow (higher order)", 340, 280, Color::FromBytes(220, 40, 40)},
        {"shadow", 370, 300, Color::FromBytes(10, 10, 10)},
        {"green bar", 640, 108, Color::FromBytes(40, 200, 80)},
        {"hexagon centre (mesh)", 352, 540, Color::FromBytes(250, 220, 60)},
        {"hexagon's left corner region", 260, 540, Color::FromBytes(250, 220, 60)},
        {"outside the hexagon's corner", 262, 460, Color::FromBytes(20, 24, 38)},
        {"button", 928, 540, engine::demo::kButtonBlue},
    };
    for (const auto& p : probes) ExpectColour(At(p.x, p.y), p.expected, p.what);
    // The star is checked against loose bounds that just ask for a yellowish colour, not for an
    // exact shade.
    const Color star = At(1000, 185);
    EXPECT_GT(star.r, 0.9f) << "the SVG star";
    EXPECT_GT(star.g, 0.7f);
    EXPECT_LT(star.b, 0.4f);
}

TEST_F(HeadlessRenderTest, TheDumpListsWhatWasDrawnInSortingOrder) {
    const auto& drawn = engine.graphics().lastFrame();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front().name, "GreenBar") << "the Background layer comes first";
    EXPECT_EQ(drawn.back().name, "Label") << "the Front layer comes last";
    const engine::DrawRecord* label = nullptr;
    for (const auto& r : drawn) {
        if (r.name == "Label") label = &r;
        if (r.name == "RedSquare") {
            // The square is 2 units wide, so 144 pixels. Starting at (208, 144), its centre is
            // (280, 216), the point probed for red in the test above.
            EXPECT_NEAR(r.rect.x, 208, 0.5);
            EXPECT_NEAR(r.rect.y, 144, 0.5);
            EXPECT_NEAR(r.rect.width, 144, 0.5);
            EXPECT_EQ(r.sortingOrder, 1);
        }
    }
    // Stop here if the label was not drawn, because the lines below follow the pointer.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->kind, "text");
    EXPECT_EQ(label->detail, "Area control");
    int bright = 0;
    for (int y = static_cast<int>(label->rect.y); y < static_cast<int>(label->rect.yMax()); ++y) {
        for (int x = static_cast<int>(label->rect.x); x < static_cast<int>(label->rect.xMax()); ++x) {
            // Counting bright pixels inside the label's rectangle shows that text was drawn
            // without depending on exact glyph shapes.
            if (At(x, y).g > 0.8f) ++bright;
        }
    }
    EXPECT_GT(bright, 200) << "the text is drawn in white";
    EXPECT_NE(engine.graphics().DumpText().find("Hexagon mesh"), std::string::npos);
}

TEST_F(HeadlessRenderTest, ClickingTheButtonRecoloursItAndAScreenshotIsWritten) {
    const engine::Vector2 button{928, 720 - 540};  // screen points count from the bottom
    // Press and release are queued for the same frame, and the single step below must still treat
    // them as a full click.
    engine.input().QueueMouseButton(0, true, button);
    engine.input().QueueMouseButton(0, false, button);
    Step(1, 1.0f / 60);
    ExpectColour(At(928, 540), engine::demo::kButtonOrange, "clicked once");
    const std::string path = testsupport::ShotsDir() + "/engine_demo_screenshot.png";
    // Remove any file from an earlier run, so that the size check below can't pass on an old
    // picture.
    std::filesystem::remove(path);
    ASSERT_TRUE(engine.graphics().SaveScreenshot(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

TEST_F(HeadlessRenderTest, RenderersOutsideTheViewAreNotVisible) {
    auto* spinner = engine::GameObject::Find("Spinner");
    ASSERT_NE(spinner, nullptr);
    auto* renderer = spinner->GetComponent<engine::Renderer>();
    EXPECT_TRUE(renderer->isVisible());
    // The view reaches 640 / 72, about 8.9 units, to each side of the centre, so x = 40 is far
    // outside it.
    spinner->transform().SetLocalPosition({40, 0, 0});
    // Visibility is read again only after another frame has been drawn with the new position.
    Step(1, 1.0f / 60);
    EXPECT_FALSE(renderer->isVisible());
}

}  // namespace
