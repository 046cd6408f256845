/*
 * Builds the object tree of the results pop-up and of its rows, and hands the parts to the view
 * components by filling their public references. BuildEndGamePanel lays out the window and gives
 * the panel two row templates; calling one makes a row through RowObject and FillRow, then adds
 * what differs: points by source and goods for one game, a chip per game for the set. The game
 * state is not read here: value labels are left for the views to fill, and clicks go straight to
 * the panel's methods.
 */
#include "match/hud/EndGamePanelBuild.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/Localization.h"
#include "match/hud/EndGamePanel.h"
#include "match/hud/GoodsViews.h"
#include "match/hud/HudButtonLook.h"
#include "match/hud/HudWidgets.h"
#include "match/hud/PlayerResultHeader.h"
#include "rules/LocalizationTable.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;
using namespace HudWidgets;

namespace {

// Five rows fit side by side: 5 x 196 plus four gaps of 10 is 1020, within the viewport's 1040. A
// wider row or gap has to keep that sum in bounds.
constexpr float kRowWidth = 196, kRowHeight = 396;
const Color kInk = HudArt::kWoodDark;
const Color kChip = HudArt::kParchment;
const Color kHighlight = HudArt::kGold;

std::string T(const std::string& key) {
    return LocalizationTable::Current().Get(key);
}

PlayerResultDrawObject* Cell(const std::string& name, GameObject* parent, float x, const std::string& icon) {
    // Siblings draw in the order they are made, so the glow comes before the icon and the ring
    // before the value; the other way round they would cover what they frame.
    GameObject* o = Node(name, parent, {0, 0}, {0, 0}, {x, 10}, {60, 44});
    auto* cell = o->AddComponent<PlayerResultDrawObject>();
    cell->iconGlowImage = Picture("IconGlow", o, {0, 0.5f}, {18, 0}, {50, 50}, "glow_soft", kHighlight);
    cell->iconImage = Picture("Icon", o, {0, 0.5f}, {18, 0}, {30, 30}, icon);
    Image* ring = Picture("ValueOutline", o, {0, 0.5f}, {45, 0}, {30, 30}, "");
    ring->SetSprite(FlatArt::Ring(30, 3));
    ring->color = kHighlight;
    ring->preserveAspect = false;
    cell->valueLabelOutline = ring;
    cell->valueLabel = Label("Value", o, {0, 0.5f}, {0.5f, 0.5f}, {45, 0}, {28, 24}, 17,
                             TextAnchor::MiddleCenter, kInk, true);
    cell->SetHighlighted(false);
    return cell;
}

// What both kinds of row share: the card, the place, the header, the total and the tie-break cells.
void FillRow(PlayerResultDataView* row) {
    GameObject* o = row->gameObject();
    Image* card = Panel("Background", o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kRowWidth, kRowHeight},
                        Color::White(), 12);
    Rt(card->gameObject())->Stretch();
    row->backgroundImage = card;
    row->PlaceLabel =
        Label("Place", o, {0.5f, 1}, {0.5f, 1}, {0, -6}, {120, 40}, 32, TextAnchor::MiddleCenter, kInk, true);
    PlayerResultHeader* header = BuildPlayerResultHeader(o);
    // The header shrinks around its centre: 300 x 80 at 0.64 is 192 x 51, which just fits the
    // row's 196 and sits between the place label, ending 46 below the top, and the total, starting
    // at 112.
    Rt(header->gameObject())->Place({0.5f, 1}, {0.5f, 0.5f}, {0, -76}, {300, 80});
    header->gameObject()->transform().SetLocalScale({0.64f, 0.64f, 1});
    row->playerResultHeader = header;
    Image* total = Panel("TotalChip", o, {0.5f, 1}, {0.5f, 1}, {0, -112}, {112, 44}, HudArt::kWood, 12);
    row->TotalPointsLabel = Label("TotalPoints", total->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                  {100, 40}, 30, TextAnchor::MiddleCenter, Color::White(), true);
    GameObject* cells = Node("TieBreaks", o, {0, 0}, {0, 0}, {0, 0}, {kRowWidth, 64});
    // With anchors on both bottom corners the size delta is added to the parent's width, so x has
    // to go back to 0; leaving 196 there would make the strip twice as wide as the row.
    Rt(cells)->SetAnchors({0, 0}, {1, 0});
    Rt(cells)->SetSizeDelta({0, 64});
    row->tieBreaksBand = Panel("TieBreaksBand", cells, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                               {kRowWidth - 16, 54}, HudArt::kParchment, 10);
    // The cells stand 62 apart, 60 for the cell and 2 for the gap, and the last ends at 190 of
    // 196. They are made after the band so that they draw on top of it.
    row->moneyDrawObject = Cell("Money", cells, 6, "ic_tiebreak_coins");
    row->troopsOnBoardDrawObject = Cell("TroopsOnBoard", cells, 68, "ic_tiebreak_troops");
    row->ownedRegionsDrawObject = Cell("OwnedRegions", cells, 130, "ic_tiebreak_regions");
}

GameObject* RowObject(const std::string& name, GameObject* container) {
    GameObject* o = GameObject::Create(name, container);
    o->AddComponent<engine::ui::RectTransform>()->Place({0, 1}, {0, 1}, {0, 0}, {kRowWidth, kRowHeight});
    auto* layout = o->AddComponent<engine::ui::LayoutElement>();
    layout->SetPreferredWidth(kRowWidth);
    layout->SetPreferredHeight(kRowHeight);
    return o;
}

PlayerVictoryPointsView* PointsBySource(GameObject* parent) {
    GameObject* o = Node("VictoryPoints", parent, {0.5f, 1}, {0.5f, 1}, {0, -164}, {186, 30});
    auto* view = o->AddComponent<PlayerVictoryPointsView>();
    // The order of the icons fixes which text is which: the assignments after the loop take index
    // 0 for regions, 1 for continents and 2 for goods, so a change here needs the same change
    // there. The chips start at 2, 64 and 126, the last ending at 184 of 186.
    const char* icons[] = {"ic_user_region", "ic_user_continent", "ic_user_goods"};
    Text* texts[3];
    for (int i = 0; i < 3; ++i) {
        const float x = 2 + i * 62.0f;
        Panel(std::string("Chip") + icons[i], o, {0, 0.5f}, {0, 0.5f}, {x, 0}, {58, 30}, kChip, 8);
        Picture(std::string("Icon") + icons[i], o, {0, 0.5f}, {x + 15, 0}, {24, 24}, icons[i]);
        texts[i] = Label(std::string("Points") + icons[i], o, {0, 0.5f}, {0, 0.5f}, {x + 28, 0}, {28, 24}, 17,
                         TextAnchor::MiddleCenter, kInk, true);
    }
    view->regionsVictoryPointsText = texts[0];
    view->continentsVictoryPointsText = texts[1];
    view->goodsVictoryPointsText = texts[2];
    return view;
}

}  // namespace

PlayerGameResultDataView* BuildPlayerGameResultDataView(GameObject* container) {
    GameObject* o = RowObject("PlayerGameResultDataView", container);
    auto* row = o->AddComponent<PlayerGameResultDataView>();
    FillRow(row);
    row->victoryPointsView = PointsBySource(o);
    // The tracks are as wide as the players column's; here they are drawn smaller.
    GameObject* goodsBox = Node("GoodsBox", o, {0.5f, 1}, {0.5f, 1}, {0, -204}, {262, 160});
    // Scaled from its top centre, the box takes about 189 x 115 of the row, from 204 down to 319,
    // and so stays clear of the tie-break strip that begins at 332.
    goodsBox->transform().SetLocalScale({0.72f, 0.72f, 1});
    row->playerGoodsAndVictoryPointsView = BuildGoodsView(goodsBox);
    return row;
}

PlayerSetResultDataView* BuildPlayerSetResultDataView(GameObject* container, int gamesInSet) {
    GameObject* o = RowObject("PlayerSetResultDataView", container);
    auto* row = o->AddComponent<PlayerSetResultDataView>();
    FillRow(row);
    // Chips are 44 high and 52 apart: the third spans 272 to 316 from the top, above the tie-break
    // strip at 332. A fourth would end at 368 and run into it, so a longer set needs a tighter
    // step.
    for (int i = 0; i < gamesInSet; ++i) {
        Image* chip = Panel("Game" + std::to_string(i + 1), o, {0.5f, 1}, {0.5f, 1}, {0, -168 - i * 52.0f},
                            {170, 44}, kChip, 10);
        Text* name = Label("Name", chip->gameObject(), {0, 0.5f}, {0, 0.5f}, {12, 0}, {100, 30}, 17,
                           TextAnchor::MiddleLeft, kInk);
        name->text = Localization::Format(T("ResultsGameTab"), {std::to_string(i + 1)});
        row->gamesPointsResults.emplace_back(Label("Points", chip->gameObject(), {1, 0.5f}, {1, 0.5f},
                                                   {-12, 0}, {50, 30}, 22, TextAnchor::MiddleRight, kInk,
                                                   true));
    }
    return row;
}

EndGamePanel* BuildEndGamePanel(GameObject* parent, int tabsForGames) {
    const Vector2 size{1080, 584};
    auto* panel = PopUpLayer<EndGamePanel>("End Game Panel", parent, size);
    panel->endGamePanelCanvasGroup = panel->GetComponent<engine::ui::CanvasGroup>();
    GameObject* main = panel->mainWindowTransform.get();

    Text* title = Label("Title", main, {0.5f, 1}, {0.5f, 1}, {0, -18}, {600, 48}, 32,
                        TextAnchor::MiddleCenter, kInk, true);
    title->text = T("ResultsTitle");
    panel->WindowTitleObject = title->gameObject();

    // Tabs and title share one strip, 18 below the top edge, so just one of the two can be on
    // show; the panel gets a reference to each.
    GameObject* tabs = Node("Tabs", main, {0.5f, 1}, {0.5f, 1}, {0, -18}, {760, 48});
    auto* tabsLayout = tabs->AddComponent<engine::ui::HorizontalLayoutGroup>();
    tabsLayout->spacing = 12;
    tabsLayout->childAlignment = TextAnchor::MiddleCenter;
    tabsLayout->childForceExpandWidth = false;
    tabsLayout->childForceExpandHeight = false;
    panel->TabsContainer = tabs;
    // One pass more than there are games: with 3, passes 0 to 2 make the game tabs and pass 3 the
    // set tab. Their width is 4 x 170 plus 3 x 12 = 716, within the strip's 760.
    for (int i = 0; i <= tabsForGames; ++i) {
        const bool setTab = i == tabsForGames;
        const std::string caption =
            setTab ? T("ResultsSetTab") : Localization::Format(T("ResultsGameTab"), {std::to_string(i + 1)});
        engine::ui::Button* tab =
            CaptionButton(setTab ? "SetTab" : "GameTab" + std::to_string(i + 1), tabs, {0, 0.5f}, {0, 0.5f},
                          {0, 0}, {170, 46}, Color::White(), kInk, caption, 20);
        auto* layout = tab->gameObject()->AddComponent<engine::ui::LayoutElement>();
        layout->SetPreferredWidth(170);
        layout->SetPreferredHeight(46);
        // The shown tab is the one that cannot be clicked: it takes the bright face.
        tab->colors.normalColor = HudArt::kParchmentDark;
        tab->colors.highlightedColor = HudArt::kParchment;
        tab->colors.disabledColor = HudArt::kGold;
        // With the fade left on, the gold of the shown tab would be dimmed like a button that is
        // unavailable.
        tab->GetComponent<HudButtonLook>()->fadeWhenDisabled = false;
        // The index is captured by value, so each tab keeps its own number, which is also its
        // position in tabsButtons.
        tab->onClick.Subscribe([panel, i](engine::ui::Button*) { panel->OnTabClicked(i); }, panel);
        panel->tabsButtons.emplace_back(tab);
    }

    GameObject* viewport = Node("Rows", main, {0.5f, 1}, {0.5f, 1}, {0, -78}, {size.x - 40, kRowHeight + 4});
    GameObject* rows = Node("PlayersResultsContainer", viewport, {0.5f, 1}, {0.5f, 1}, {0, 0},
                            {size.x - 40, kRowHeight + 4});
    auto* layout = rows->AddComponent<engine::ui::HorizontalLayoutGroup>();
    layout->spacing = 10;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    panel->PlayersResultsContainer = Rt(rows);
    panel->playerGameResultDataViewTemplate = [](GameObject* c) { return BuildPlayerGameResultDataView(c); };
    // The template runs after this function has returned, so it carries its own copy of the count;
    // a set row thus gets one chip for each game tab.
    panel->playerSetResultDataViewTemplate = [tabsForGames](GameObject* c) {
        return BuildPlayerSetResultDataView(c, tabsForGames);
    };

    Text* none = Label("NoResultYet", main, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {700, 60}, 26,
                       TextAnchor::MiddleCenter, kInk);
    none->text = T("NoResultYet");
    panel->NoResultYetObject = none->gameObject();
    none->gameObject()->SetActive(false);

    const float y = 20;
    engine::ui::Button* menu = CaptionButton("BackToMenu", main, {0, 0}, {0, 0}, {24, y}, {200, 54},
                                             HudArt::kWood, Color::White(), T("BackToMenuKey"));
    menu->onClick.Subscribe([panel](engine::ui::Button*) { panel->OnBackToMenuButtonClicked(); }, panel);
    engine::ui::Button* map = CaptionButton("ShowMap", main, {0.5f, 0}, {0.5f, 0}, {0, y}, {200, 54},
                                            HudArt::kParchmentDark, kInk, T("ShowMapKey"));
    map->onClick.Subscribe([panel](engine::ui::Button*) { panel->OnShowMapButtonClicked(); }, panel);
    const Color go = Color::FromBytes(25, 145, 70);
    panel->nextGameButton = CaptionButton("NextGame", main, {1, 0}, {1, 0}, {-24, y}, {220, 54}, go,
                                          Color::White(), T("NextGameKey"));
    panel->nextGameButton->onClick.Subscribe(
        [panel](engine::ui::Button*) { panel->OnNextGameButtonClicked(); }, panel);
    // Stands exactly where the next-game button does, so the two must not be visible together. The
    // panel keeps references to both, while the menu and map buttons need just their click
    // handlers.
    panel->startAgainButton = CaptionButton("StartAgain", main, {1, 0}, {1, 0}, {-24, y}, {220, 54}, go,
                                            Color::White(), T("StartAgainKey"));
    panel->startAgainButton->onClick.Subscribe(
        [panel](engine::ui::Button*) { panel->OnStartAgainButtonClicked(); }, panel);
    return panel;
}
