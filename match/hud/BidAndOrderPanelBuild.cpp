/*
 * Builds the bid window's widget tree once, in code, and stores the widgets that change later in
 * the fields of the panel and its controls. Small helpers make nodes, plates, labels and glyph
 * buttons, and MakeControls assembles what the three control blocks have in common. The blocks lie
 * on the same spot at the bottom and are all active on return; BidAndOrderPanel leaves one of them
 * active when it presents a step. The order of creation matters, since later children are drawn
 * over earlier ones.
 */
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayerCache.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/Localize.h"
#include "frame/ui/SmallBehaviours.h"
#include "match/hud/BidAndOrderPanel.h"
#include "match/hud/HudArt.h"
#include "match/hud/HudButtonLook.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;

namespace {

constexpr float kWidth = 360;

// The same anchor goes in twice, so a node hangs on one point of its parent and keeps a fixed
// size.
GameObject* Node(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at, Vector2 size) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, anchor, at, size);
    return o;
}

Image* Panel(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at, Vector2 size,
             Color color, int radius) {
    auto* image = Node(name, parent, anchor, at, size)->AddComponent<Image>();
    image->SetSprite(HudArt::Rounded(radius));
    // Slicing keeps the corners at their radius whatever the size. With raycasts off, the plate
    // does not take clicks meant for buttons.
    image->type = Image::Type::Sliced;
    image->color = color;
    image->raycastTarget = false;
    return image;
}

Image* Bar(GameObject* parent, Vector2 size, float rotation, Color color) {
    auto* image = Node("Bar", parent, {0.5f, 0.5f}, {0, 0}, size)->AddComponent<Image>();
    image->SetSprite(HudArt::Rounded(2));
    image->type = Image::Type::Sliced;
    image->color = color;
    image->raycastTarget = false;
    image->transform().SetLocalRotation(rotation);
    return image;
}

// The text shrinks from fontSize down to 11 to fit its box, so fontSize must not be below 11; the
// smallest passed here is 18.
Text* Label(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 at, Vector2 size,
            int fontSize, Color color = HudArt::kOutline) {
    auto* text = Node(name, parent, anchor, at, size)->AddComponent<Text>();
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = color;
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 11;
    text->resizeTextMaxSize = fontSize;
    text->raycastTarget = false;
    return text;
}

// A round wooden button with a glyph of bars: '-', '+' or a tick.
engine::ui::Button* RoundButton(const std::string& name, GameObject* parent, Vector2 at, char glyph,
                                bool sound = true) {
    GameObject* o = Node(name, parent, {0.5f, 0.5f}, at, {44, 44});
    auto* face = o->AddComponent<Image>();
    face->SetSprite(HudArt::Disc(44));
    face->color = glyph == 'v' ? HudArt::kWood : HudArt::kWoodDark;
    auto* button = o->AddComponent<engine::ui::Button>();
    button->targetGraphic = face;
    const Color ink = HudArt::kParchment;
    // A plus is the minus bar with an upright one laid across it.
    if (glyph == '-' || glyph == '+') Bar(o, {20, 5}, 0, ink);
    if (glyph == '+') Bar(o, {5, 20}, 0, ink);
    // The tick is two turned strokes. Half of 22 at 45 degrees is about 7.8 along each axis, so
    // the long stroke's lower end lies near (-4.8, -6.8); the short one ends near (-1.8, -6.2),
    // and the two overlap as a corner.
    if (glyph == 'v') {
        Image* shortStroke = Bar(o, {12, 5}, -45, ink);
        shortStroke->GetComponent<RectTransform>()->SetAnchoredPosition({-6, -2});
        Image* longStroke = Bar(o, {22, 5}, 45, ink);
        longStroke->GetComponent<RectTransform>()->SetAnchoredPosition({3, 1});
    }
    // BidControlPanel::DisableBidSounds looks for this component on the minus and plus buttons.
    if (sound) o->AddComponent<PlaySoundOnClick>();
    HudButtonLook::Dress(button);
    return button;
}

GameObject* ControlRoot(const std::string& name, GameObject* parent) {
    GameObject* o = Node(name, parent, {0.5f, 0}, {0, 14}, {kWidth - 28, 150});
    // With the pivot on the lower edge, the block stands 14 units above the panel's bottom,
    // whatever its height.
    o->GetComponent<RectTransform>()->SetPivot({0.5f, 0});
    Panel("Background", o, {0.5f, 0.5f}, {0, 0}, {kWidth - 28, 150}, HudArt::kParchmentDark, 10);
    return o;
}

// Controls must derive from PlayerOrderControlsPanel, whose fields are filled here. withLevel
// moves plus from -50 to -10, which opens a gap between the arrows: minus ends at -88 and plus
// begins at -32, so a level label 48 wide centred at -60 fits with 4 units on either side.
template <typename Controls>
Controls* MakeControls(const std::string& name, GameObject* parent, bool withLevel) {
    GameObject* o = ControlRoot(name, parent);
    auto* controls = o->AddComponent<Controls>();
    auto* crest = Node("Crest", o, {0, 1}, {34, -32}, {40, 46})->AddComponent<Image>();
    crest->preserveAspect = true;
    crest->raycastTarget = false;
    controls->playerCrestIconImages.push_back(crest);
    controls->playerLabel = Label("PlayerLabel", o, {0.5f, 1}, {22, -32}, {kWidth - 120, 48}, 19);
    // Wrapping is needed because two of the controls show whole sentences here, not just a name.
    controls->playerLabel->horizontalOverflow = engine::ui::HorizontalWrapMode::Wrap;
    controls->decreaseButton = RoundButton("Decrease", o, {-110, -24}, '-');
    controls->increaseButton =
        RoundButton("Increase", o, withLevel ? Vector2(-10, -24) : Vector2(-50, -24), '+');
    controls->confirmButton = RoundButton("Confirm", o, {110, -24}, 'v');
    return controls;
}

}  // namespace

BidAndOrderPanel* BuildBidAndOrderPanel(GameObject* canvas) {
    GameObject* root = Node("BidAndOrderPanel", canvas, {0, 0.5f}, {0, 0}, {kWidth, 560});
    // The pivot on the left edge makes an x of 0 line the panel up with the canvas's left side.
    root->GetComponent<RectTransform>()->SetPivot({0, 0.5f});
    root->AddComponent<engine::ui::LayerCache>();
    auto* panel = root->AddComponent<BidAndOrderPanel>();
    panel->pinedEdge = EdgePinedPanel::PinedEdge::Left;
    // 24 units wider and shifted by -12, so the right edge stays flush with the panel while the
    // left one, with its rounded corners, runs 24 units past it.
    Panel("Background", root, {0.5f, 0.5f}, {-12, 0}, {kWidth + 24, 560}, HudArt::kParchment, 16);
    Panel("Trim", root, {1, 0.5f}, {-3, 0}, {6, 540}, HudArt::kWood, 3);

    GameObject* titlePlate = Node("Title", root, {0.5f, 1}, {0, -34}, {kWidth - 28, 48});
    auto* plate = titlePlate->AddComponent<Image>();
    plate->SetSprite(HudArt::Rounded(10));
    plate->type = Image::Type::Sliced;
    plate->color = HudArt::kWood;
    plate->raycastTarget = false;
    Text* title =
        Label("TitleLabel", titlePlate, {0.5f, 0.5f}, {0, 0}, {kWidth - 48, 40}, 22, HudArt::kParchment);
    title->fontStyle = engine::ui::FontStyle::Bold;
    // The title gets no text here; setTitle supplies the key for each step.
    panel->windowTitleLabelLocalization = title->gameObject()->AddComponent<Localize>();

    BidOrderView* circle = BuildBidOrderView(root);
    // Raised by 52 to clear the controls: the circle's lower edge is 83 below the panel's middle,
    // and the blocks' upper edge is 116 below it.
    circle->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 52}, {240, 270});
    panel->orderView = circle;

    auto* bid = MakeControls<BidControlPanel>("BidControlPanel", root, true);
    GameObject* level = Node("Level", bid->gameObject(), {0.5f, 0.5f}, {-60, -24}, {48, 40});
    bid->currentBidLevelLabel = Label("CurrentBidLevel", level, {0.5f, 0.5f}, {0, 0}, {48, 40}, 30);
    bid->currentBidLevelLabel->fontStyle = engine::ui::FontStyle::Bold;
    GameObject* money = Node("Money", bid->gameObject(), {0.5f, 0.5f}, {48, -24}, {60, 34});
    // Must be created before the chip, which covers its centre and leaves a glowing border of 4
    // units around it.
    bid->moneyRedGlow = Panel("MoneyRedGlow", money, {0.5f, 0.5f}, {0, 0}, {60, 34}, HudArt::kRedGlow, 12);
    Panel("Chip", money, {0.5f, 0.5f}, {0, 0}, {52, 26}, HudArt::kParchment, 9);
    bid->playerMoneyLabel = Label("PlayerMoney", money, {0.5f, 0.5f}, {0, 0}, {52, 26}, 18);
    panel->bidControlPanel = bid;

    auto* results = MakeControls<BidResultControlsPanel>("BidResultControlsPanel", root, false);
    // The arrows are hidden rather than left out, so the base class finds its usual buttons;
    // confirm then moves to the middle.
    results->decreaseButton->gameObject()->SetActive(false);
    results->increaseButton->gameObject()->SetActive(false);
    results->confirmButton->GetComponent<RectTransform>()->SetAnchoredPosition({0, -24});
    panel->bidResultControlPanel = results;

    auto* first = MakeControls<SelectFirstPlayerControlsPanel>("SelectFirstPlayerControlsPanel", root, false);
    // These are the places MakeControls already gives without a level, so a change there must be
    // repeated here.
    first->decreaseButton->GetComponent<RectTransform>()->SetAnchoredPosition({-110, -24});
    first->increaseButton->GetComponent<RectTransform>()->SetAnchoredPosition({-50, -24});
    panel->selectingFirstPlayerControlPanel = first;
    return panel;
}
