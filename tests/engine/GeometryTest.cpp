/*
 * Tests the geometry between world, screen and shapes: camera conversions, hit tests on polygon
 * colliders, mouse clicks sent to colliders, and triangulation. The fixture builds cameras and
 * square colliders, and each collider's object also carries a Recorder, so callbacks show up in
 * the journal. Clicks take the whole path from queued input through a clock step and the camera to
 * the collider. The triangulator tests need no engine and check results by count, winding and
 * area.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/PolygonCollider2D.h"
#include "engine/Screen.h"
#include "engine/Triangulator.h"

using engine::GameObject;
using engine::PolygonCollider2D;
using engine::Vector2;
using engine::Vector3;

namespace {

class GeometryTest : public EngineTest {
  protected:
    engine::Camera* MakeCamera(Vector3 position, float size) {
        GameObject* o = GameObject::Create("camera");
        // The click test never hands its camera to the input code, so the tag is what marks it as
        // the main one.
        o->SetTag("MainCamera");
        o->transform().SetLocalPosition(position);
        auto* c = o->AddComponent<engine::Camera>();
        c->orthographicSize = size;
        return c;
    }
    // The z of position is ignored in favour of the separate z argument. The path is a square
    // reaching 1 unit from the centre on each side.
    PolygonCollider2D* MakeCollider(const std::string& name, Vector3 position, float z = 0) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetLocalPosition({position.x, position.y, z});
        auto* c = o->AddComponent<PolygonCollider2D>();
        c->SetPath(0, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
        o->AddComponent<Recorder>();
        return c;
    }
};

TEST_F(GeometryTest, CameraConvertsBetweenWorldScreenAndViewport) {
    // 1280 x 720 at size 5: 72 pixels per unit; the camera looks at (3, -2).
    engine::Camera* camera = MakeCamera({3, -2, -10}, 5);
    // Size is half the visible height in units, so 720 / (2 * 5) = 72.
    EXPECT_FLOAT_EQ(camera->pixelsPerUnit(), 72);
    // The point lies 1 unit right of the camera and 2 above it, hence 72 and 144 pixels from the
    // centre (640, 360). Screen z is the distance from the camera: 0 - (-10) = 10.
    const Vector3 screen = camera->WorldToScreenPoint({4, 0, 0});
    EXPECT_FLOAT_EQ(screen.x, 640 + 72);
    EXPECT_FLOAT_EQ(screen.y, 360 + 144);
    EXPECT_FLOAT_EQ(screen.z, 10);
    const Vector3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, 4, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    const Vector3 lowerLeft = camera->ViewportToWorldPoint({0, 0, 0});
    const Vector3 upperRight = camera->ViewportToWorldPoint({1, 1, 0});
    EXPECT_NEAR(upperRight.y - lowerLeft.y, 10, 1e-4);
    // The width follows from the height of 10 and the aspect ratio: about 17.8 units.
    EXPECT_NEAR(upperRight.x - lowerLeft.x, 10 * 1280.0f / 720.0f, 1e-4);
    EXPECT_NEAR(lowerLeft.x, 3 - 5 * 1280.0f / 720.0f, 1e-4);
    // Zooming in (a smaller size) spreads the same world distance over more pixels.
    camera->orthographicSize = 2.5f;
    // Half the size doubles the scale to 144 pixels per unit, and the point is 1 unit to the
    // right.
    EXPECT_FLOAT_EQ(camera->WorldToScreenPoint({4, -2, 0}).x, 640 + 144);
    const Vector3 viewport = camera->WorldToViewportPoint({3, -2, 0});
    EXPECT_FLOAT_EQ(viewport.x, 0.5f);
    EXPECT_FLOAT_EQ(viewport.y, 0.5f);
}

TEST_F(GeometryTest, ColliderHitTestFollowsTheTransformOffsetAndHoles) {
    PolygonCollider2D* c = MakeCollider("region", {5, 5, 0});
    c->gameObject()->transform().SetLocalScale({2, 1, 1});
    c->gameObject()->transform().SetLocalRotation(90);  // now 2 wide (x) and 4 tall (y)
    // The offset acts in local space, before scale and turn. Local x of -1..1 becomes -0.5..1.5,
    // scaled by 2 it is -1..3, and turned onto world y around 5 it gives 4..8.
    c->offset = {0.5f, 0};                              // local x is world y after the turn: x 4..6, y 4..8
    struct Probe {
        Vector2 point;
        bool inside;
    };
    // The points sit 0.1 on either side of the edges, so a wrong order of offset, scale and
    // rotation shows up.
    const Probe probes[] = {
        {{5, 6}, true},     {{5, 7.9f}, true}, {{5, 8.1f}, false}, {{5, 4.1f}, true},
        {{5, 3.9f}, false}, {{5.9f, 6}, true}, {{6.1f, 6}, false},
    };
    for (const auto& p : probes) {
        EXPECT_EQ(c->OverlapPoint(p.point), p.inside) << p.point.x << ", " << p.point.y;
    }
    c->gameObject()->transform().SetLocalRotation(0);
    c->gameObject()->transform().SetLocalScale({1, 1, 1});
    c->offset = {};
    c->SetPath(1, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
    EXPECT_FALSE(c->OverlapPoint({5, 5})) << "an inner path is a hole";
    // The hole covers 4.5 to 5.5 and the outer square 4 to 6, so 5.8 falls in the solid rim.
    EXPECT_TRUE(c->OverlapPoint({5.8f, 5}));
}

TEST_F(GeometryTest, FrontColliderWinsAndInactiveOnesAreIgnored) {
    PolygonCollider2D* back = MakeCollider("back", {0, 0, 0}, 1);
    PolygonCollider2D* front = MakeCollider("front", {0.5f, 0, 0}, -1);
    // Both squares contain x = 0.2, and the smaller z wins. At -0.8 only the back one is hit,
    // since the front one starts at -0.5.
    EXPECT_EQ(PolygonCollider2D::HitAtWorldPoint({0.2f, 0}), front);
    EXPECT_EQ(PolygonCollider2D::HitAtWorldPoint({-0.8f, 0}), back);
    front->gameObject()->SetActive(false);
    EXPECT_EQ(PolygonCollider2D::HitAtWorldPoint({0.2f, 0}), back);
    // Disabling the component alone hides it from hit tests, just as deactivating the whole object
    // does.
    back->SetEnabled(false);
    EXPECT_EQ(PolygonCollider2D::HitAtWorldPoint({0.2f, 0}), nullptr);
}

TEST_F(GeometryTest, ClickReleaseGoesToTheColliderThatWasPressed) {
    MakeCamera({0, 0, -10}, 5);
    MakeCollider("left", {-3, 0, 0});
    MakeCollider("right", {3, 0, 0});
    // Turns a world x into a screen point for the camera at the origin: -3 becomes 640 - 216 =
    // 424.
    auto at = [](float x) { return Vector2{640 + x * 72, 360}; };
    // One frame lets the start-up callbacks reach the journal, so they can be cleared before the
    // cases run.
    Step();
    journal.clear();
    auto& input = engine.input();
    struct Case {
        const char* name;
        float press, release;
        Journal expected;
    };
    // The squares span -4..-2 and 2..4. A release at -2.5 is therefore still on the left one, and
    // a release at 0 is on neither.
    const Case cases[] = {
        {"press and release on one", -3, -2.5f, {"left.OnMouseUpAsButton"}},
        {"released on another", -3, 3, {}},
        {"released on nothing", 3, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        input.QueueMouseButton(0, true, at(c.press));
        Step();
        input.QueueMouseButton(0, false, at(c.release));
        Step();
        // Update is noted on every frame, so it is filtered out to leave just the click callbacks.
        std::erase_if(journal, [](const std::string& s) { return s.find("Update") != std::string::npos; });
        EXPECT_EQ(journal, c.expected);
    }
}

double PolygonArea(const std::vector<Vector2>& p) {
    // SignedArea2 is twice the area, with a sign that depends on the winding, hence the absolute
    // value and the halving.
    return std::fabs(engine::Triangulator::SignedArea2(p)) / 2;
}

double TrianglesArea(const std::vector<Vector2>& p, const std::vector<int>& t) {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        // The cross product of two edges from one corner is twice the triangle's area, and
        // positive when the corners run counter-clockwise.
        const double cross = Vector2::Cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
        EXPECT_GT(cross, 0) << "triangles come counter-clockwise";
        sum += cross / 2;
    }
    return sum;
}

TEST(Triangulator, SimplePolygonsOfEitherWindingFillExactly) {
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        std::size_t triangles;
    };
    const Case cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 1},
        {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 2},
        {"clockwise L", {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 0}}, 4},
        {"comb",
         {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
         10},
        {"collinear edge points", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = engine::Triangulator::Triangulate(c.points);
        // A simple polygon of n points splits into n - 2 triangles: the L has 6 points and gives
        // 4. The collinear point counts too, so 5 points give 3.
        EXPECT_EQ(t.size() / 3, c.triangles);
        // The right count alone would not reveal triangles outside the shape or overlapping; the
        // sum of areas has to match as well.
        EXPECT_NEAR(TrianglesArea(c.points, t), PolygonArea(c.points), 1e-4);
    }
}

TEST(Triangulator, DegenerateInputGivesNothing) {
    EXPECT_TRUE(engine::Triangulator::Triangulate({}).empty());
    EXPECT_TRUE(engine::Triangulator::Triangulate({{0, 0}, {1, 1}}).empty());
    EXPECT_TRUE(engine::Triangulator::Triangulate({{0, 0}, {1, 1}, {2, 2}}).empty());
    // A bow tie is not simple: whatever comes out stays inside the index range.
    const std::vector<Vector2> bowtie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    for (int i : engine::Triangulator::Triangulate(bowtie)) EXPECT_LT(i, 4);
}

}  // namespace
