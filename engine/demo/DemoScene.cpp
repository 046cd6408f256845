/*
 * Builds a small scene in code and gives its button and spinner their behaviour. RegisterDemo
 * hands the engine two builder functions under names; BuildDemo fills the scene and in turn asks
 * for the button by its template name, so both must be registered before the scene is built. The
 * coloured rectangles come from Box, which stretches one white pixel by scale and colours it by
 * tint. From then on the engine's callbacks drive the two components.
 */
#include "engine/demo/DemoScene.h"

#include <cmath>
#include <numbers>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/PolygonCollider2D.h"
#include "engine/Scene.h"
#include "engine/SpriteAtlas.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Time.h"

namespace engine::demo {

namespace {

std::shared_ptr<Sprite> WhiteSprite() {
    // One white pixel at one pixel per unit: scaled by the transform, tinted by the renderer.
    static const std::vector<std::uint8_t> pixel{255, 255, 255, 255};
    return Sprite::FromTexture(Texture::FromPixels(1, 1, pixel), "white", 1);
}

// The sprite is one unit wide and high, so size goes straight into the scale: {4, 1} makes a bar
// four units wide and one high.
GameObject* Box(const std::string& name, Vector3 position, Vector2 size, Color color, int order) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetLocalPosition(position);
    object->transform().SetLocalScale({size.x, size.y, 1});
    auto* renderer = object->AddComponent<SpriteRenderer>();
    renderer->sprite = WhiteSprite();
    renderer->color = color;
    renderer->sortingOrder = order;
    return object;
}

// Corners 60 degrees apart, counter-clockwise from the positive x axis, without repeating the
// first: radius 1.5 starts at (1.5, 0), then about (0.75, 1.3).
std::vector<Vector2> Hexagon(float radius) {
    std::vector<Vector2> points;
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 3;
        points.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return points;
}

GameObject* MakeButton() {
    GameObject* button = Box("Button", {0, 0, 0}, {3, 1.5f}, kButtonBlue, 0);
    auto* collider = button->AddComponent<PolygonCollider2D>();
    // Given in the sprite's own units, before the object's scale of 3 by 1.5; the full size here
    // would be scaled a second time.
    collider->SetPath(0, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
    button->AddComponent<DemoButton>();
    return button;
}

void BuildDemo(Scene&) {
    Engine& engine = *Engine::Current();
    engine.graphics().SetSortingLayers({"Background", "Default", "Front"});

    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetLocalPosition({0, 0, -10});
    auto* cam = camera->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = Color::FromBytes(20, 24, 38);

    // This and the red square overlap at the same depth, so their sorting orders, 0 and 1, settle
    // which is in front.
    Box("Shadow", {-4.6f, 1.6f, 0}, {2, 2}, Color::FromBytes(10, 10, 10), 0);
    Box("RedSquare", {-5, 2, 0}, {2, 2}, Color::FromBytes(220, 40, 40), 1);
    Box("GreenBar", {0, 3.5f, 0}, {4, 1}, Color::FromBytes(40, 200, 80), 0)
        ->GetComponent<SpriteRenderer>()
        ->sortingLayerName = "Background";

    auto atlas = SpriteAtlas::LoadFolder("Demo", std::string(GAME_ASSETS_DIR) + "/art/demo");
    if (atlas) engine.graphics().RegisterAtlas(atlas);
    GameObject* star = GameObject::Create("Star");
    star->transform().SetLocalPosition({5, 2.5f, 0});
    auto* starRenderer = star->AddComponent<SpriteRenderer>();
    // Without an atlas the star object is still made, just with no sprite, and the rest of the
    // scene is built as usual.
    starRenderer->sprite = atlas ? atlas->GetSprite("star") : nullptr;

    GameObject* hexagon = GameObject::Create("Hexagon");
    hexagon->transform().SetLocalPosition({-4, -2.5f, 0});
    auto* mesh = hexagon->AddComponent<MeshRenderer>();
    mesh->mesh = Mesh::FromPolygon(Hexagon(1.5f));
    mesh->color = Color::FromBytes(250, 220, 60);

    GameObject* label = GameObject::Create("Label");
    label->transform().SetLocalPosition({0, 0.5f, 0});
    auto* text = label->AddComponent<TextRenderer>();
    text->text = "Area control";
    text->fontSize = 48;
    text->sortingLayerName = "Front";

    Instantiate(Templates::Load("Demo/Button"), Vector3{4, -2.5f, 0});

    GameObject* spinner = Box("Spinner", {0, -2.5f, 0}, {1, 1}, Color::FromBytes(170, 80, 220), 0);
    spinner->AddComponent<DemoSpinner>();
}

}  // namespace

void DemoButton::OnMouseUpAsButton() {
    ++clicks;
    if (auto* renderer = GetComponent<SpriteRenderer>()) {
        // Odd counts are orange: the first click gives orange, the second blue.
        renderer->color = clicks % 2 == 1 ? kButtonOrange : kButtonBlue;
    }
    Log::Info("Clicked: " + gameObject()->name());
}

void DemoSpinner::Update() {
    // Scaling by frame time keeps the speed independent of the frame rate: 45 degrees a second at
    // 1/60 s adds 0.75 degrees a frame.
    transform().SetLocalRotation(transform().localRotation() + degreesPerSecond * Time::deltaTime());
}

void RegisterDemo(Engine& engine) {
    engine.templates().Register("Demo/Button", MakeButton);
    engine.scenes().Register(kDemoSceneName, BuildDemo);
}

}  // namespace engine::demo
