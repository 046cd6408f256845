/*
 * Builds the widget trees of a player row, of the column that holds the rows and of the banner,
 * and stores the widgets in the fields that Refresh fills later. Small helpers make the pictures,
 * labels and counters, and the row and the banner share the counters. Later siblings are drawn
 * over earlier ones, so the order of creation is also the order of layers. The column is built
 * empty: it gets BuildPlayerInfoView as its template and calls it when a player needs a row.
 * Heights given to a row are starting values which PlayerInfoView::Update replaces.
 */
#include <array>
#include <string>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayerCache.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/ui/FlatArt.h"
#include "match/hud/GoodsViews.h"
#include "match/hud/HudArt.h"
#include "match/hud/HudButtonLook.h"
#include "match/hud/HudWidgets.h"
#include "match/hud/PlayerAvatar.h"
#include "match/hud/PlayersPanel.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;

namespace {

// The neutrals of the art palette.
const Color kParchment = Color::FromBytes(243, 230, 196);
const Color kParchmentDark = Color::FromBytes(216, 193, 147);
const Color kOutline = Color::FromBytes(43, 29, 18);
const Color kWood = Color::FromBytes(138, 90, 43);
const Color kWoodDark = HudArt::kWoodDark;
const Color kGlow = Color(0.88f, 0.14f, 0.16f, 0.55f);

using HudWidgets::Node;
using HudWidgets::Panel;

// Takes no clicks, so a press on a picture reaches the button behind it, and keeps its sprite's
// proportions within size. There is no sprite yet; a later Refresh sets one.
Image* Box(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pivot, Vector2 at,
           Vector2 size, Color color = Color::White()) {
    auto* image = Node(name, parent, anchor, pivot, at, size)->AddComponent<Image>();
    image->color = color;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// fontSize is the upper limit: best fit may go down to 10 from there. Like Box, it lets clicks
// through.
Text* Label(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pivot, Vector2 at,
            Vector2 size, int fontSize, TextAnchor alignment, Color color = kOutline) {
    auto* text = Node(name, parent, anchor, pivot, at, size)->AddComponent<Text>();
    text->fontSize = fontSize;
    text->alignment = alignment;
    text->color = color;
    text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 10;
    text->resizeTextMaxSize = fontSize;
    text->raycastTarget = false;
    return text;
}

enum class CounterKind { Cities, Troops, Coins };

// A small flat pictogram of what a counter counts: a keep, a soldier, a coin.
void Pictogram(GameObject* parent, float x, CounterKind kind) {
    GameObject* o = Node("Pictogram", parent, {0, 0.5f}, {0.5f, 0.5f}, {x, 0}, {18, 18});
    const Color ink = kWood;
    auto shape = [&](Vector2 at, Vector2 size, Color color, bool disc, float rotation = 0) {
        auto* image = Node("Shape", o, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size)->AddComponent<Image>();
        // The disc is sized by size.x alone, so a disc must be given a square size. The rounded
        // sprite is sliced, so its corners keep their shape when the box is stretched.
        image->SetSprite(disc ? HudArt::Disc(static_cast<int>(size.x)) : HudArt::Rounded(2));
        if (!disc) image->type = Image::Type::Sliced;
        image->color = color;
        image->raycastTarget = false;
        image->transform().SetLocalRotation(rotation);
    };
    switch (kind) {
        case CounterKind::Cities:
            // The wall reaches from -8 to 2 in height and the towers start at 1, so they overlap
            // by 1 and join without a gap. The middle tower ends at 9, above the outer two at 7.
            shape({0, -3}, {14, 10}, ink, false);
            shape({-5, 4}, {4, 6}, ink, false);
            shape({5, 4}, {4, 6}, ink, false);
            shape({0, 5}, {4, 8}, ink, false);
            break;
        case CounterKind::Troops:
            shape({0, 5}, {8, 8}, ink, true);
            shape({0, -4}, {12, 9}, ink, false);
            break;
        case CounterKind::Coins:
            shape({0, 0}, {18, 18}, kWoodDark, true);
            shape({0, 0}, {14, 14}, HudArt::kGold, true);
            shape({0, 0}, {6, 6}, kWoodDark, true);
            break;
    }
}

// A counter: its glow behind a rounded chip with its pictogram and label.
Text* Counter(const std::string& name, GameObject* parent, float x, float width, CounterKind kind,
              Image** glow) {
    *glow = Panel(name + "RedGlow", parent, {0, 0.5f}, {0, 0.5f}, {x - 3, 0}, {width + 6, 26}, kGlow, 10);
    // Covers the glow but for its rim, 3 units at either side and 2 above and below (26 high
    // against 22).
    Panel(name + "Chip", parent, {0, 0.5f}, {0, 0.5f}, {x, 0}, {width, 22}, kParchmentDark, 8);
    // The pictogram spans x + 5 to x + 23, so the label can start at x + 24; its width - 26 ends
    // it 2 short of the chip's right edge.
    Pictogram(parent, x + 14, kind);
    return Label(name + "Text", parent, {0, 0.5f}, {0, 0.5f}, {x + 24, 0}, {width - 26, 28}, 20,
                 TextAnchor::MiddleCenter);
}

// The three supply counters of a row and of the banner, from x on: cities, troops, coins.
void BuildCounters(GameObject* parent, float x, std::array<engine::Ref<Text>*, 3> labels,
                   std::array<engine::Ref<Image>*, 3> glows) {
    const CounterKind kinds[3] = {CounterKind::Cities, CounterKind::Troops, CounterKind::Coins};
    const char* names[3] = {"Cities", "Troops", "Money"};
    // The chips span 0 to 80, 88 to 180 and 188 to 268 from x. The gaps of 8 leave 2 between
    // neighbouring glows, which stick out by 3 on either side.
    const float offsets[3] = {0, 88, 188}, widths[3] = {80, 92, 80};
    for (std::size_t i = 0; i < 3; ++i) {
        Image* glow = nullptr;
        *labels[i] = Counter(names[i], parent, x + offsets[i], widths[i], kinds[i], &glow);
        *glows[i] = glow;
    }
}

}  // namespace

PlayerInfoView* BuildPlayerInfoView(GameObject* container) {
    // Compact parts: five rows with their goods open must fit above the round buttons at a readable scale.
    constexpr float kHeader = 38, kBottom = 26;
    GameObject* row = Node("PlayerInfoView", container, {0, 1}, {0.5f, 1}, {0, 0}, {0, kHeader + kBottom});
    // Stretched across the container's width: the size delta then counts from the parent's size in
    // x, so 0 means as wide as the container, while the height stays 38 + 26 = 64.
    row->GetComponent<RectTransform>()->SetAnchors({0, 1}, {1, 1});
    row->GetComponent<RectTransform>()->SetSizeDelta({0, kHeader + kBottom});
    // A row that changes leaves the other rows copied.
    row->AddComponent<engine::ui::LayerCache>();
    auto* view = row->AddComponent<PlayerInfoView>();
    view->playerInfoViewRectTransform = row->GetComponent<RectTransform>();

    Image* card = Panel("Card", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, kParchment, 8);
    // Covers the row whatever its height, less 4: 2 at the top and 2 at the bottom, so stacked
    // rows show a gap of 4 between their cards.
    card->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    card->GetComponent<RectTransform>()->SetSizeDelta({0, -4});

    GameObject* header = Node("Header", row, {0, 1}, {0, 1}, {0, 0}, {0, kHeader});
    header->GetComponent<RectTransform>()->SetAnchors({0, 1}, {1, 1});
    header->GetComponent<RectTransform>()->SetSizeDelta({0, kHeader});
    view->headerRectTransform = header->GetComponent<RectTransform>();
    view->headerBackgroundImage = Panel("HeaderBackground", header, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                        {300, kHeader - 4}, kParchment, 8);
    view->headerBackgroundImage->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    view->headerBackgroundImage->GetComponent<RectTransform>()->SetSizeDelta({0, -4});
    // This graphic has to catch the click for the header's button, since the pictures and labels
    // on top of it let clicks through.
    view->headerBackgroundImage->raycastTarget = true;
    view->playerInfoViewButton = header->AddComponent<engine::ui::Button>();
    view->playerInfoViewButton->targetGraphic = view->headerBackgroundImage;
    view->playerInfoViewButton->onClick.Subscribe(
        [view](engine::ui::Button*) { view->OnPlayerInfoViewClicked(); }, view);
    HudButtonLook::Dress(view->playerInfoViewButton.get());
    view->playerColorImage =
        Panel("PlayerColor", header, {0, 0.5f}, {0, 0.5f}, {0, 0}, {8, kHeader - 4}, Color::White(), 3);
    view->playerIconImage = Box("PlayerIcon", header, {0, 0.5f}, {0, 0.5f}, {11, 0}, {32, 32});
    view->playerCrestIconImage = Box("Crest", header, {0, 0.5f}, {0, 0.5f}, {45, 0}, {26, 30});
    view->playerCrestMultiplayerIconImage =
        Box("CrestOnline", header, {0, 0.5f}, {0, 0.5f}, {45, 0}, {26, 30});
    view->playerNameText =
        Label("Name", header, {0, 0.5f}, {0, 0.5f}, {76, 3}, {148, 32}, 22, TextAnchor::MiddleLeft);
    view->onlineStatusLabel = Label("OnlineStatus", header, {0, 0.5f}, {0, 0.5f}, {76, -12}, {120, 14}, 13,
                                    TextAnchor::MiddleLeft, kWood);
    view->playerAIIconBackgroundImage =
        Panel("AIBadge", header, {1, 0.5f}, {1, 0.5f}, {-54, 0}, {26, 26}, kOutline, 13);
    // A child of the badge, so hiding the badge for a human player hides the icon too.
    view->playerAIIconImage = Box("AIIcon", view->playerAIIconBackgroundImage->gameObject(), {0.5f, 0.5f},
                                  {0.5f, 0.5f}, {0, 0}, {20, 20});
    view->totalVictoryPointsText =
        Label("VictoryPoints", header, {1, 0.5f}, {1, 0.5f}, {-6, 0}, {48, 40}, 28, TextAnchor::MiddleRight);
    view->totalVictoryPointsText->fontStyle = engine::ui::FontStyle::Bold;

    PlayerVictoryPointsAndGoodsView* goods = BuildGoodsView(row);
    view->victoryPointsAndGoodsView = goods;
    view->goodsRectTransform = goods->goodsPanelTransform;

    GameObject* bottom = Node("BottomSumUp", row, {0, 1}, {0, 1}, {0, -kHeader}, {0, kBottom});
    bottom->GetComponent<RectTransform>()->SetAnchors({0, 1}, {1, 1});
    bottom->GetComponent<RectTransform>()->SetSizeDelta({0, kBottom});
    view->bottomSumUpRectTransform = bottom->GetComponent<RectTransform>();
    BuildCounters(bottom, 12, {&view->citiesLeftText, &view->troopsLeftText, &view->moneyLeftText},
                  {&view->citiesRedGlowImage, &view->troopsRedGlowImage, &view->moneyRedGlowImage});
    return view;
}

PlayersPanel* BuildPlayersPanel(GameObject* canvas) {
    // The top right pivot is the point the column shrinks towards in fitToHeight, and the -12 is
    // the gap above it that is taken off the room there.
    GameObject* root = Node("PlayersPanel", canvas, {1, 1}, {1, 1}, {0, -12}, {300, 460});
    root->AddComponent<engine::ui::LayerCache>();
    GameObject* container = Node("PlayersViewsContainer", root, {0, 1}, {0, 1}, {0, 0}, {0, 0});
    // As wide as the panel less 10: 290 of 300, with the free strip at the right edge.
    container->GetComponent<RectTransform>()->SetAnchors({0, 1}, {1, 1});
    container->GetComponent<RectTransform>()->SetSizeDelta({-10, 0});
    auto* panel = root->AddComponent<PlayersPanel>();
    panel->pinedEdge = EdgePinedPanel::PinedEdge::Right;
    panel->playersViewsContainerRectTransform = container->GetComponent<RectTransform>();
    panel->playerInfoViewTemplate = [](GameObject* c) { return BuildPlayerInfoView(c); };
    return panel;
}

CurrentPlayerPanel* BuildCurrentPlayerPanel(GameObject* canvas) {
    GameObject* root = Node("CurrentPlayerPanel", canvas, {0.5f, 1}, {0.5f, 1}, {0, 0}, {440, 92});
    root->AddComponent<engine::ui::LayerCache>();
    auto* panel = root->AddComponent<CurrentPlayerPanel>();
    panel->pinedEdge = EdgePinedPanel::PinedEdge::Up;
    // Shifted up by 6, which uncovers the lower 6 units for the trim, while its top runs 6 past
    // the panel's own.
    Image* back = Panel("Background", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 6}, {440, 92}, kParchment, 12);
    back->GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    back->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
    Panel("Trim", root, {0, 0}, {0, 0}, {0, 0}, {440, 6}, kWood, 3);
    GameObject* face = Node("PlayerIconButton", root, {0, 0.5f}, {0, 0.5f}, {12, 0}, {72, 72});
    Image* faceBack = face->AddComponent<Image>();
    faceBack->SetSprite(FlatArt::Disc(72));
    faceBack->color = kParchmentDark;
    panel->playerIconButton = face->AddComponent<engine::ui::Button>();
    HudButtonLook::Dress(panel->playerIconButton.get());
    panel->playerIconImage = Box("PlayerIcon", face, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});
    // Made after the icon and larger than it, 66 to 60, so a face lies on top; setupViews also
    // turns the icon off then.
    GameObject* avatarObject = Node("PlayerAvatar", face, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {66, 66});
    engine::Ref<PlayerAvatar> avatar = avatarObject->AddComponent<PlayerAvatar>();
    // An empty Ref gives false, and the icon is used. Otherwise the colour is set and read back:
    // NoColor means that there is no face to show.
    panel->playerAvatar = [avatar](PlayerColor color) {
        if (!avatar) return false;
        avatar->SetPlayerColor(color);
        return avatar->PlayerColor() != PlayerColor::NoColor;
    };
    panel->currentPlayerCrestIcon = Box("Crest", root, {1, 0.5f}, {1, 0.5f}, {-14, 0}, {56, 64});
    panel->playerNameText =
        Label("Name", root, {0, 1}, {0, 1}, {96, -10}, {240, 30}, 24, TextAnchor::MiddleLeft);
    panel->playerNameText->fontStyle = engine::ui::FontStyle::Bold;
    // Offset 82 plus 14 puts the first chip at 96, flush with the name. The last one ends at 96 +
    // 268 = 364, short of the crest, which starts at 440 - 14 - 56 = 370.
    GameObject* counters = Node("Counters", root, {0, 0}, {0, 0}, {82, 10}, {300, 34});
    BuildCounters(counters, 14,
                  {&panel->citiesNumberLabel, &panel->troopsNumberLabel, &panel->moneyNumberLabel},
                  {&panel->citiesRedGlowImage, &panel->troopsRedGlowImage, &panel->moneyRedGlowImage});
    return panel;
}
