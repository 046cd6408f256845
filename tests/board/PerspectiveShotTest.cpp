/*
 * Draws three gold cards on a canvas and measures in the window's pixels the trapezoids that
 * PerspectiveImage makes of them. The size pair of an instantiation passes through GetParam into
 * the engine options, so the scene is built anew for a window size. Two frames are stepped before
 * the screenshot and the pixel reads, and the expected widths count one canvas unit as one pixel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "board/PerspectiveImage.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/ShotsDir.h"

using engine::GameObject;
using engine::Vector2;

namespace {

// The pair is the window's width and height in pixels.
class PerspectiveShotTest : public ::testing::TestWithParam<std::pair<int, int>> {};

// Three cards: flat, tilted back 90 about x, turned 90 about y. The drawn keystone shows in the pixels.
TEST_P(PerspectiveShotTest, TiltedCardsDrawAsKeystones) {
    engine::Engine::Options options;
    options.width = GetParam().first;
    options.height = GetParam().second;
    engine::Engine engine(options);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
    const Vector2 tilts[] = {{0, 0}, {90, 0}, {0, 90}};
    engine::ui::Image* images[3] = {};
    for (int i = 0; i < 3; ++i) {
        GameObject* card = GameObject::Create("card " + std::to_string(i), canvas);
        card->AddComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f},
                                                               {-300.0f + 300 * i, 0}, {200, 280});
        // The tilt goes on the card while the image sits on its child, so the pixels also show
        // that the container's angles reach the face.
        card->AddComponent<PerspectiveImage>()->eulerAngles = tilts[i];
        GameObject* face = GameObject::Create("face " + std::to_string(i), card);
        face->AddComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                               {200, 280});
        images[i] = face->AddComponent<engine::ui::Image>();
        images[i]->color = engine::Color::FromBytes(232, 184, 58);
    }
    engine.clock().step(1.0f / 60);
    engine.clock().step(1.0f / 60);
    const engine::Graphics& g = engine.graphics();
    const std::string dir = testsupport::ShotsDir("board");
    const std::string name =
        dir + "/perspective-" + std::to_string(options.width) + "x" + std::to_string(options.height) + ".png";
    EXPECT_TRUE(g.SaveScreenshot(name));

    // The width of gold along a window row (origin top left).
    auto goldWidth = [&](int cx, int y) {
        // Reading 160 pixels to either side covers a widened half-width of about 110, and the next
        // card, 300 away, begins about 190 from this centre.
        int n = 0;
        for (int x = cx - 160; x <= cx + 160; ++x)
            n += g.ReadPixel(x, y).R8() > 200 && g.ReadPixel(x, y).B8() < 100;
        return n;
    };
    const int cy = options.height / 2;
    const int cx0 = options.width / 2 - 300, cx1 = options.width / 2, cx2 = options.width / 2 + 300;
    // The rows lie 130 from the centre, 10 inside the card's half-height of 140.
    EXPECT_NEAR(goldWidth(cx0, cy - 130), goldWidth(cx0, cy + 130), 2) << "flat: as wide at the top";
    // At 130 of 140 the widening is 0.1 * 130 / 140 = 0.093, so about 218.6 pixels here and 181.4
    // in the lower row.
    EXPECT_NEAR(goldWidth(cx1, cy - 130), 200 * (1 + 0.1 * 130 / 140), 3) << "tilted back: the top widens";
    EXPECT_NEAR(goldWidth(cx1, cy + 130), 200 * (1 - 0.1 * 130 / 140), 3);
    EXPECT_NEAR(goldWidth(cx2, cy), 200, 2) << "turned about y: the middle row keeps its width";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PerspectiveShotTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1024, 768)));

}  // namespace
