/*
 * Checks the tilt from the bare arithmetic up to the user interface: folding of angles, vertex
 * streams handed straight to ModifyStream, and the mesh an image builds when its container carries
 * the tilt. Quad makes the input streams and WidthAt measures them at one height, so a keystone
 * shows as unequal widths at top and bottom. The last test steps a button's highlight through
 * hold, flash and return.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "board/HighlightSelectedAction.h"
#include "board/PerspectiveImage.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFixture.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::UIVertex;

namespace {

// The expected values differ from the inputs by multiples of 180: 100 gives -80 and 300 gives -60.
// Both ends of the range occur, since 90 stays 90 while 270 gives -90.
TEST(PerspectiveImageEffect, AnglesFoldIntoPlusMinusNinety) {
    struct Case {
        float in, out;
    };
    for (const Case c : {Case{0, 0}, Case{45, 45}, Case{90, 90}, Case{100, -80}, Case{180, 0}, Case{270, -90},
                         Case{300, -60}, Case{-300, 60}, Case{350, -10}, Case{-100, 80}, Case{720, 0}}) {
        EXPECT_NEAR(PerspectiveImageEffect::NormalizeAngle(c.in), c.out, 1e-4f) << c.in;
    }
    PerspectiveImageEffect effect;
    effect.Rotation({100, -300});
    EXPECT_EQ(effect.Rotation(), Vector2(-80, 60));
}

// One quad is two triangles, six vertices in the stream; the counts of 12 and 24 in the tests
// build on this.
std::vector<UIVertex> Quad(Vector2 min, Vector2 max) {
    std::vector<UIVertex> quad;
    engine::ui::AddQuad(quad, min, max, {0, 0}, {1, 1}, Color(1, 0, 0));
    return quad;
}

// A row without vertices leaves lo and hi at their start values and gives about -2e9, so y has to
// be the height of a corner or an edge midpoint.
float WidthAt(const std::vector<UIVertex>& stream, float y) {
    float lo = 1e9f, hi = -1e9f;
    for (const UIVertex& v : stream) {
        if (std::fabs(v.position.y - y) > 1e-3f) continue;
        lo = std::min(lo, v.position.x);
        hi = std::max(hi, v.position.x);
    }
    return hi - lo;
}

TEST(PerspectiveImageEffect, OnlyOneQuadSubdividesAndNoTiltMovesNothing) {
    auto quad = Quad({-50, -20}, {50, 20});
    auto untouched = quad;
    PerspectiveImageEffect::ModifyStream(quad, {0, 0});
    // Both triangles split into four: 2 * 4 * 3 = 24 vertices. The midpoints add the row at y = 0.
    ASSERT_EQ(quad.size(), 24u);
    for (const UIVertex& v : quad) {
        EXPECT_GE(v.position.x, -50);
        EXPECT_LE(v.position.x, 50);
        EXPECT_TRUE(std::fabs(v.position.y) == 20 || v.position.y == 0);
    }
    // The first small triangle starts at the first corner, with midpoints on its edges.
    EXPECT_EQ(quad[0].position, untouched[0].position);
    EXPECT_EQ(quad[1].position, (untouched[0].position + untouched[1].position) * 0.5f);

    // Two quads (a sliced image) keep their count but still tilt.
    auto two = Quad({-50, -20}, {0, 20});
    auto right = Quad({0, -20}, {50, 20});
    two.insert(two.end(), right.begin(), right.end());
    PerspectiveImageEffect::ModifyStream(two, {90, 0});
    EXPECT_EQ(two.size(), 12u);
    EXPECT_NEAR(WidthAt(two, 20), 110, 1e-3f);
}

TEST(PerspectiveImageEffect, NinetyAboutXWidensTheTopByATenth) {
    auto quad = Quad({-50, -20}, {50, 20});
    PerspectiveImageEffect::ModifyStream(quad, {90, 0});
    // A full 90 degrees scales a row by 1 + 0.1 * y / 20 here: 110 at the top, 90 at the bottom
    // and 100 in the middle.
    EXPECT_NEAR(WidthAt(quad, 20), 110, 1e-3f);
    EXPECT_NEAR(WidthAt(quad, -20), 90, 1e-3f);
    EXPECT_NEAR(WidthAt(quad, 0), 100, 1e-3f);

    auto flat = Quad({-50, 0}, {50, 0});
    auto before = flat;
    PerspectiveImageEffect::ModifyStream(flat, {90, 90});
    ASSERT_EQ(flat.size(), 24u) << "a zero-height image still splits";
    // A NaN from dividing by the zero height would fail this comparison as well.
    for (const UIVertex& v : flat) EXPECT_EQ(v.position.y, 0);
}

class PerspectiveUiTest : public UiTest {};

TEST_F(PerspectiveUiTest, TheContainersTiltReachesEveryImage) {
    GameObject* canvas = MakeCanvas();
    GameObject* card = MakeNode("card", canvas);
    auto* perspective = card->AddComponent<PerspectiveImage>();
    engine::ui::Image* face = MakeImage("face", card, {0, 0}, {100, 40});
    // The icon hangs under the face, not directly under the card, so the count of 2 shows that the
    // search goes deeper than the first level.
    engine::ui::Image* icon = MakeImage("icon", face->gameObject(), {0, 0}, {20, 20});
    Step();
    ASSERT_EQ(perspective->effectsList().size(), 2u);
    // Set after the first step, so the next one has to carry the changed angle to effects that
    // already exist. 350 folds to -10.
    perspective->eulerAngles = {350, 0};
    Step();
    EXPECT_EQ(face->gameObject()->GetComponent<PerspectiveImageEffect>()->Rotation(), Vector2(-10, 0));
    const auto mesh = face->BuildMesh(engine::Rect(-50, -20, 100, 40));
    ASSERT_EQ(mesh.size(), 24u);
    // -10 is a ninth of 90, so the top loses a ninth of the tenth: about 98.9.
    EXPECT_NEAR(WidthAt(mesh, 20), 100 * (1 - 0.1f / 9), 1e-3f);
    EXPECT_LT(WidthAt(mesh, 20), WidthAt(mesh, -20)) << "tilted back: the top narrows";
    (void)icon;
}

TEST_F(PerspectiveUiTest, TheHighlightFlashesThePressedColourAndEndsOnTheStart) {
    GameObject* canvas = MakeCanvas();
    engine::ui::Image* image = MakeImage("action", canvas, {0, 0}, {100, 40});
    image->color = Color(0.2f, 0.4f, 0.6f);
    auto* button = image->gameObject()->AddComponent<engine::ui::Button>();
    button->colors.pressedColor = Color(1, 0, 0);
    auto* highlight = image->gameObject()->AddComponent<HighlightSelectedAction>();
    highlight->Highlight(1.85f);
    engine.clock().SetTargetFrameRate(100);
    auto stepFor = [&](float seconds) {
        // Rounding matters because 0.48f * 100 may fall just below 48 and a plain cast would drop
        // a frame.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 100)); ++i) engine.clock().step(0.01f);
    };
    // The checks fall at 0.9, 1.38 and 1.98 seconds: just before half of 1.85 (0.925), just before
    // three quarters (1.3875), and past the end.
    stepFor(0.9f);
    EXPECT_EQ(image->color, Color(0.2f, 0.4f, 0.6f)) << "holds for half the time";
    stepFor(0.48f);
    EXPECT_NEAR(image->color.r, 1, 1e-3f);
    EXPECT_NEAR(image->color.g, 0, 1e-3f);
    stepFor(0.6f);
    EXPECT_EQ(image->color, Color(0.2f, 0.4f, 0.6f));
}

}  // namespace
