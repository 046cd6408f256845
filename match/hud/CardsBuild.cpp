// The widget trees of the card row, the enlarged cards and the expansion cards, in the HUD's flat style:
// parchment faces in a wood rim, rows of action icons on sunken parchment, gold coins.
#include <string>
#include <string_view>

#include "board/HighlightSelectedAction.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayerCache.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/Localize.h"
#include "match/hud/CardsBuildParts.h"
#include "match/hud/CardsPanel.h"
#include "match/hud/ExpansionCardsPanel.h"
#include "match/hud/HudArt.h"
#include "match/hud/HudButtonLook.h"
#include "rules/LocalizationTable.h"
#include "rules/SpriteAtlases.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;
using namespace CardsBuildParts;

namespace {

// This string is both the template's registry key and the value ActionsRow compares with to choose
// its small layout. A row given any other path is laid out as a large one.
constexpr const char* kSmallActionViewPath = "Cards/SmallActionView";
constexpr const char* kGoodSlotPath = "Goods/Good Slot";

// The card's face: a red glow behind, the wood rim, the parchment inside.
Image* Face(GameObject* root, float radius, Image** redGlow) {
    *redGlow = Panel("RedGlow", root, HudArt::kRedGlow.WithAlpha(1), static_cast<int>(radius + 4));
    // The glow is created first and so lies behind the rim and the parchment. The negative insets
    // let it reach 6 units past the card on each side, the only part that can show around the
    // opaque faces. Its alpha starts at 0.
    Rt(*redGlow)->Stretch(-6, -6, -6, -6);
    (*redGlow)->color = Color::FromBytes(225, 35, 40).WithAlpha(0);
    Image* rim = Panel("Background", root, HudArt::kWood, static_cast<int>(radius));
    Rt(rim)->Stretch();
    Image* inner = Panel("Face", root, HudArt::kParchment, static_cast<int>(radius - 3));
    Rt(inner)->Stretch(4, 4, 4, 4);
    // Callers get the rim, not the parchment, and keep it as backgroundImage; the small card also
    // uses it as its click area. The glow goes back through the out pointer.
    return rim;
}

// The goods printed on a card, centred in a sunken band at its top.
GoodsGrid* Goods(GameObject* root, float height, float goodSize) {
    // Place fixes the band 8 below the top edge; the anchors are then spread over the full width,
    // which makes the size delta relative to the card. So -16 leaves 8 at each side: a 236 wide
    // card gets a 220 wide band. On the enlarged card the band ends at 8 + 62 = 70, and the rows
    // start at 78.
    Image* band = Panel("GoodsBand", root, HudArt::kParchmentDark, 6);
    Rt(band)->Place({0.5f, 1}, {0.5f, 1}, {0, -8}, {0, height});
    Rt(band)->SetAnchors({0, 1}, {1, 1});
    Rt(band)->SetSizeDelta({-16, height});
    GameObject* grid = Node("GoodsGrid", band->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Rt(grid)->Stretch();
    CentredRow(grid);
    auto* goods = grid->AddComponent<GoodsGrid>();
    Image* good = Box("Good", grid, {0.5f, 0.5f}, {0, 0}, {goodSize, goodSize});
    Image* separator = Box("Separator", grid, {0.5f, 0.5f}, {0, 0}, {4, goodSize * 0.6f}, HudArt::kWood);
    separator->SetEnabled(false);
    // Only one good and one switched-off separator are built, as entry 0 of each list. The grid
    // needs both entries in place before its first Setup.
    goods->goods.emplace_back(good);
    goods->separators.emplace_back(separator);
    return goods;
}

// A row of action icons: the click area is the row's own sunken panel.
template <typename Row>
Row* ActionsRow(const std::string& name, GameObject* parent, Vector2 size, Color back, bool button,
                const char* viewTemplate) {
    // Row is the component the caller needs, ActionsSetView or ExtraActionsSetView; the tree is
    // the same for both. The row starts with its "and" sign but without action views.
    GameObject* o = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    auto* element = o->AddComponent<engine::ui::LayoutElement>();
    element->SetPreferredWidth(size.x);
    element->SetPreferredHeight(size.y);
    Image* panel = nullptr;
    // Without a button the row has no panel, so the back colour goes unused and actionsSetButton
    // stays null. The small card's rows are built this way, because there the whole card is the
    // click target.
    if (button) {
        panel = o->AddComponent<Image>();
        panel->SetSprite(HudArt::Rounded(10));
        panel->type = Image::Type::Sliced;
        panel->color = back;
    }
    // A small card's two icons and their sign fill its width: a row wider than its box starts at its left
    // edge and would run off the card.
    const bool small = std::string_view(viewTemplate) == kSmallActionViewPath;
    // In a large row two views and the sign take 94 + 2 + 18 + 2 + 94 = 210 of the 212 units, so
    // wider views, sign or spacing would overflow it.
    CentredRow(o)->spacing = small ? 0 : 2;
    auto* row = o->AddComponent<Row>();
    row->actionViewTemplate = viewTemplate;
    const float sign = small ? 14 : 18;
    Image* andSign = Box("And", o, {0.5f, 0.5f}, {0, 0}, {sign, sign});
    andSign->SetSprite(HudArt::Share(Ui("ic_card_and")));
    row->andIcon = andSign;
    if (button) {
        auto* b = o->AddComponent<engine::ui::Button>();
        b->targetGraphic = panel;
        panel->raycastTarget = true;  // the row's click area
        HudButtonLook::Dress(b);
        row->actionsSetButton = b;
        // The highlight is given the same panel that the button targets, so both work on one
        // image.
        auto* highlight = o->AddComponent<::HighlightSelectedAction>();
        highlight->image = panel;
    }
    return row;
}

// The marker between a card's two sets: the gold "or" diamond.
Image* OrMarker(GameObject* parent, Vector2 at, float size) {
    Image* marker = Box("Alternative", parent, {0.5f, 0.5f}, at, {size, size});
    marker->SetSprite(HudArt::Share(Ui("ic_card_or")));
    return marker;
}

// The root is returned without a parent, as the template factories need it; BuildActionView
// attaches it afterwards. When description is false, descriptionText stays null, so code that
// fills the view has to allow for that.
GameObject* BuildActionViewRoot(bool large, bool description) {
    const Vector2 size = large ? Vector2{94, 68} : Vector2{34, 38};
    GameObject* o = GameObject::Create(large ? "ActionView" : "SmallActionView");
    o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    auto* element = o->AddComponent<engine::ui::LayoutElement>();
    element->SetPreferredWidth(size.x);
    element->SetPreferredHeight(size.y);
    auto* view = o->AddComponent<ActionView>();
    const float icon = large ? 42 : 34;
    // Made before the icon so that it lies behind it, and 12 units larger, which leaves a ring 6
    // wide around it. The last colour byte is the alpha: the glow starts invisible.
    Image* glow = Round("RedGlow", o, {0, large ? 8.0f : 0.0f}, icon + 12, Color::FromBytes(225, 35, 40, 0));
    view->redGlowImage = glow;
    view->actionIcon = Box("Icon", o, {0.5f, 0.5f}, {0, large ? 8.0f : 0.0f}, {icon, icon});
    // The two resting places of the icon: the centre without a description, and 14 higher on a
    // large view to clear the text below. On a small view both are the same point.
    view->iconCentre = {0, 0};
    view->iconRaised = {0, large ? 14.0f : 0.0f};
    // Measured from the icon's centre towards its lower right corner. A 42 unit icon gives 21 - 3
    // = 18 and -21 + 5 = -16; a 34 unit icon gives 14 and -12.
    view->amountBadgeOffset = {icon / 2 - 3, -icon / 2 + 5};
    Image* badge = Round("AmountBadge", o, view->amountBadgeOffset, large ? 22.0f : 17.0f, HudArt::kOutline);
    view->amountBadge = badge;
    // The amount is a child of the badge, so moving the badge carries the number along.
    Text* amount = Label("Amount", badge->gameObject(), {0, 0}, {22, 22}, large ? 15 : 12,
                         TextAnchor::MiddleCenter, Color::White());
    amount->fontStyle = engine::ui::FontStyle::Bold;
    view->amountText = amount;
    // At 94 + 14 = 108 the text reaches 7 units past its view on each side. Neighbouring views
    // stand 2 + 18 + 2 = 22 apart, so two descriptions still keep 8 units between them.
    if (description) {
        // Two lines as wide as the row's neighbours allow (two views and their sign): readable on a small
        // screen, where one tight line shrank to a few pixels.
        Text* desc = Label("Description", o, {0, -20}, {size.x + 14, 34}, 15, TextAnchor::MiddleCenter,
                           HudArt::kWoodDark);
        desc->horizontalOverflow = engine::ui::HorizontalWrapMode::Wrap;
        desc->resizeTextMinSize = 11;
        desc->lineSpacing = 0.85f;
        desc->gameObject()->AddComponent<Localize>();
        view->descriptionText = desc;
    }
    return o;
}

// A newly built coin shows nothing: the glow has alpha 0, the coin is clear and the value image is
// disabled. The glow is half as large again as the coin, 60 units for a coin of 40.
CardCostIcon* CostIcon(GameObject* parent, Vector2 at, float size) {
    GameObject* o = Node("CardCost", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {size, size});
    auto* icon = o->AddComponent<CardCostIcon>();
    Image* glow = Box("RedGlow", o, {0.5f, 0.5f}, {0, 0}, {size * 1.5f, size * 1.5f});
    glow->SetSprite(HudArt::Share(Ui("card_cost_glow")));
    glow->color = Color::White().WithAlpha(0);
    icon->redGlowImage = glow;
    icon->coinImage = Round("Coin", o, {0, 0}, size, Color::Clear());
    icon->valueIcon = Box("Value", o, {0.5f, 0.5f}, {0, 0}, {size, size});
    icon->valueIcon->SetEnabled(false);
    return icon;
}

// The round close control in a card's upper right corner.
engine::ui::Button* CloseButton(GameObject* parent, Vector2 at) {
    // The centre lies 10 units inside the corner and the control is 34 wide, so it sticks out 7
    // units past the card's edges. No click handler is attached here; the caller keeps the
    // returned button.
    GameObject* o = Node("Close", parent, {1, 1}, {0.5f, 0.5f}, at, {34, 34});
    auto* image = o->AddComponent<Image>();
    image->SetSprite(HudArt::Share(Ui("btn_close")));
    image->preserveAspect = true;
    auto* button = o->AddComponent<engine::ui::Button>();
    button->targetGraphic = image;
    HudButtonLook::Dress(button);
    return button;
}

// The enlarged card's common tree: face, goods band, the rows, the ship row and the money label.
template <typename View>
View* BigCardTree(const std::string& name, GameObject* parent, bool faceUp) {
    // Anchored at the row's middle and standing on its lower edge: raised by half the row's height, it
    // stands on the row.
    const Vector2 size{236, faceUp ? 360.0f : 300.0f};
    // View has to be BigCardView or derived from it, since the tree fills that class's fields.
    // Children are drawn in the order they are created, so the label, the close control and the
    // coin, made last, lie over the face and the rows.
    GameObject* o = Node(name, parent, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, size);
    auto* group = o->AddComponent<engine::ui::CanvasGroup>();
    // Presented, moved and faded as a whole: drawn once, then copied.
    o->AddComponent<engine::ui::LayerCache>();
    auto* card = o->AddComponent<View>();
    card->bigCardCanvasGroup = group;
    Image* glow = nullptr;
    card->backgroundImage = Face(o, 14, &glow);
    card->redGlowImage = glow;
    // An expansion card gets no goods band, second row or ship row, so goodsGrid, actionsSet2,
    // actionsSet3 and rowsColumn stay null on it. Code shared by both kinds of card must check
    // them.
    if (faceUp) card->goodsGrid = Goods(o, 62, 50);

    // The start leaves room for what stands above: the goods band ends at 70 on a face-up card,
    // and the art band of an expansion card ends at 10 + 134 = 144.
    GameObject* rows = Node("Rows", o, {0.5f, 1}, {0.5f, 1}, {0, faceUp ? -78.0f : -150.0f}, {212, 250});
    auto* column = rows->AddComponent<engine::ui::VerticalLayoutGroup>();
    column->childAlignment = TextAnchor::UpperCenter;
    // With forced expansion and size control off, the column only stacks the rows and leaves each
    // at its own 212 by 74. Three rows need 3 * 74 + 2 * 10 = 242 of the 250 units.
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
    column->childControlWidth = false;
    column->childControlHeight = false;
    column->spacing = 10;
    if (faceUp) {
        // rowsTop repeats the column's offset of 78 and has to change with it. rowsBottom keeps
        // room for the money label, which takes up 8 to 34 above the lower edge. One shown row
        // thus needs 78 + 74 + 42 = 194 units. Expansion cards leave rowsColumn unset and keep
        // their fixed 300.
        card->rowsColumn = Rt(rows);
        card->rowsTop = 78;
        card->rowsBottom = 42;
        card->rowsSpacing = column->spacing;
    }
    card->actionsSet1 = ActionsRow<ActionsSetView>("ActionsSet1", rows, {212, 74}, HudArt::kParchmentDark,
                                                   true, "Cards/ActionView");
    if (faceUp) {
        card->actionsSet2 = ActionsRow<ActionsSetView>("ActionsSet2", rows, {212, 74}, HudArt::kParchmentDark,
                                                       true, "Cards/ActionView");
        // The marker belongs to the second row, so it disappears when that row is deactivated.
        // Half a row (37) plus half the gap (5) gives 42, the middle of the gap above. It must
        // ignore the layout, or the row would line it up among its icons.
        Image* marker = OrMarker(card->actionsSet2->gameObject(), {0, 42}, 22);
        marker->gameObject()->AddComponent<engine::ui::LayoutElement>()->SetIgnoreLayout(true);
        auto* ship = ActionsRow<ExtraActionsSetView>(
            "ShipSet", rows, {212, 74}, Color::FromBytes(127, 179, 209), true, "Cards/ActionView");
        // The extra coin and its note stand in a column at the row's left; the icons to their right.
        ship->GetComponent<engine::ui::HorizontalLayoutGroup>()->padding.left = 64;
        // The coin covers 14 to 46 from the row's left edge, inside the 64 units of padding. It
        // ends 7 above the row's middle and the note starts at 13, so they do not touch. Both
        // ignore the layout, or they would be placed as icons.
        ship->costIcon = CostIcon(ship->gameObject(), {-76, -9}, 32);
        ship->costIcon->gameObject()->AddComponent<engine::ui::LayoutElement>()->SetIgnoreLayout(true);
        Text* pay = Label("AdditionalPayment", ship->gameObject(), {-72, 22}, {62, 18}, 12,
                          TextAnchor::MiddleCenter, Color::FromBytes(4, 65, 111));
        pay->gameObject()->AddComponent<engine::ui::LayoutElement>()->SetIgnoreLayout(true);
        ship->extraPaymentLabel = pay;
        card->actionsSet3 = ship;
    }
    Text* money = Label("NotEnoughMoney", o, {0, 0}, {212, 26}, 16, TextAnchor::MiddleCenter,
                        Color::FromBytes(200, 30, 36));
    // Anchored again, now to the lower edge, so that the label stays at the bottom when the card's
    // height changes.
    Rt(money)->Place({0.5f, 0}, {0.5f, 0}, {0, 8}, {212, 26});
    money->fontStyle = engine::ui::FontStyle::Bold;
    money->text = LocalizationTable::Current().Get("NotEnoughMoney");
    card->NotEnoughMoneyLabel = money;
    money->gameObject()->SetActive(false);
    card->closeButton = CloseButton(o, {-10, -10});
    card->costIcon = CostIcon(o, {0, 0}, 40);
    // Anchored again to the upper left corner, so the coin keeps its place there at any card
    // height; it overhangs the corner by 20 - 12 = 8 units.
    Rt(card->costIcon)->Place({0, 1}, {0.5f, 0.5f}, {12, -12}, {40, 40});
    return card;
}

// "Read more": the small "?" disc in the card's upper left corner.
void AddReadMore(BigExpansionCardView* card) {
    // The anchor is the upper right corner, which puts the disc beside the close control: it
    // covers 65 to 35 units left of the edge, and the close control begins at 27.
    GameObject* o = Node("ReadMore", card->gameObject(), {1, 1}, {0.5f, 0.5f}, {-50, -10}, {30, 30});
    auto* image = o->AddComponent<Image>();
    image->SetSprite(HudArt::Share(Ui("btn_read_more")));
    image->preserveAspect = true;
    auto* button = o->AddComponent<engine::ui::Button>();
    button->targetGraphic = image;
    HudButtonLook::Dress(button);
    card->readMoreButton = button;
}

}  // namespace

// ---- templates ----

void RegisterCardTemplates() {
    // Without a running engine nothing is registered, yet the builders that call this still go on
    // to build their cards.
    engine::Engine* running = engine::Engine::Current();
    if (running == nullptr) return;
    engine::Templates& templates = running->templates();
    // The first path stands for all three templates, which makes repeated calls harmless. A
    // further template has to be registered in this same pass, since a later call returns here.
    // The registry belongs to the engine, so a new engine is filled again.
    if (templates.Find(ActionsSetView::actionViewTemplatePath) != nullptr) return;
    templates.Register(ActionsSetView::actionViewTemplatePath,
                       [] { return BuildActionViewRoot(true, true); });
    templates.Register(kSmallActionViewPath, [] { return BuildActionViewRoot(false, false); });
    templates.Register(kGoodSlotPath, [] { return BuildGoodSlotView(nullptr)->gameObject(); });
}

// Unlike the registered large template, a view built here never has a description, even when
// large. Without a parent it is returned detached.
ActionView* BuildActionView(GameObject* parent, bool large) {
    GameObject* o = BuildActionViewRoot(large, false);
    if (parent != nullptr) o->SetParent(parent, false);
    return o->GetComponent<ActionView>();
}

CardCostIcon* BuildCardCostIcon(GameObject* parent, float size) {
    return CostIcon(parent, {0, 0}, size);
}

GoodSlotView* BuildGoodSlotView(GameObject* parent) {
    GameObject* o = Node("Good Slot", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {30, 30});
    auto* slot = o->AddComponent<GoodSlotView>();
    // An empty place reads faded; the good itself comes at full colour.
    slot->emptyIcon = Box("Empty", o, {0.5f, 0.5f}, {0, 0}, {30, 30}, Color::White().WithAlpha(0.55f));
    // The good lies exactly over the outline and starts at alpha 0, so a new slot shows only the
    // empty place.
    slot->goodIcon = Box("Good", o, {0.5f, 0.5f}, {0, 0}, {30, 30});
    slot->goodIcon->color = Color::White().WithAlpha(0);
    return slot;
}

SmallCardView* BuildSmallCardView(GameObject* slot) {
    RegisterCardTemplates();
    GameObject* o = Node("Small Card", slot, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The card fills its slot's height and is 6 units narrower, 3 at each side, so neighbouring
    // cards do not touch. It follows the slot when that is resized.
    Rt(o)->SetAnchors({0, 0}, {1, 1});
    Rt(o)->SetSizeDelta({-6, 0});
    Rt(o)->SetAnchoredPosition({0, 0});
    // Its own bitmap: a card sliding into the row leaves the others copied.
    o->AddComponent<engine::ui::LayerCache>();
    auto* card = o->AddComponent<SmallCardView>();
    Image* glow = nullptr;
    card->backgroundImage = Face(o, 10, &glow);
    card->redGlowImage = glow;
    auto* button = o->AddComponent<engine::ui::Button>();
    button->targetGraphic = card->backgroundImage;
    card->backgroundImage->raycastTarget = true;  // the card's click area
    HudButtonLook::Dress(button);
    // The handler holds a plain pointer to the card; button and card are components of one object
    // and go away together.
    button->onClick.Subscribe([card](engine::ui::Button*) { card->OnClicked(); }, card);
    card->selectButton = button;
    card->goodsGrid = Goods(o, 34, 28);

    GameObject* sets = Node("Sets", o, {0.5f, 0}, {0.5f, 0}, {0, 6}, {80, 90});
    Rt(sets)->SetAnchors({0, 0}, {1, 0});
    Rt(sets)->SetSizeDelta({-8, 90});
    // The single large set and the pair of small ones fill the same 90 unit strip, so only one of
    // the two layouts should be shown at a time.
    card->mainActionSetView = ActionsRow<ActionsSetView>("MainActionsSet", sets, {80, 90},
                                                         HudArt::kParchmentDark, false, kSmallActionViewPath);
    Rt(card->mainActionSetView)->Stretch();
    GameObject* two = Node("TwoSets", sets, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 90});
    Rt(two)->Stretch();
    card->actionsSet1 = ActionsRow<ActionsSetView>("ActionsSet1", two, {80, 40}, HudArt::kParchmentDark,
                                                   false, kSmallActionViewPath);
    Rt(card->actionsSet1)->Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {80, 40});
    card->actionsSet2 = ActionsRow<ActionsSetView>("ActionsSet2", o, {80, 40}, HudArt::kParchmentDark, false,
                                                   kSmallActionViewPath);
    // The row is created under the card and moved here. Its place has to be set after the move,
    // because the anchors refer to the new parent.
    card->actionsSet2->gameObject()->SetParent(two, false);
    Rt(card->actionsSet2)->Place({0.5f, 0}, {0.5f, 0}, {0, 0}, {80, 40});
    // The two rows take 40 units each and leave a gap of 10 in the strip's middle. The marker is
    // 14 high, so it overlaps each row by 2, and being created last it is drawn over them.
    card->alternativeImage = OrMarker(two, {0, 0}, 14);
    // One or two sets: the empty object holds the two-set layout, shown with the marker.
    two->SetActive(true);
    // The rows are switched one by one while their holder stays active; an inactive holder would
    // hide them whatever their own state.
    card->actionsSet1->gameObject()->SetActive(false);

    Image* anchor = Round("ShipMarker", o, {0, 0}, 26, Color::FromBytes(74, 141, 181));
    // Moved from the centre to the right edge, just under the goods: the band ends at 42, and the
    // marker's middle lies at 46.
    Rt(anchor)->Place({1, 1}, {0.5f, 0.5f}, {-10, -46}, {26, 26});
    Image* ship = Box("Ship", anchor->gameObject(), {0.5f, 0.5f}, {0, 0}, {22, 22});
    ship->SetSprite(HudArt::Share(Ui("ic_card_anchor")));
    card->anchorImage = anchor;
    anchor->gameObject()->SetActive(false);

    // Created last so that it covers the face, goods, sets and ship marker alike; anything added
    // after it would stay unshaded. It starts at alpha 0 and uses the face's radius of 10 to keep
    // to the rounded corners.
    Image* shade = Panel("Shade", o, Color::FromBytes(43, 29, 18).WithAlpha(0), 10);
    Rt(shade)->Stretch();
    card->shadingImage = shade;
    return card;
}

BigCardView* BuildBigCardView(GameObject* parent) {
    RegisterCardTemplates();
    return BigCardTree<BigCardView>("Big Card", parent, true);
}

BigBuildersCardView* BuildBigBuildersCardView(GameObject* parent) {
    RegisterCardTemplates();
    auto* card = BigCardTree<BigBuildersCardView>("Big Builders Card", parent, false);
    // Builders costs goods, not coins: no coin, and the label names what is missing.
    engine::Destroy(card->costIcon->gameObject());
    // The reference is cleared along with the object, so a null check tells that this card has no
    // coin.
    card->costIcon = nullptr;
    card->NotEnoughMoneyLabel->text = LocalizationTable::Current().Get("NotEnoughGoods");
    Image* band = Panel("ArtBand", card->gameObject(), HudArt::kParchmentDark, 8);
    Rt(band)->Place({0.5f, 1}, {0.5f, 1}, {0, -10}, {212, 134});
    Image* art = Box("Art", band->gameObject(), {0.5f, 1}, {0, -4}, {80, 80});
    art->SetSprite(HudArt::Share(Ui("ic_action_build")));
    // The slots lie inside the art band, from 96 to 140 below the card's top, while the band ends
    // at 144. The grid is created after the band to be drawn over it.
    GameObject* grid = Node("GoodSlots", card->gameObject(), {0.5f, 1}, {0.5f, 1}, {0, -96}, {184, 44});
    auto* layout = grid->AddComponent<engine::ui::GridLayoutGroup>();
    // Four columns need 4 * 40 + 3 * 6 = 178 of the 184 units, and the 44 unit height holds one
    // line of them. The grid is left empty here.
    layout->cellSize = {40, 40};
    layout->spacing = {6, 6};
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 4;
    card->goodSlotViewsGrid = layout;
    AddReadMore(card);
    return card;
}

BigSettlersCardView* BuildBigSettlersCardView(GameObject* parent) {
    RegisterCardTemplates();
    // This card keeps the coin and the money label as the common tree made them; only the art and
    // the "read more" control are added.
    auto* card = BigCardTree<BigSettlersCardView>("Big Settlers Card", parent, false);
    Image* band = Panel("ArtBand", card->gameObject(), HudArt::kParchmentDark, 8);
    Rt(band)->Place({0.5f, 1}, {0.5f, 1}, {0, -10}, {212, 134});
    Image* art = Box("Art", band->gameObject(), {0.5f, 0.5f}, {0, 0}, {112, 112});
    art->SetSprite(HudArt::Share(Ui("ic_action_use_opponents_city")));
    AddReadMore(card);
    return card;
}
