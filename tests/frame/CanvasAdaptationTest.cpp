/*
 * Checks how a canvas adapts to the window: the reference resolution, the space left beside
 * panels, the safe area and a backdrop that fills the screen. The first half calls the arithmetic
 * directly with worked numbers. The second half builds a real canvas, resizes the window and steps
 * the clock, after which the manager picks a new reference and its event brings the other
 * components along. There the window must have its size before the canvas is built, because the
 * manager chooses its first resolution on creation.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "frame/MainCanvasManager.h"
#include "frame/SafeAreaResizer.h"
#include "frame/ScaleToFill.h"

using CanvasMath::Device;

// One row of the table below. The current height is what the choice falls back on when the window
// or the density gives nothing to work with.
struct HeightCase {
    int width, height;
    float dpi;
    Device device;
    float current;
    float expected;
};

class ReferenceHeightTest : public ::testing::TestWithParam<HeightCase> {};

TEST_P(ReferenceHeightTest, FollowsThePhysicalHeight) {
    const HeightCase c = GetParam();
    // The clamp is a separate step after the choice, so the expected heights are those after
    // clamping, from 768 to 1450.
    const float h = CanvasMath::ClampReferenceHeight(
        CanvasMath::ChooseReferenceHeight(c.width, c.height, c.dpi, c.device, c.current));
    EXPECT_NEAR(h, c.expected, 0.01f) << c.width << "x" << c.height << " at " << c.dpi;
}

// The mobile rows fit 768 plus 45 for each inch of height above 2.4: 1080 pixels at 440 per inch
// are 2.4545 inches, so 768 + 0.0545 x 45 = 770.45. Desktop rows with a density fit 100 per inch,
// 1000 / 96 x 100 = 1041.67, and those without one fit 1.3 times the pixel height. A result
// outside the limits is clamped: 400 x 1.3 = 520 becomes 768.
INSTANTIATE_TEST_SUITE_P(Examples, ReferenceHeightTest,
                         ::testing::Values(HeightCase{1920, 1080, 440, Device::Mobile, 1080, 770.45f},
                                           HeightCase{1280, 720, 320, Device::Mobile, 1080, 768},
                                           HeightCase{2048, 1536, 264, Device::Mobile, 1080, 921.82f},
                                           // 2.4 inches exactly, then 0.1 inch more.
                                           HeightCase{400, 240, 100, Device::Mobile, 1080, 768},
                                           HeightCase{400, 250, 100, Device::Mobile, 1080, 772.5f},
                                           HeightCase{1600, 1000, 0, Device::Desktop, 1080, 1300},
                                           HeightCase{1600, 1000, 96, Device::Desktop, 1080, 1041.67f},
                                           // A phone without a density keeps the scene's height, clamped.
                                           HeightCase{1920, 1080, 0, Device::Mobile, 600, 768},
                                           HeightCase{1920, 1080, 0, Device::Mobile, 2000, 1450},
                                           HeightCase{1920, 1080, 0, Device::Mobile, 900, 900},
                                           // Desktop clamps: a small window and a very tall one.
                                           HeightCase{640, 400, 0, Device::Desktop, 1080, 768},
                                           HeightCase{3840, 2160, 0, Device::Desktop, 1080, 1450},
                                           // A minimised window leaves the height alone.
                                           HeightCase{0, 0, 96, Device::Desktop, 1000, 1000}));

TEST(CanvasMathTest, TheMobileReferenceWidthFollowsTheAspect) {
    const float h = CanvasMath::ChooseReferenceHeight(1920, 1080, 440, Device::Mobile, 1080);
    EXPECT_NEAR(1920.0f / 1080.0f * h, 1369.70f, 0.01f);
}

TEST(CanvasMathTest, AnUnknownDeviceWarnsAndKeepsTheHeight) {
    engine::LogCapture log;
    // The height passed in comes back unchanged, and the warning is the one sign that the device
    // was not recognised.
    EXPECT_EQ(CanvasMath::ChooseReferenceHeight(1920, 1080, 300, Device::Unknown, 1000), 1000);
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Nieznany typ urządzenia"});
}

TEST(CanvasMathTest, VisibleSpaceLeavesThePanels) {
    // The panel takes 300 of 1500 units, a fifth, so the visible part ends at 0.8.
    const engine::Rect right = CanvasMath::VisibleSpace({1500, 900}, 300, 0, 0, 0);
    EXPECT_FLOAT_EQ(right.x, 0);
    EXPECT_FLOAT_EQ(right.y, 0);
    EXPECT_FLOAT_EQ(right.xMax(), 0.8f);
    EXPECT_FLOAT_EQ(right.yMax(), 1);
    // Four different amounts show which edge each one belongs to: 100 comes off the right, 200 off
    // the left, 80 off yMax and 160 off y, each as a share of the canvas size.
    const engine::Rect all = CanvasMath::VisibleSpace({1000, 800}, 100, 200, 80, 160);
    EXPECT_FLOAT_EQ(all.x, 0.2f);
    EXPECT_FLOAT_EQ(all.xMax(), 0.9f);
    EXPECT_FLOAT_EQ(all.y, 0.2f);
    EXPECT_FLOAT_EQ(all.yMax(), 0.9f);
    // A zero canvas (a minimised window) divides by nothing.
    EXPECT_EQ(CanvasMath::VisibleSpace({0, 0}, 300, 0, 0, 0), (engine::Rect{0, 0, 1, 1}));
}

TEST(CanvasMathTest, SafeWidthAndFillScale) {
    // The safe width in pixels is scaled to canvas units: 2200 x 1400 / 2400 = 1283.33. A window
    // width of 0 gives 0 and no division.
    EXPECT_NEAR(SafeAreaResizer::SafeWidth(2200, 1400, 2400), 1283.33f, 0.01f);
    EXPECT_EQ(SafeAreaResizer::SafeWidth(2200, 1400, 0), 0);
    // The larger of the two ratios covers both directions: 1600 / 2048 = 0.781 and 900 / 1024 =
    // 0.879, then 0.01 is added as an overlap. A picture without a width gives 0.
    EXPECT_NEAR(CanvasMath::FillScale({1600, 900}, {2048, 1024}), 0.88891f, 0.00001f);
    EXPECT_EQ(CanvasMath::FillScale({1600, 900}, {0, 1024}), 0);
}

// A main canvas with a right panel, a safe-area panel and a backdrop, on the headless engine.
class CanvasSceneTest : public ::testing::Test {
  protected:
    CanvasSceneTest() : engine(engine::Engine::Options{}) {}

    // Kept out of the constructor so that a test can set the window size and the safe area first.
    void Build() {
        using namespace engine::ui;
        engine::GameObject* root = engine::GameObject::Create("Main Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        scaler = root->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1920, 1080};
        scaler->matchWidthOrHeight = 1;
        engine::GameObject* panel = engine::GameObject::Create("Right Panel", root);
        // Anchored and pivoted on the right edge, so it takes 300 units off the right of the
        // visible space.
        panel->AddComponent<RectTransform>()->Place({1, 0.5f}, {1, 0.5f}, {0, 0}, {300, 400});
        manager = root->AddComponent<MainCanvasManager>();
        manager->rightPanel = panel->GetComponent<RectTransform>();
        manager->OnMainCanvasReferenceResolutionChanged.Subscribe([this](MainCanvasManager*) { ++changes; });
        engine::GameObject* safe = engine::GameObject::Create("SafeArea", root);
        safe->AddComponent<RectTransform>();
        resizer = root->AddComponent<SafeAreaResizer>();
        // Handed over after the component was added, so the resizer has to cope with a manager
        // that arrives late.
        resizer->mainCanvasManager = manager;
        engine::GameObject* backdrop = engine::GameObject::Create("Backdrop", root);
        backdrop->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
        fill = backdrop->AddComponent<ScaleToFillParentCanvas>();
    }

    engine::Engine engine;
    // This pointer and the three below stay null until Build has run, and they own nothing: the
    // components belong to their objects.
    engine::ui::CanvasScaler* scaler = nullptr;
    MainCanvasManager* manager = nullptr;
    SafeAreaResizer* resizer = nullptr;
    ScaleToFillParentCanvas* fill = nullptr;
    int changes = 0;
};

TEST_F(CanvasSceneTest, TheResolutionChangesOnlyWhenTheWindowDoes) {
    engine.graphics().Resize(1000, 800);
    engine.clock().step(0.1f);
    Build();
    // Desktop without a density: 1.3 times the pixel height, in the window's aspect.
    EXPECT_NEAR(manager->ReferenceResolution().y, 1040, 0.01f);
    EXPECT_NEAR(manager->ReferenceResolution().x, 1300, 0.01f);
    engine.clock().step(0.1f);
    engine.clock().step(0.1f);
    EXPECT_EQ(changes, 0);  // chosen at creation, before anyone listened
    const engine::Rect visible = manager->VisibleScreenSpace();
    EXPECT_NEAR(visible.xMax(), (1300.0f - 300.0f) / 1300.0f, 1e-4f);

    engine.graphics().Resize(1400, 800);  // same height, new aspect
    // The height still gives 1040, while the width becomes 1400 / 800 x 1040 = 1820, so a change
    // of aspect alone must raise the event.
    engine.clock().step(0.1f);
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(manager->ReferenceResolution().x, 1820, 0.01f);
    engine.clock().step(0.1f);
    EXPECT_NEAR(manager->VisibleScreenSpace().xMax(), (1820.0f - 300.0f) / 1820.0f, 1e-4f);
    // Resizing to the size the window already has must not raise the event again.
    engine.graphics().Resize(1400, 800);
    engine.clock().step(0.1f);
    EXPECT_EQ(changes, 1);
}

TEST_F(CanvasSceneTest, TheSafeAreaAndTheBackdropFollowTheReference) {
    engine.graphics().Resize(2400, 1000);
    // Leaves 100 pixels out on either side of a window 2400 wide, and is set before Build so the
    // first layout already sees it.
    engine.screen().SetSafeArea({100, 0, 2200, 1000});
    engine.clock().step(0.1f);
    Build();
    EXPECT_FALSE(fill->InitialFillIsDone());
    engine.clock().step(0.1f);
    EXPECT_TRUE(fill->InitialFillIsDone());
    const engine::Vector2 reference = manager->ReferenceResolution();
    auto* safe = engine::GameObject::Find("SafeArea")->GetComponent<engine::ui::RectTransform>();
    // The reference is 3120 x 1300 here, so the safe width is 2200 x 3120 / 2400 = 2860 units.
    EXPECT_NEAR(safe->sizeDelta().x, 2200 * reference.x / 2400, 0.01f);
    EXPECT_NEAR(safe->sizeDelta().y, reference.y, 0.01f);
    auto& backdrop = engine::GameObject::Find("Backdrop")->transform();
    // The width decides in this wide window: 3120 / 1920 = 1.625 against 1300 / 1080 = 1.204,
    // which gives a scale of 1.635.
    const float expected = std::max(reference.x / 1920, reference.y / 1080) + 0.01f;
    EXPECT_NEAR(backdrop.localScale().x, expected, 1e-4f);

    // A lower window of the same orientation: only the manager's event tells the resizer (which was
    // given its manager after its creation).
    engine.graphics().Resize(2400, 800);
    engine.clock().step(0.1f);
    EXPECT_NEAR(safe->sizeDelta().y, 1040, 0.01f);

    // In a square window the height decides instead: 1300 / 1080 is larger than 1300 / 1920, so
    // the scale drops to about 1.214.
    engine.graphics().Resize(1000, 1000);
    engine.clock().step(0.1f);
    const engine::Vector2 square = manager->ReferenceResolution();
    EXPECT_NEAR(backdrop.localScale().x, std::max(square.x / 1920, square.y / 1080) + 0.01f, 1e-4f);
}
