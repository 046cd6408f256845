/*
 * Checks where rectangles end up on the screen from anchors, pivot, position and size, and how a
 * canvas scales to the screen. The tests build nodes through the fixture, set the layout and read
 * it back at once, with no frame in between, so results have to follow each change directly.
 * Expected values assume a 1280 x 720 screen with y pointing up, where a canvas of scale 1 has one
 * unit per pixel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Graphics.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiFixture.h"

using engine::Rect;
using engine::Vector2;
using engine::ui::CanvasScaler;
using engine::ui::RectTransform;

namespace {

class RectTransformTest : public UiTest {};

// Each axis has its own check, so a failure shows which one is off.
void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST_F(RectTransformTest, AnchorsPivotsAndStretchPlaceTheRectangleInItsParent) {
    // A 400 x 200 parent at the screen centre: its lower left corner is at screen (440, 260).
    engine::GameObject* canvas = MakeCanvas();
    engine::GameObject* parent = MakeNode("parent", canvas);
    Rt(parent)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Vector2 lowerLeft, size;  // in screen pixels
    };
    // The size is the anchor span times the parent's size, plus sizeDelta. The pivot lies at
    // position from a reference point, found at the pivot's fraction of the anchor span. Full
    // stretch: 400 - 20 by 200 - 40 is 380 x 160, centred on (640, 360), so its lower left is
    // (450, 280). Upper right corner: (840, 460) + (-10, -20) - (100, 50) = (730, 390).
    const Case cases[] = {
        {"centre point, centre pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {590, 335},
         {100, 50}},
        {"lower left corner, lower left pivot",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {450, 280},
         {100, 50}},
        {"upper right corner, upper right pivot",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         {730, 390},
         {100, 50}},
        {"upper left anchor, centre pivot",
         {0, 1},
         {0, 1},
         {0.5f, 0.5f},
         {50, -25},
         {100, 50},
         {440, 410},
         {100, 50}},
        {"full stretch with insets",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {450, 280},
         {380, 160}},
        {"horizontal stretch, fixed height",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 30},
         {440, 430},
         {400, 30}},
        {"anchors over a quarter",
         {0.25f, 0.25f},
         {0.75f, 0.75f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {540, 310},
         {200, 100}},
        {"negative size clamps to zero",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {-50, 10},
         {640, 355},
         {0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* child = MakeNode(c.name, parent);
        RectTransform* rt = Rt(child);
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.position);
        rt->SetSizeDelta(c.sizeDelta);
        // Corner 0 is the lower left, 2 the upper right and 3 the lower right.
        Vector2 corners[4];
        rt->GetWorldCorners(corners);
        ExpectNear(corners[0], c.lowerLeft, "lower left");
        ExpectNear(corners[2], c.lowerLeft + c.size, "upper right");
        ExpectNear(rt->size(), c.size, "size");
        EXPECT_TRUE(rt->ContainsScreenPoint(c.lowerLeft + c.size / 2) || c.size.x == 0);
    }
}

TEST_F(RectTransformTest, ScaleAndRotationOfTheTransformApplyAroundThePivot) {
    engine::GameObject* canvas = MakeCanvas();
    engine::GameObject* box = MakeNode("box", canvas);
    // The pivot is the lower left corner, put at the screen centre, so a scale of 2 takes the far
    // corner from (740, 410) to (840, 460).
    Rt(box)->Place({0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50});
    box->transform().SetLocalScale({2, 2, 1});
    Vector2 corners[4];
    Rt(box)->GetWorldCorners(corners);
    ExpectNear(corners[0], {640, 360}, "the pivot stays put");
    ExpectNear(corners[2], {840, 460}, "doubled");
    // Reset first, or the turned corner would lie 200 from the pivot and not 100. 90 degrees turns
    // anticlockwise: (100, 0) becomes (0, 100).
    box->transform().SetLocalScale({1, 1, 1});
    box->transform().SetLocalRotation(90);
    Rt(box)->GetWorldCorners(corners);
    ExpectNear(corners[3], {640, 460}, "the lower right corner turns up");
}

TEST_F(RectTransformTest, APositionWrittenToTheTransformIsTakenOver) {
    engine::GameObject* canvas = MakeCanvas();
    engine::GameObject* box = MakeNode("box", canvas);
    Rt(box)->Place({0, 0}, {0.5f, 0.5f}, {100, 100}, {20, 20});
    // The anchor reference point is the canvas's lower left corner, (-640, -360) from its centre.
    EXPECT_NEAR(box->transform().localPosition().x, -540, 1e-3);
    // The anchored position is the local one measured from the reference point: -500 + 640 = 140
    // and -300 + 360 = 60.
    box->transform().SetLocalPosition({-500, -300, 0});
    ExpectNear(Rt(box)->anchoredPosition(), {140, 60}, "anchored position follows");
    Rt(box)->SetLocalPosition({-600, -350, 0});
    ExpectNear(Rt(box)->anchoredPosition(), {40, 10}, "through the rect transform too");
}

TEST_F(RectTransformTest, RootCanvasCoversTheScreenInCanvasUnits) {
    // At scale 2 a unit is two pixels, so the canvas is 1280 / 2 by 720 / 2 units, while world
    // corners stay in pixels.
    engine::GameObject* canvas = MakeCanvas("Canvas", 0, 2);
    EXPECT_EQ(Rt(canvas)->size().x, 640);
    EXPECT_EQ(Rt(canvas)->size().y, 360);
    engine::GameObject* full = MakeNode("full", canvas);
    Rt(full)->Stretch();
    Vector2 corners[4];
    Rt(full)->GetWorldCorners(corners);
    ExpectNear(corners[0], {0, 0}, "lower left of the screen");
    ExpectNear(corners[2], {1280, 720}, "upper right of the screen");
}

TEST_F(RectTransformTest, ScalerBlendsWidthAndHeightInLogSpace) {
    struct Case {
        Vector2 screen;
        float match;
        float expected;
    };
    // Reference 1280 x 720. 1024 x 768 is 0.8 of the width and 16/15 of the height.
    const Case cases[] = {
        {{1280, 720}, 0, 1},     {{1280, 720}, 0.5f, 1},        {{1280, 720}, 1, 1},
        {{1920, 1080}, 0, 1.5f}, {{1920, 1080}, 0.5f, 1.5f},    {{1920, 1080}, 1, 1.5f},
        {{1024, 768}, 0, 0.8f},  {{1024, 768}, 0.5f, 0.92376f}, {{1024, 768}, 1, 1.066667f},
    };
    // Match 0 takes the width ratio and 1 the height ratio. Halfway is their geometric mean:
    // sqrt(0.8 * 1.066667) = 0.92376, where a plain average would give 0.93333.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        EXPECT_NEAR(CanvasScaler::ScaleFor(c.screen, {1280, 720}, c.match), c.expected, 1e-4);
    }
    // Another reference, where the blend is not trivial at full HD.
    EXPECT_NEAR(CanvasScaler::ScaleFor({1920, 1080}, {800, 600}, 0.5f), std::sqrt(2.4f * 1.8f), 1e-4);
    // A width of 0 gives a ratio with no finite logarithm to blend, hence a case of its own.
    EXPECT_EQ(CanvasScaler::ScaleFor({0, 720}, {1280, 720}, 0), 1) << "a degenerate screen keeps unit scale";
}

TEST_F(RectTransformTest, ScalerSetsTheCanvasScaleFromTheCurrentScreen) {
    engine::GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {800, 600};
    // Height alone counts: 720 / 600 = 1.2, and 768 / 600 = 1.28 after the resize. uiScaleMode is
    // not set before that, so the test relies on a default that follows the screen.
    scaler->matchWidthOrHeight = 1;
    auto* c = canvas->GetComponent<engine::ui::Canvas>();
    EXPECT_NEAR(c->scaleFactor(), 1.2f, 1e-5);
    EXPECT_NEAR(Rt(canvas)->size().y, 600, 1e-3);
    engine.graphics().Resize(1024, 768);
    EXPECT_NEAR(c->scaleFactor(), 1.28f, 1e-5);
    // From here the fixed factor applies as it is, whatever the screen size.
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 2;
    EXPECT_EQ(c->scaleFactor(), 2);
}

}  // namespace
