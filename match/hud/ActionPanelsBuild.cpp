// The expected-actions strip at the top edge and the choose-player pop-up, in the HUD's flat style.
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayerCache.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/ui/UIOnClickEventDetector.h"
#include "match/hud/ActionPanels.h"
#include "match/hud/CardsBuildParts.h"
#include "match/hud/HudButtonLook.h"
#include "match/hud/PlayerResultHeader.h"
#include "rules/LocalizationTable.h"
#include "rules/SpriteAtlases.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::TextAnchor;
using namespace CardsBuildParts;

namespace {

constexpr float kStripHeight = 74, kAreaWidth = 330, kIcon = 56;

// Makes an icon button fixed to the middle of the parent's right edge, so a negative x moves it
// inwards. The image is both the drawn sprite and the button's target graphic. With a width of 46,
// the buttons at -60 and -8 keep 52 - 46 = 6 units between them.
engine::ui::Button* RoundButton(const std::string& name, GameObject* parent, Vector2 at, const char* sprite) {
    GameObject* o = Node(name, parent, {1, 0.5f}, {1, 0.5f}, at, {46, 46});
    auto* image = o->AddComponent<Image>();
    image->SetSprite(HudArt::Share(Ui(sprite)));
    image->preserveAspect = true;
    auto* button = o->AddComponent<engine::ui::Button>();
    button->targetGraphic = image;
    HudButtonLook::Dress(button);
    return button;
}

}  // namespace

ExpectedActionsPanel* BuildExpectedActionsPanel(GameObject* canvas) {
    RegisterCardTemplates();
    // The strip's place: the top left, clear of the banner in the middle.
    GameObject* area =
        Node("ExpectedActionsArea", canvas, {0, 1}, {0, 1}, {0, 0}, {kAreaWidth, kStripHeight + 10});
    GameObject* root =
        Node("ExpectedActionsPanel", area, {1, 1}, {1, 1}, {-10, 0}, {kAreaWidth - 16, kStripHeight});
    root->AddComponent<engine::ui::LayerCache>();
    auto* panel = root->AddComponent<ExpectedActionsPanel>();
    panel->pinedEdge = EdgePinedPanel::PinedEdge::Up;
    Image* back = Panel("Background", root, HudArt::kParchment, 12);
    Rt(back)->Stretch(0, 0, 0, -12);
    Image* trim = Panel("Trim", root, HudArt::kWood, 3);
    Rt(trim)->Place({0, 0}, {0, 0}, {0, 0}, {0, 6});
    // The anchors span the bottom edge, so the trim follows the strip's width. The size is set
    // again afterwards because with spread anchors x is added to the parent's width: 0 means full
    // width, while y stays a plain height of 6.
    Rt(trim)->SetAnchors({0, 0}, {1, 0});
    Rt(trim)->SetSizeDelta({0, 6});
    Image* crestBack = Round("CrestBack", root, {0, 0}, 48, HudArt::kParchmentDark);
    // The crest, the action icons and both buttons share this offset of 3 above the middle, which
    // keeps them on one line.
    Rt(crestBack)->Place({0, 0.5f}, {0, 0.5f}, {8, 3}, {48, 48});
    panel->currentPlayerCrestIcon = Box("Crest", crestBack->gameObject(), {0.5f, 0.5f}, {0, 0}, {36, 36});

    GameObject* icons = Node("ExpectedActions", root, {1, 0.5f}, {1, 0.5f}, {-112, 3}, {kIcon, kIcon});
    panel->expectedActionsContainer = icons;
    // A factory: each call builds a fresh action view in the container it is given. It captures
    // nothing, so it stays valid after this function returns.
    panel->expectedActionTemplate = [](GameObject* container) {
        ActionView* view = BuildActionView(container, true);
        view->GetComponent<engine::ui::RectTransform>()->Place({1, 0.5f}, {1, 0.5f}, {0, 0},
                                                               {kIcon, kIcon + 10});
        view->amountLabelAlwaysVisible = true;
        return view;
    };
    panel->addShipButton = RoundButton("AddShip", root, {-60, 3}, "btn_add_ship");
    panel->skipButton = RoundButton("Skip", root, {-8, 3}, "btn_skip");
    return panel;
}

ChoosePlayerPanel* BuildChoosePlayerPanel(GameObject* canvas) {
    GameObject* root = Node("ChoosePlayerPanel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Rt(root)->Stretch();
    root->AddComponent<engine::ui::CanvasGroup>();
    auto* panel = root->AddComponent<ChoosePlayerPanel>();

    // Created before the window, so it is drawn beneath it. It fills the root, dims what lies
    // behind and gives clicks beside the window something to land on.
    GameObject* background = Node("Background", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Rt(background)->Stretch();
    background->AddComponent<Image>()->color = HudArt::kOutline.WithAlpha(0.45f);
    panel->bakcgroundClickDetector = background->AddComponent<UIOnClickEventDetector>();

    const Vector2 size{700, 300};
    GameObject* main = Node("Window", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    panel->mainWindowTransform = main;
    Image* shadow = Panel("Shadow", main, HudArt::kOutline.WithAlpha(0.35f), 20);
    Rt(shadow)->Stretch(0, -8, 0, 8);
    Image* rim = Panel("Rim", main, HudArt::kWood, 20);
    Rt(rim)->Stretch();
    // Inset by 6 on each side, so the rim beneath shows as a wooden border. Shadow, rim and face
    // must stay in this order, as later children cover earlier ones.
    Image* face = Panel("Panel", main, HudArt::kParchment, 16);
    Rt(face)->Stretch(6, 6, 6, 6);
    auto* title = Label("Title", main, {0, 0}, {size.x - 60, 44}, 28, TextAnchor::MiddleCenter);
    Rt(title)->Place({0.5f, 1}, {0.5f, 1}, {0, -18}, {size.x - 60, 44});
    title->fontStyle = engine::ui::FontStyle::Bold;
    title->text = LocalizationTable::Current().Get("ChoosePlayerTitle");
    panel->TitleLabel = title;

    GameObject* grid = Node("Players", main, {0.5f, 0}, {0.5f, 0}, {0, 30}, {size.x - 40, 190});
    auto* layout = grid->AddComponent<engine::ui::GridLayoutGroup>();
    // Three columns take 3 * 208 + 2 * 12 = 648 of the grid's 660 units, and the two rows needed
    // for five cells take 2 * 84 + 14 = 182 of its 190. A third row would not fit.
    layout->cellSize = {208, 84};
    layout->spacing = {12, 14};
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 3;
    panel->playersButtonsLayoutGroup = layout;
    // The index in playersButtons equals the id handed to SelectPlayer, so the cells must be added
    // in id order, 0 to 4.
    for (int id = 0; id < 5; ++id) {
        GameObject* cell = Node("Player" + std::to_string(id), grid, {0, 1}, {0, 1}, {0, 0}, {208, 84});
        auto* back = cell->AddComponent<Image>();
        back->SetSprite(HudArt::Rounded(12));
        back->type = Image::Type::Sliced;
        back->color = HudArt::kParchmentDark;
        auto* button = cell->AddComponent<engine::ui::Button>();
        button->targetGraphic = back;
        HudButtonLook::Dress(button);
        button->onClick.Subscribe([panel, id](engine::ui::Button*) { panel->SelectPlayer(id); }, panel);
        PlayerResultHeader* header = BuildPlayerResultHeader(cell);
        Rt(header)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 80});
        // Shrinks the 300 by 80 header to 204 by 54.4, which fits the 208 by 84 cell.
        header->transform().SetLocalScale({0.68f, 0.68f, 1});
        panel->playersButtons.emplace_back(button);
        // Each cell starts inactive, so the grid stays empty until cells are activated.
        cell->SetActive(false);
    }
    return panel;
}
