/*
 * Checks how a panel pinned to a screen edge works out its shown and hidden places, slides between
 * them and reports its state. The tests put a panel on a canvas, step a frame so the first run
 * computes both places, then start slides or place the panel directly and count frames. The
 * visible flag, the animating flag and the position change at different moments, so they are
 * checked apart.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"
#include "frame/ui/EdgePinedPanel.h"

using engine::GameObject;
using engine::Vector2;
using Edge = EdgePinedPanel::PinedEdge;

namespace {

// Opens the protected operations the derived panels use.
class ProbePanel : public EdgePinedPanel {
  public:
    using EdgePinedPanel::setPanelPosition;
    using EdgePinedPanel::startPanelVisibleAnimation;
    using EdgePinedPanel::startPanelVisibleAnimationToAnchoredPosition;
};

// Frames of 1/20 s: the 0.7 s slide is 14 of them.
constexpr float kStep = 0.05f;

class EdgePinedPanelTest : public UiTest {
  protected:
    EdgePinedPanelTest() { canvas = MakeCanvas(); }

    // The edge is set before a frame is stepped, because the first run reads it. The size of 200
    // by 100 is also the distance between the shown and hidden places: 200 sideways, 100 up or
    // down.
    ProbePanel* MakePanel(Edge edge, Vector2 at = {30, 40}) {
        GameObject* o = MakeNode("Panel", canvas);
        Rt(o)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, at, {200, 100});
        auto* panel = o->AddComponent<ProbePanel>();
        panel->pinedEdge = edge;
        return panel;
    }
    Vector2 At(ProbePanel* p) { return Rt(p)->anchoredPosition(); }
    void Frames(int n) { Step(n, kStep); }

    GameObject* canvas;
};

TEST_F(EdgePinedPanelTest, FirstRunPinsBothPositionsPerEdgeAndLeavesThePanelInPlace) {
    struct Case {
        int edge;
        Vector2 visible, hidden;
    };
    // Pinning zeroes the coordinate across the edge and keeps the other. For edge 0 the panel at
    // (30, 40) gets (30, 0) and hides one height away at (30, 100); for edge 2 it gets (0, 40) and
    // hides one width away at (-200, 40). Values outside 0 to 3 give the origin for both.
    const Case cases[] = {
        {0, {30, 0}, {30, 100}}, {1, {30, 0}, {30, -100}}, {2, {0, 40}, {-200, 40}},
        {3, {0, 40}, {200, 40}}, {4, {0, 0}, {0, 0}},      {-1, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        ProbePanel* panel = MakePanel(static_cast<Edge>(c.edge));
        EXPECT_FALSE(panel->IsVisbile()) << "edge " << c.edge << ": hidden until the first run";
        Frames(1);
        EXPECT_EQ(panel->VisiblePosition(), c.visible) << "edge " << c.edge;
        EXPECT_EQ(panel->HiddenPosition(), c.hidden) << "edge " << c.edge;
        EXPECT_TRUE(panel->IsVisbile()) << "edge " << c.edge;
        EXPECT_EQ(At(panel), Vector2(30, 40)) << "edge " << c.edge << ": the first run moves nothing";
    }
}

TEST_F(EdgePinedPanelTest, ASlideFlipsTheFlagAtOnceAndAnimatesForItsDurationAndTwoFrames) {
    ProbePanel* panel = MakePanel(Edge::Right, {0, 40});
    Frames(1);
    panel->startPanelVisibleAnimation(false);
    EXPECT_FALSE(panel->IsVisbile()) << "the flag flips before the slide";
    EXPECT_TRUE(panel->IsAnimating());
    Frames(8);
    EXPECT_GT(At(panel).x, 40);
    EXPECT_LT(At(panel).x, 160) << "eased in and out: near half-way at half the time";
    int frames = 8;
    // The cap of 100 ends the loop if the flag stays up. The count includes the 8 frames above, so
    // the bounds of 0.75 s and 0.85 s mean 15 to 17 frames.
    while (panel->IsAnimating() && frames < 100) {
        Frames(1);
        ++frames;
    }
    EXPECT_GE(frames * kStep, 0.7f + kStep) << "the move waits a frame before and after itself";
    EXPECT_LE(frames * kStep, 0.7f + 3 * kStep);
    EXPECT_EQ(At(panel), Vector2(200, 40));
}

TEST_F(EdgePinedPanelTest, TheShadeFollowsShowAndHideAndAPanelWithoutOneSlidesToo) {
    ProbePanel* panel = MakePanel(Edge::Bottom, {0, 0});
    engine::ui::Image* shade = MakeImage("Shade", canvas, {0, 0}, {1280, 720});
    shade->color.a = 0;
    panel->screenShade = shade;
    Frames(1);
    panel->startPanelVisibleAnimation(true);
    // Eight frames are 0.4 s of 0.7 s, so a linear fade to about 0.298 has reached 0.17 at most.
    Frames(8);
    EXPECT_GT(shade->color.a, 0.1f);
    EXPECT_LT(shade->color.a, 0.2f) << "linear towards 76/255";
    Frames(12);
    EXPECT_FLOAT_EQ(shade->color.a, 76.0f / 255);
    panel->startPanelVisibleAnimation(false);
    Frames(20);
    EXPECT_FLOAT_EQ(shade->color.a, 0);
    EXPECT_EQ(At(panel), Vector2(0, -100));

    ProbePanel* bare = MakePanel(Edge::Up, {0, 0});
    Frames(1);
    bare->startPanelVisibleAnimation(false);
    Frames(20);
    EXPECT_EQ(At(bare), Vector2(0, 100));
    EXPECT_FALSE(bare->IsAnimating());
}

TEST_F(EdgePinedPanelTest, AnEdgeOutsideTheFourSlidesToTheOrigin) {
    ProbePanel* panel = MakePanel(static_cast<Edge>(9), {30, 40});
    Frames(1);
    // The first run left the panel at (30, 40) with both places at the origin, so hiding it moves
    // it there.
    panel->startPanelVisibleAnimation(false);
    Frames(20);
    EXPECT_EQ(At(panel), Vector2(0, 0));
}

TEST_F(EdgePinedPanelTest, PlacingDuringASlideStopsItAndTheRoutineStillClearsTheFlagOnTime) {
    ProbePanel* panel = MakePanel(Edge::Left, {0, 40});
    Frames(1);
    panel->startPanelVisibleAnimation(false);
    Frames(5);
    panel->setPanelPosition(true);
    EXPECT_TRUE(panel->IsVisbile());
    EXPECT_EQ(At(panel), Vector2(0, 40));
    Frames(3);
    EXPECT_EQ(At(panel), Vector2(0, 40)) << "the slide's tween is gone";
    EXPECT_TRUE(panel->IsAnimating()) << "the routine waits out its duration";
    // Eighteen frames since the start, or 0.9 s, are past the 0.85 s allowed for a slide above.
    Frames(10);
    EXPECT_FALSE(panel->IsAnimating());
    panel->setPanelPosition(false);
    EXPECT_EQ(At(panel), Vector2(-200, 40));
}

TEST_F(EdgePinedPanelTest, ASlideToWhereThePanelStandsEndsAfterAboutAFrame) {
    ProbePanel* panel = MakePanel(Edge::Up, {0, 0});
    Frames(1);
    // The panel has no distance to cover and no shade to fade, so the routine does not wait out
    // the 0.7 s.
    panel->startPanelVisibleAnimation(true);
    EXPECT_TRUE(panel->IsAnimating());
    Frames(2);
    EXPECT_FALSE(panel->IsAnimating());
    EXPECT_EQ(At(panel), Vector2(0, 0));
}

// A panel that answers the getter on its own terms: the base still writes the flag through the setter.
class OnlyWhenOpen : public ProbePanel {
  public:
    bool IsVisbile() const override { return open && EdgePinedPanel::IsVisbile(); }
    bool open = false;
};

TEST_F(EdgePinedPanelTest, AnOverriddenGetterChangesWhatCallersSee) {
    GameObject* o = MakeNode("Chat", canvas);
    auto* panel = o->AddComponent<OnlyWhenOpen>();
    Frames(1);
    EXPECT_FALSE(panel->IsVisbile());
    panel->open = true;
    EXPECT_TRUE(panel->IsVisbile()) << "the first run set the flag through the setter";
    // open is still true here, so the false answer comes from the flag in the base.
    panel->setPanelPosition(false);
    EXPECT_FALSE(panel->IsVisbile());
}

}  // namespace
