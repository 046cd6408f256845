/*
 * Draws pop-ups, the tooltip and the picker through the engine at two window sizes, saves pictures
 * and checks what the last frame drew. A test builds its widget on the canvas that Screen has laid
 * out, steps the engine's clock by whole frames of 1/16 s, saves a shot and then reads draw
 * records or the widget's own state. The pictures are compared with nothing here, so a picture can
 * fail a test only by not being saved. Screen steps the very engine that the fixture owns, so
 * time, objects and draw records belong together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PopUpFixture.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/ui/FlatArt.h"
#include "frame/ui/HorizontalPicker.h"
#include "frame/ui/PopUpTemplates.h"
#include "frame/ui/PopUpWindow.h"
#include "frame/ui/Tooltip.h"
#include "tests/support/ShotsDir.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::RectTransform;

namespace {

constexpr float kDt = 1.0f / 16;

// A screen behind the pop-ups, so that the dimming and the rays show against something.
class Screen {
  public:
    explicit Screen(engine::Engine& engine) : engine_(engine) {
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
        scaler->referenceResolution = {1280, 720};
        scaler->matchWidthOrHeight = 0.5f;
        Rect("Backdrop", {0, 0}, {1, 1}, Color::FromBytes(112, 150, 186), false);
        Rect("Header", {0, 1}, {1, 1}, Color::FromBytes(38, 50, 76), false, 80);
        for (int i = 0; i < 3; ++i) {
            GameObject* o = Node("Card", canvas);
            // The centres lie at x = -330, 0 and 330. Cards 290 wide at a step of 330 leave 40
            // units between neighbours.
            o->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {(i - 1) * 330.0f, -30},
                                                    {290, 400});
            auto* image = o->AddComponent<Image>();
            image->SetSprite(FlatArt::RoundedPanel(18));
            image->type = Image::Type::Sliced;
            image->color = Color::FromBytes(240, 236, 226);
        }
    }
    static GameObject* Node(const std::string& name, GameObject* parent) {
        GameObject* o = GameObject::Create(name, parent);
        o->AddComponent<RectTransform>();
        return o;
    }
    void Rect(const std::string& name, Vector2 min, Vector2 max, Color color, bool raycast,
              float height = 0) {
        GameObject* o = Node(name, canvas);
        auto* rt = o->GetComponent<RectTransform>();
        rt->SetAnchors(min, max);
        rt->SetPivot({0.5f, 1});
        rt->SetAnchoredPosition({0, 0});
        // The size delta is added to the span between the anchors. The backdrop's anchors already
        // span the canvas, so it needs 0; both of the header's y anchors are 1, so its whole
        // height of 80 comes from here.
        rt->SetSizeDelta({0, height});
        auto* image = o->AddComponent<Image>();
        image->color = color;
        image->raycastTarget = raycast;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.clock().step(kDt);
    }
    // The window size is part of the file name, as in message-half-1280x720.png, so the runs of
    // one test at two sizes do not overwrite each other.
    void Shot(const std::string& name) {
        const std::string dir = testsupport::ShotsDir();
        const engine::Graphics& g = engine_.graphics();
        EXPECT_TRUE(g.SaveScreenshot(dir + "/" + name + "-" + std::to_string(g.width()) + "x" +
                                     std::to_string(g.height()) + ".png"));
    }
    GameObject* canvas;

  private:
    engine::Engine& engine_;
};

class PopUpShotTest : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    // Members are built in the order of their declaration, so the engine exists when Screen
    // creates its first objects. Options() runs before either of them and may read the test
    // parameter, but no member.
    PopUpShotTest() : engine(Options()), screen(engine) {
        fx = GameObject::Create("SoundFx")->AddComponent<RecordingFx>();
    }
    engine::Engine::Options Options() {
        engine::Engine::Options options;
        options.width = GetParam().first;
        options.height = GetParam().second;
        return options;
    }
    // Gives the first record of that name in the last frame. Null means that nothing of that name
    // was drawn, even if such an object exists, and some tests expect just that.
    const engine::DrawRecord* Drawn(const std::string& name) {
        for (const engine::DrawRecord& r : engine.graphics().lastFrame()) {
            if (r.name == name) return &r;
        }
        return nullptr;
    }
    // Allows half a pixel of rounding on each side: against an outer edge at 10 an inner one at
    // 9.6 passes and one at 9.4 does not.
    bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.xMax() <= outer.xMax() + 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
    }

    engine::Engine engine;
    Screen screen;
    RecordingFx* fx;
};

// The handler does nothing, but it has to be there: a box shown without one hides its Cancel
// button, and the last checks want both buttons drawn.
TEST_P(PopUpShotTest, MessageBoxHalfWayAndShownWithRays) {
    PopUpWindowWithMessage* box = PopUpTemplates::BuildMessagePopUp(screen.canvas);
    screen.Frames(1);
    box->Show(
        "Your opponent has left the room. The game has been saved, and you can go on with it later against "
        "computer players from the list of saved games.",
        "Opponent left", [](bool) {});
    screen.Frames(3);  // 0.19 s of the 0.4 s show
    const float halfScale = box->mainWindowTransform->transform().localScale().x;
    EXPECT_GT(halfScale, 0.5f);
    // The fade is linear, so alpha should be about 0.1875 / 0.4 = 0.47 after three frames.
    EXPECT_LT(box->popUpCanvasGroup->alpha, 0.6f);
    screen.Shot("message-half");
    screen.Frames(12);
    screen.Shot("message-shown");

    const engine::DrawRecord* panel = Drawn("Panel");
    const engine::DrawRecord* message = Drawn("Message");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(message, nullptr);
    ASSERT_NE(Drawn("Rays"), nullptr);
    EXPECT_TRUE(Inside(message->rect, panel->rect)) << "a long message wraps inside its panel";
    // Several lines prove that the text wrapped, and the next check that none of it was cut off,
    // which the rectangles alone would not show.
    EXPECT_GT(box->MessageLabel->block().lines.size(), 1u);
    EXPECT_FALSE(box->MessageLabel->block().truncated);
    EXPECT_NE(Drawn("Cancel"), nullptr);
    EXPECT_NE(Drawn("Confirm"), nullptr);
}

TEST_P(PopUpShotTest, LoadingPopUp) {
    LoadingPopUpWindow* loading = PopUpTemplates::BuildLoadingPopUp(screen.canvas);
    screen.Frames(1);
    loading->Show();
    screen.Frames(12);
    screen.Shot("loading");
    ASSERT_NE(Drawn("Arc"), nullptr);
    // This window has neither rays nor buttons. The check on the arc comes first, so that a window
    // not drawn at all cannot pass.
    EXPECT_EQ(Drawn("Rays"), nullptr);
    EXPECT_EQ(Drawn("Confirm"), nullptr);
}

TEST_P(PopUpShotTest, TooltipMovedInFromTheRightEdge) {
    GameObject* trigger = Screen::Node("Badge", screen.canvas);
    trigger->GetComponent<RectTransform>()->Place({1, 1}, {1, 1}, {-16, -16}, {48, 48});
    auto* badge = trigger->AddComponent<Image>();
    badge->SetSprite(FlatArt::Disc(48));
    badge->color = Color::FromBytes(233, 110, 80);
    auto* tip = trigger->AddComponent<TooltipTrigger>();
    tip->tooltipPinnedPivot = Pivot::Bottom;
    tip->localizationKey = "Online play is not available: no connection to the server.";
    Tooltip* tooltip = PopUpTemplates::BuildTooltip(screen.canvas);
    screen.Frames(1);
    engine::ui::PointerEventData enter;
    tip->OnPointerEnter(enter);
    screen.Frames(24);
    EXPECT_EQ(tooltip->state(), TooltipState::FullVisible);
    screen.Shot("tooltip");
    const engine::DrawRecord* drawn = Drawn("Tooltip");
    ASSERT_NE(drawn, nullptr);
    // The badge ends 16 units from the right edge and is 48 wide, so its centre is 40 from that
    // edge. A tooltip wider than 80 units centred on it would stick out, and has to be moved until
    // the edges meet.
    EXPECT_NEAR(drawn->rect.xMax(), static_cast<float>(GetParam().first), 1.0f)
        << "its right edge meets the screen's";
    const engine::DrawRecord* badgeDrawn = Drawn("Badge");
    ASSERT_NE(badgeDrawn, nullptr);
    EXPECT_GE(drawn->rect.y, badgeDrawn->rect.yMax() - 1) << "below the badge (window y grows down)";
}

// Clears the screen's own cards out of the picture first. That loop ends only because Find passes
// over inactive objects; otherwise it would get the same card again and again.
TEST_P(PopUpShotTest, PickerWithShrunkNeighboursAndDots) {
    while (GameObject* card = GameObject::Find("Card")) card->SetActive(false);
    GameObject* view = Screen::Node("Picker", screen.canvas);
    view->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {1100, 420});
    auto* picker = view->AddComponent<HorizontalPicker>();
    picker->spacing = 36;
    GameObject* row = Screen::Node("Row", view);
    row->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    picker->elementsContainer = row->GetComponent<RectTransform>();

    GameObject* dots = Screen::Node("Dots", screen.canvas);
    dots->GetComponent<RectTransform>()->Place({0.5f, 0}, {0.5f, 0.5f}, {0, 70}, {300, 20});
    GameObject* dot = Screen::Node("Dot", screen.canvas);
    dot->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {16, 16});
    auto* dotImage = dot->AddComponent<Image>();
    dotImage->SetSprite(FlatArt::Disc(48));
    // The object is switched off while the indicator is added and set up, so that the indicator is
    // not active before it has its first icon and spacing. Line up any further settings before the
    // switch back on.
    dots->SetActive(false);
    auto* indicator = dots->AddComponent<PageIndicator>();
    indicator->firstPageIcon = dotImage;
    indicator->spacing = 14;
    dots->SetActive(true);
    picker->pageIndicator = indicator;

    const Color swatches[] = {Color::FromBytes(122, 176, 104), Color::FromBytes(214, 170, 92),
                              Color::FromBytes(104, 152, 204), Color::FromBytes(196, 112, 100),
                              Color::FromBytes(150, 128, 190)};
    for (int i = 0; i < 5; ++i) {
        GameObject* card = Screen::Node("Map card", screen.canvas);
        card->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 380});
        auto* face = card->AddComponent<Image>();
        face->SetSprite(FlatArt::RoundedPanel(20));
        face->type = Image::Type::Sliced;
        face->color = Color::FromBytes(251, 248, 241);
        GameObject* art = Screen::Node("Map art", card);
        art->GetComponent<RectTransform>()->Stretch(16, 80, 16, 16);
        auto* swatch = art->AddComponent<Image>();
        swatch->SetSprite(FlatArt::RoundedPanel(14));
        swatch->type = Image::Type::Sliced;
        swatch->color = swatches[i];
        GameObject* title = Screen::Node("Map title", card);
        title->GetComponent<RectTransform>()->Place({0.5f, 0}, {0.5f, 0}, {0, 18}, {260, 44});
        auto* text = title->AddComponent<engine::ui::Text>();
        text->text = "Map " + std::to_string(i + 1);
        text->fontSize = 26;
        text->fontStyle = engine::ui::FontStyle::Bold;
        text->alignment = engine::ui::TextAnchor::MiddleCenter;
        text->color = Color::FromBytes(38, 50, 76);
        picker->AddElement(card->GetComponent<RectTransform>());
    }
    // Elements count from 0, so this picks "Map 3", the middle one of five. The checks after two
    // frames want the final scales, so the switch must not take longer than that.
    picker->SwitchPickerToElement(2, false);
    screen.Frames(2);
    screen.Shot("picker");

    EXPECT_FLOAT_EQ(picker->Element(2)->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(picker->Element(1)->transform().localScale().x, 0.85f);
    // Nothing here tells the indicator the page: it has to learn it from the picker.
    EXPECT_EQ(indicator->ActivePageId(), 2);
    ASSERT_EQ(indicator->pagesIcons().size(), 5u);
    EXPECT_EQ(indicator->pagesIcons()[2]->color, indicator->activePageIconColor);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PopUpShotTest, ::testing::Values(std::pair{1280, 720}, std::pair{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
