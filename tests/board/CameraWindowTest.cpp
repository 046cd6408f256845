#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/CameraScroll.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/PolygonCollider2D.h"
#include "rules/MapClickFilter.h"
#include "tests/support/ShotsDir.h"

using engine::GameObject;

namespace {

// Counts the click releases the map click filter lets through.
class RegionProbe : public engine::Component {
  public:
    int clicks = 0;

  protected:
    void OnMouseUpAsButton() override {
        if (!MapClickFilter::IsClickIgnored()) ++clicks;
    }
};

bool RealDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return std::getenv("DISPLAY") != nullptr && (driver == nullptr || std::string(driver) != "dummy");
}

// SDL's own events, pushed into its queue as a window system would (y down from the top).
void PushButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}
void PushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}
void PushWheel(float dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<int>(dy);
    e.wheel.preciseY = dy;
    SDL_PushEvent(&e);
}

// A real window (run under Xvfb by the test labelled xvfb): a drag and a wheel turn pan and zoom the
// board, a press without movement raises the region's click.
TEST(CameraWindow, DragWheelAndClickThroughTheWindowSystem) {
    if (!RealDisplay()) GTEST_SKIP() << "needs a display (the xvfb test)";
    engine::Engine::Options options;
    options.headless = false;
    options.title = "camera";
    engine::Engine engine(options);

    GameObject* board = GameObject::Create("Board");
    auto* meshes = board->AddComponent<engine::MeshRenderer>();
    meshes->mesh = engine::Mesh::FromPaths({{{-17, -13}, {17, -13}, {17, 13}, {-17, 13}}});
    meshes->color = engine::Color::FromBytes(0x4A, 0x8D, 0xB5);
    GameObject* region = GameObject::Create("Region");
    const std::vector<engine::Vector2> shape{{-3, -2}, {3, -2}, {4, 2}, {-2, 3}};
    region->AddComponent<engine::PolygonCollider2D>()->SetPath(0, shape);
    auto* land = region->AddComponent<engine::MeshRenderer>();
    land->mesh = engine::Mesh::FromPolygon(shape);
    land->color = engine::Color::FromBytes(0xD8, 0xC1, 0x93);
    land->sortingOrder = 1;
    auto* probe = region->AddComponent<RegionProbe>();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 8;
    auto* scroll = cam->AddComponent<CameraScroll>();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.clock().step(1.0f / 60);
    };
    frames(3);
    ASSERT_TRUE(scroll->HasBoard());
    const std::string dir = testsupport::ShotsDir("camera");
    EXPECT_TRUE(engine.graphics().SaveScreenshot(dir + "/before.png"));

    // A press and release in place over the region: one click.
    PushMotion(640, 360);
    PushButton(true, 640, 360);
    frames(1);
    PushButton(false, 640, 360);
    frames(2);
    EXPECT_EQ(probe->clicks, 1);

    // A drag of 100 pixels to the left: the view moves right by as much, and the release is no click.
    PushButton(true, 640, 360);
    frames(1);
    for (int x = 620; x >= 540; x -= 20) {
        PushMotion(x, 360);
        frames(1);
    }
    const float ppu = camera->pixelsPerUnit();
    EXPECT_NEAR(cam->transform().position().x, 100 / ppu, 1e-3f);
    PushButton(false, 540, 360);
    frames(90);
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(scroll->State(), CameraState::none);

    PushMotion(640, 360);
    PushWheel(2);
    frames(2);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 7);
    EXPECT_TRUE(engine.graphics().SaveScreenshot(dir + "/after.png"));
}

}  // namespace
