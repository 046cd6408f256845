// The card row at the bottom edge: a wood tray with the cost coins above six card places, the
// expansion cards in a tray of their own to its right, and the layer the enlarged cards rise on.
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayerCache.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "match/hud/CardsBuildParts.h"
#include "match/hud/CardsPanel.h"
#include "match/hud/ExpansionCardsPanel.h"
#include "match/hud/HudButtonLook.h"
#include "rules/SpriteAtlases.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::TextAnchor;
using namespace CardsBuildParts;

namespace {

// The other sizes follow from these: the row is 6 * 96 = 576 wide, a tray 136 + 34 + 8 = 178 high,
// and the expansion tray 2 * 96 + 2 * 8 = 208 wide. A change to kSlot moves the cost coins, the
// card places and both expansion cards together.
constexpr float kSlot = 96, kCardHeight = 136, kCostStrip = 34, kPad = 8;
constexpr float kRowWidth = kSlot * SmallCardsPanel::maxSlots;
constexpr float kTrayHeight = kCardHeight + kCostStrip + kPad;
constexpr float kLeft = 12;
constexpr float kExpansionWidth = 2 * kSlot + 2 * kPad;

// The group sizes its children itself and does not spread them, so a child is as large as its
// LayoutElement prefers. That is why CostSlot and CardBackground both set a preferred width of
// kSlot: it keeps coin i above card place i.
engine::ui::HorizontalLayoutGroup* Row(GameObject* o) {
    auto* layout = o->AddComponent<engine::ui::HorizontalLayoutGroup>();
    layout->childAlignment = TextAnchor::MiddleLeft;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    layout->childControlWidth = true;
    layout->childControlHeight = true;
    return layout;
}

// The tray behind cards: a soft glow, the dark wood, a lighter lip along its top.
Image* Tray(GameObject* root, Image** glow) {
    // The glow is made before the wood, so it draws behind it and shows only as a rim 7 units
    // wide. It starts at alpha 0. The expansion tray passes nullptr and gets none.
    if (glow != nullptr) {
        *glow = Panel("Glow", root, HudArt::kGold.WithAlpha(0), 16);
        Rt(*glow)->Stretch(-7, -7, -7, -7);
    }
    Image* tray = Panel("Tray", root, HudArt::kWoodDark.WithAlpha(0.92f), 12);
    Rt(tray)->Stretch(0, -12, 0, 0);
    Image* lip = Panel("Lip", root, HudArt::kWood, 12);
    Rt(lip)->Place({0, 1}, {0, 1}, {0, 0}, {0, kCostStrip});
    // Place pins the lip to a single point, so the anchors are widened afterwards and the size is
    // set again. With anchors spanning the parent's width, a size delta of 0 in x means exactly as
    // wide as the tray, whichever tray it is.
    Rt(lip)->SetAnchors({0, 1}, {1, 1});
    Rt(lip)->SetSizeDelta({0, kCostStrip});
    return tray;
}

// A downward chevron drawn with two bars: the row's show and hide switch.
engine::ui::Button* Switch(GameObject* parent) {
    // Anchored to the tray's top right corner with its own pivot at its bottom right, so the tab
    // stands on top of the tray and overlaps it by 2 units.
    GameObject* tab = Node("VisibleSwitch", parent, {1, 1}, {1, 0}, {-10, -2}, {52, 24});
    auto* back = tab->AddComponent<Image>();
    back->SetSprite(HudArt::Rounded(8));
    back->type = Image::Type::Sliced;
    back->color = HudArt::kWood;
    auto* button = tab->AddComponent<engine::ui::Button>();
    button->targetGraphic = back;
    HudButtonLook::Dress(button);
    // The left bar turns by -30 and the right by +30, so their inner ends meet low and form a V.
    // Each bar reaches about 7 * cos 30 = 6.1 sideways from a centre 5 off the middle, so they
    // overlap there and leave no gap.
    for (float side : {-1.0f, 1.0f}) {
        Image* bar = Panel("Chevron", tab, HudArt::kParchment, 2);
        Rt(bar)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {side * 5, 0}, {14, 4});
        bar->transform().SetLocalRotation(side * 30);
    }
    return button;
}

CardCostIcon* CostSlot(GameObject* container) {
    GameObject* slot = Node("Cost Slot", container, {0, 0.5f}, {0, 0.5f}, {0, 0}, {kSlot, kCostStrip});
    auto* element = slot->AddComponent<engine::ui::LayoutElement>();
    element->SetPreferredWidth(kSlot);
    element->SetPreferredHeight(kCostStrip);
    return BuildCardCostIcon(slot, 28);
}

// The row's layout sizes the outer slot, so the visible place is a child with an inset of 3 at
// each side. Neighbouring places end up 6 apart while the slots still touch.
GameObject* CardBackground(GameObject* container) {
    GameObject* slot = Node("Card Background", container, {0, 0.5f}, {0, 0.5f}, {0, 0}, {kSlot, kCardHeight});
    auto* element = slot->AddComponent<engine::ui::LayoutElement>();
    element->SetPreferredWidth(kSlot);
    element->SetPreferredHeight(kCardHeight);
    Image* place = Panel("Place", slot, HudArt::kOutline.WithAlpha(0.35f), 10);
    Rt(place)->Stretch(3, 0, 3, 0);
    return slot;
}

// One small expansion card: a front and a back that the flip swaps, and its button.
template <typename View>
View* ExpansionCard(const std::string& name, GameObject* parent, float x, const char* back,
                    const char* motif) {
    // The pivot is the card's centre, so half a slot is added to x: the builders card at 8 is
    // centred on 56, the settlers card at 104 on 152.
    GameObject* o = Node(name, parent, {0, 0}, {0.5f, 0.5f}, {x + kSlot / 2, kPad + kCardHeight / 2},
                         {kSlot - 6, kCardHeight});
    auto* hit = o->AddComponent<Image>();
    hit->SetSprite(HudArt::Rounded(10));
    hit->type = Image::Type::Sliced;
    // The click area sits on the card's root, not on a face, so it stays when the flip switches a
    // face off. The tiny alpha keeps it practically unseen.
    hit->color = Color::White().WithAlpha(0.01f);
    auto* button = o->AddComponent<engine::ui::Button>();
    button->targetGraphic = hit;
    auto* view = o->AddComponent<View>();
    auto* flip = o->AddComponent<CardFlipAnimator>();
    view->animator = flip;

    GameObject* front = Node("Front", o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Rt(front)->Stretch();
    Image* rim = Panel("Rim", front, HudArt::kWood, 10);
    Rt(rim)->Stretch();
    Image* face = Panel("Face", front, HudArt::kParchment, 7);
    Rt(face)->Stretch(4, 4, 4, 4);
    // The front's face wears the looks; a used card shows its back at full strength.
    button->targetGraphic = face;
    HudButtonLook::Dress(button, false);
    Image* band = Panel("Band", front, HudArt::kParchmentDark, 6);
    Rt(band)->Place({0.5f, 1}, {0.5f, 1}, {0, -8}, {kSlot - 22, 60});
    Image* art = Box("Motif", band->gameObject(), {0.5f, 0.5f}, {0, 0}, {52, 52});
    art->SetSprite(HudArt::Share(Ui(motif)));
    // BuildSmallExpansionCardsPanel hangs the goods grid and the add icon on animator->frontFace,
    // so the animator and this face must be set before the view is returned.
    flip->frontFace = front;

    GameObject* reverse = Node("Back", o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Rt(reverse)->Stretch();
    Image* backImage = Box("Reverse", reverse, {0.5f, 0.5f}, {0, 0}, {kSlot - 6, kCardHeight});
    backImage->preserveAspect = false;
    backImage->SetSprite(HudArt::Share(Ui(back)));
    view->reverseImage = backImage;
    flip->backFace = reverse;
    // A new card shows its front; the back waits switched off for the flip.
    reverse->SetActive(false);
    return view;
}

}  // namespace

SmallExpansionCardsPanel* BuildSmallExpansionCardsPanel(GameObject* parent) {
    // BuildCardsPanel makes this call too before it comes here, so the registration has to stay
    // repeatable.
    RegisterCardTemplates();
    // The row's tray ends at 12 + 576 + 16 = 604; this one starts at 614, a gap of 10.
    GameObject* root = Node("SmallExpansionCardsPanel", parent, {0, 0}, {0, 0},
                            {kLeft + kRowWidth + 2 * kPad + 10, 0}, {kExpansionWidth, kTrayHeight});
    auto* panel = root->AddComponent<SmallExpansionCardsPanel>();
    panel->pinedEdge = EdgePinedPanel::PinedEdge::Bottom;
    Tray(root, nullptr);

    auto* builders =
        ExpansionCard<SmallBuildersCardView>("Builders", root, kPad, "card_builders_back", "ic_action_build");
    GameObject* grid =
        Node("GoodSlots", builders->animator->frontFace.get(), {0.5f, 0}, {0.5f, 0}, {0, 12}, {64, 64});
    // Two columns of 30 with a gap of 4 fill the 64 of the grid's width, and two rows fill its
    // height, so there is room for four goods.
    auto* layout = grid->AddComponent<engine::ui::GridLayoutGroup>();
    layout->cellSize = {30, 30};
    layout->spacing = {4, 4};
    layout->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 2;
    builders->goodSlotViewsGrid = layout;
    panel->smallBuildersCardView = builders;

    auto* settlers = ExpansionCard<SmallSettlersCardView>(
        "Settlers", root, kPad + kSlot, "card_settlers_back", "ic_action_use_opponents_city");
    Image* add = Box("Add", settlers->animator->frontFace.get(), {0.5f, 0}, {0, 14}, {44, 44});
    add->SetSprite(HudArt::Share(Ui("ic_action_add")));
    // The coin hangs on the tray's root and not on the card, so it does not go away with the front
    // when the card flips. Its x of 8 + 144 = 152 is the settlers card's centre, its y the middle
    // of the cost strip.
    CardCostIcon* cost = BuildCardCostIcon(root, 28);
    Rt(cost)->Place({0, 1}, {0.5f, 0.5f}, {kPad + kSlot * 1.5f, -kCostStrip / 2}, {28, 28});
    settlers->cardCostIcon = cost;
    panel->smallSettlersCardView = settlers;
    return panel;
}

CardsPanel* BuildCardsPanel(GameObject* canvas) {
    RegisterCardTemplates();
    GameObject* rowRoot =
        Node("SmallCardsPanel", canvas, {0, 0}, {0, 0}, {kLeft, 0}, {kRowWidth + 2 * kPad, kTrayHeight});
    rowRoot->AddComponent<engine::ui::LayerCache>();
    auto* row = rowRoot->AddComponent<SmallCardsPanel>();
    row->pinedEdge = EdgePinedPanel::PinedEdge::Bottom;
    Image* glow = nullptr;
    Tray(rowRoot, &glow);
    row->backgroundGlow = glow;

    GameObject* costs = Node("CostIcons", rowRoot, {0, 1}, {0, 1}, {kPad, 0}, {kRowWidth, kCostStrip});
    Row(costs);
    row->costIconsContainer = Rt(costs);
    // Same rectangle as the cards container below, but made first, so the places lie under the
    // cards.
    GameObject* backgrounds =
        Node("CardBackgrounds", rowRoot, {0, 0}, {0, 0}, {kPad, kPad}, {kRowWidth, kCardHeight});
    Row(backgrounds);
    row->cardBackgroundsContainer = Rt(backgrounds);
    GameObject* cards = Node("Cards", rowRoot, {0, 0}, {0, 0}, {kPad, kPad}, {kRowWidth, kCardHeight});
    Row(cards);
    row->cardsContainer = Rt(cards);
    // The templates are only stored here; no card, coin or place is built until the row calls
    // them.
    row->smallCardViewTemplate = [](GameObject* slot) { return BuildSmallCardView(slot); };
    row->smallCardBackgroundTemplate = [](GameObject* container) { return CardBackground(container); };
    row->cardCostSlotTemplate = [](GameObject* container) { return CostSlot(container); };
    engine::ui::Button* toggle = Switch(rowRoot);
    // The handler keeps a plain pointer to the row. The switch is a child of the row's own object,
    // so the two belong together.
    toggle->onClick.Subscribe([row](engine::ui::Button*) { row->OnSmallCardsPanelVisbleSwitchClicked(); },
                              row);

    SmallExpansionCardsPanel* expansion = BuildSmallExpansionCardsPanel(canvas);

    // Above both trays: the enlarged cards rise from here.
    GameObject* layer =
        Node("CardsPanel", canvas, {0, 0}, {0, 0}, {kLeft, 0}, {kRowWidth + 2 * kPad, kTrayHeight});
    auto* panel = layer->AddComponent<CardsPanel>();
    panel->smallCardsPanel = row;
    panel->smallExpansionCardsPanel = expansion;
    panel->bigCardViewTemplate = [](GameObject* parent) { return BuildBigCardView(parent); };
    panel->bigBuildersCardTemplate = [](GameObject* parent) { return BuildBigBuildersCardView(parent); };
    panel->bigSettlersCardTemplate = [](GameObject* parent) { return BuildBigSettlersCardView(parent); };
    return panel;
}
