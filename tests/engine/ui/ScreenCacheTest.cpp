/*
 * Checks that a ScreenCache shows the very pixels that drawing everything afresh would show, and
 * that it reads and copies the screen only when it should. Each test steps frames over the same
 * scene, then holds the cache's redraws() and reuses() counters against the expected number of
 * reads and copies. The pixel check takes two frames of one scene: Grab() samples the frame on
 * screen, and Direct() makes and samples one with the cache off. Drawing order matters throughout,
 * since a cache answers for what is drawn up to its own end and not for what comes after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Graphics.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScreenCache.h"
#include "engine/ui/UiFixture.h"

using engine::Color;
using engine::ui::Image;
using engine::ui::ScreenCache;
using engine::ui::Text;

namespace {

// A graphic of a kind the caches cannot read: drawn through the base class's mesh.
class Swatch : public engine::ui::Graphic {};

}  // namespace

// A scene under a dimmed pop-up: a backdrop canvas, then a pop-up canvas whose dimming keeps the screen,
// and a panel drawn over it.
class ScreenCacheTest : public UiTest {
  protected:
    void SetUp() override {
        engine::GameObject* scenery = MakeCanvas("Scenery");
        backdrop = MakeImage("Backdrop", scenery, {0, 0}, {1280, 720});
        backdrop->color = Color::FromBytes(40, 90, 140);
        badge = MakeImage("Badge", scenery, {-300, 100}, {200, 120});
        // Partly transparent, so a copy is right only if it holds the badge already blended with
        // the backdrop.
        badge->color = Color::FromBytes(230, 120, 40).WithAlpha(0.7f);
        label = MakeNode("Label", scenery)->AddComponent<Text>();
        Rt(label)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {200, -150}, {300, 50});
        label->text = "Under the dimming";
        label->fontSize = 24;

        // Drawn over the scenery, so everything on the first canvas comes before the cache's end.
        engine::GameObject* popUps = MakeCanvas("Pop Ups", 10);
        root = MakeNode("Pop Up", popUps);
        Rt(root)->Stretch();
        group = root->AddComponent<engine::ui::CanvasGroup>();
        Image* dim = MakeImage("Dim", root, {0, 0}, {1280, 720});
        dim->color = Color(0.05f, 0.07f, 0.12f, 0.62f);
        // The cache sits on the dimming itself. Backdrop, badge, label and dimming therefore fall
        // inside the copy, while the panel, a later sibling, is drawn over it.
        cache = dim->gameObject()->AddComponent<ScreenCache>();
        panel = MakeImage("Panel", root, {0, 0}, {500, 300});
        panel->color = Color::FromBytes(250, 246, 238);
    }

    // Every third pixel of the screen.
    std::vector<std::uint8_t> Grab() {
        // Samples 427 columns by 240 rows at three bytes each, 307,440 bytes in all. Alpha is left
        // out, so two grabs are equal when red, green and blue agree at each sampled pixel.
        std::vector<std::uint8_t> out;
        for (int y = 0; y < 720; y += 3) {
            for (int x = 0; x < 1280; x += 3) {
                const Color c = engine.graphics().ReadPixel(x, y);
                out.insert(out.end(), {c.R8(), c.G8(), c.B8()});
            }
        }
        return out;
    }

    // The same frame drawn piece by piece, with the cache off.
    std::vector<std::uint8_t> Direct() {
        // A frame has to be stepped between the two switches, because the pixels come from the
        // frame last drawn. Switching the cache on again lets a test go on counting afterwards.
        cache->SetEnabled(false);
        Step(1);
        auto pixels = Grab();
        cache->SetEnabled(true);
        return pixels;
    }

    bool Recorded(const std::string& name) {
        const auto& records = engine.graphics().lastFrame();
        return std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.name == name; });
    }

    Image *backdrop = nullptr, *badge = nullptr, *panel = nullptr;
    Text* label = nullptr;
    engine::GameObject* root = nullptr;
    engine::ui::CanvasGroup* group = nullptr;
    ScreenCache* cache = nullptr;
};

TEST_F(ScreenCacheTest, AStillScreenIsReadOnceAndCopiedToTheSamePixels) {
    // Of the five frames the first is drawn piece by piece, the second finds nothing changed and
    // is read back, and the other three are copies: 1 read, 3 reuses.
    Step(5);
    EXPECT_EQ(cache->redraws(), 1) << "read back once it held still";
    EXPECT_EQ(cache->reuses(), 3);
    // Kept in a variable first, since Direct() draws another frame and replaces what is on screen.
    const auto copied = Grab();
    EXPECT_TRUE(Recorded("Backdrop") && Recorded("Label") && Recorded("Dim") && Recorded("Panel"))
        << "what the copy stands for stays in the frame's records";
    EXPECT_EQ(copied, Direct());
}

TEST_F(ScreenCacheTest, WhatIsDrawnAfterItsEndChangesFreelyOverTheCopy) {
    Step(3);
    const int reads = cache->redraws();
    for (int i = 0; i < 4; ++i) {
        // Red runs 0, 60, 120, 180 and x runs 0, 10, 20, 30, so the panel looks different in each
        // of the four frames and would cost reads if it counted as part of the copy.
        panel->color = Color::FromBytes(static_cast<std::uint8_t>(60 * i), 200, 120);
        Rt(panel)->SetAnchoredPosition({static_cast<float>(10 * i), 0});
        Step(1);
    }
    EXPECT_EQ(cache->redraws(), reads);
    EXPECT_EQ(Grab(), Direct());
}

TEST_F(ScreenCacheTest, AChangeBeforeItsEndIsDrawnAndReadAgainOnceItHoldsStill) {
    // name, change: each a change in what the copy holds, made after the first copies.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a colour", [this] { badge->color = Color::FromBytes(20, 200, 90); }},
        {"a label", [this] { label->text = "Another label"; }},
        {"a move",
         [this] {
             Rt(badge)->SetAnchoredPosition({-250, 60});
         }},
        {"the pop-up's fade", [this] { group->alpha = 0.5f; }},
        {"the camera's background",
         [this] {
             // The backdrop covers the whole screen, so it is switched off below; otherwise the
             // new background would change no pixel.
             engine::GameObject* o = engine::GameObject::Create("Camera");
             o->SetTag("MainCamera");
             o->AddComponent<engine::Camera>()->backgroundColor = Color::FromBytes(200, 0, 0);
             backdrop->gameObject()->SetActive(false);
         }},
    };
    for (const auto& [name, change] : changes) {
        // The changes pile up from case to case, and Direct() has switched the cache off and on in
        // between. Four frames let it settle and copy again before the counters are noted.
        Step(4);
        const int reads = cache->redraws(), copies = cache->reuses();
        change();
        // On the frame of the change neither counter may move: the old copy no longer fits, and a
        // new read waits for a frame that matches the one before.
        Step(1);
        EXPECT_EQ(cache->redraws(), reads) << name << ": drawn piece by piece while it changes";
        EXPECT_EQ(cache->reuses(), copies) << name;
        EXPECT_EQ(Grab(), Direct()) << name;
        Step(2);
        EXPECT_EQ(cache->redraws(), reads + 1) << name;
        EXPECT_EQ(Grab(), Direct()) << name;
    }
}

TEST_F(ScreenCacheTest, NothingIsKeptOverWhatItCannotRead) {
    // Each case makes what stands before the cache's end and hands back what takes it away again.
    const std::vector<std::pair<std::string, std::function<engine::GameObject*()>>> cases = {
        {"a graphic of another kind",
         [this] {
             // Placed under the backdrop so that it is drawn before the cache's end.
             engine::GameObject* o = MakeNode("Swatch", backdrop->gameObject());
             Rt(o)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
             o->AddComponent<Swatch>()->color = Color::FromBytes(10, 10, 10);
             return o;
         }},
        {"a drawing world",
         [] {
             engine::GameObject* camera = engine::GameObject::Create("Camera");
             camera->SetTag("MainCamera");
             camera->AddComponent<engine::Camera>();
             std::vector<std::uint8_t> white(4 * 4 * 4, 255);
             engine::GameObject* o = engine::GameObject::Create("Sprite");
             o->AddComponent<engine::SpriteRenderer>()->sprite =
                 engine::Sprite::FromTexture(engine::Texture::FromPixels(4, 4, white), "white");
             return o;
         }},
    };
    for (const auto& [name, make] : cases) {
        engine::GameObject* made = make();
        Step(5);
        // The counters run on through the cases, so zero here also says that no earlier case read
        // the screen.
        EXPECT_EQ(cache->redraws(), 0) << name;
        EXPECT_EQ(cache->reuses(), 0) << name;
        EXPECT_TRUE(Recorded("Backdrop") && Recorded("Panel")) << name;
        // Only the object handed back is switched off. The second case's camera stays, so the read
        // expected at the end also shows that a camera with nothing to draw does not stop the
        // cache.
        made->SetActive(false);
    }
    Step(3);
    EXPECT_EQ(cache->redraws(), 1) << "kept again once they are gone";
}

TEST_F(ScreenCacheTest, WhileALaterOneChangesAnEarlierOneThatHoldsStillServes) {
    // This second cache ends at the label, before the one on the dimming. The glow is a child of
    // the dimming, so it belongs to the later cache only.
    ScreenCache* scenery = label->gameObject()->AddComponent<ScreenCache>();
    Image* glow = MakeImage("Glow", cache->gameObject(), {0, 200}, {120, 60});
    Step(3);
    EXPECT_EQ(scenery->redraws(), 0) << "the later one served while both held still";
    const int reads = cache->redraws();
    // The later cache cannot serve while the glow changes. What the earlier one covers has held
    // still all along, so it is read on the first of these four frames and copied on the other
    // three.
    for (int i = 1; i <= 4; ++i) {
        glow->color = Color::FromBytes(static_cast<std::uint8_t>(50 * i), 220, 40);
        Step(1);
    }
    EXPECT_EQ(cache->redraws(), reads);
    EXPECT_EQ(scenery->redraws(), 1);
    EXPECT_EQ(scenery->reuses(), 3);
    const auto copied = Grab();
    // Both go off, or the reference frame could still come partly from a copy.
    scenery->SetEnabled(false);
    cache->SetEnabled(false);
    Step(1);
    EXPECT_EQ(copied, Grab());
}
