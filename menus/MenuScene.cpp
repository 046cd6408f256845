/*
 * Builds the menu scene as a tree of game objects: camera, music, a canvas for the windows and a
 * second one for the pop-ups. BuildMenuScene calls one builder per window or pop-up; a builder
 * lays out its elements through a MenuLayout, looks the controls up by id and stores them in the
 * component's fields. Windows and list elements are inactive while this happens, so their
 * components wake with the fields filled. Lists receive builder functions in place of prefabs and
 * call them for new elements. Activating the main menu is left to OpenMenuScene, so that callers
 * can first add and link further windows.
 */
#include "menus/MenuScene.h"

#include "board/FxSingleton.h"
#include "board/GamePlayeSoundtrackRandomizer.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/ui/BestFitGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frame/FrameArt.h"
#include "frame/MainCanvasManager.h"
#include "frame/MusicOnOff.h"
#include "frame/SafeAreaResizer.h"
#include "frame/ScaleToFill.h"
#include "frame/input/InputManager.h"
#include "frame/ui/FlatArt.h"
#include "frame/ui/HorizontalPicker.h"
#include "frame/ui/PopUpTemplates.h"
#include "frame/ui/PopUpWindow.h"
#include "frame/ui/TarqInputField.h"
#include "frame/ui/Tooltip.h"
#include "match/hud/PlayerAvatar.h"
#include "menus/InputPopUpWindow.h"
#include "menus/MainMenu.h"
#include "menus/MainMenuNavigator.h"
#include "menus/MapsWindow.h"
#include "menus/MenuLayout.h"
#include "menus/MenuWidgets.h"
#include "menus/PlayerColorChoice.h"
#include "menus/PlayersListWindow.h"
#include "menus/WindowWarmUp.h"
#include "rules/LocalizationTable.h"

using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

namespace {

// Names the layout file that every MenuLayout here is made from; the ids passed to Build are
// entries in it.
constexpr const char* kLayout = "MainMenu";

// A null parent makes a root object, as for the two canvases. The RectTransform is added at once,
// so callers can use Rt on the result without a check.
GameObject* Node(const std::string& name, GameObject* parent) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<ui::RectTransform>();
    return o;
}

// Passes null through, so an id the layout lacks ends up as an unset transform field. Where the
// result is dereferenced on the spot, the object comes straight from Node and has its
// RectTransform.
ui::RectTransform* Rt(GameObject* o) {
    return o ? o->GetComponent<ui::RectTransform>() : nullptr;
}

// A window's root: stretched over the safe area, inactive until the navigator shows it.
template <typename Window>
Window* WindowRoot(const std::string& name, GameObject* parent) {
    GameObject* o = Node(name, parent);
    Rt(o)->Stretch();
    // Must come before the window component is added: the component then wakes at the first
    // activation, after the builder has filled its fields, and not halfway through the building.
    o->SetActive(false);
    o->AddComponent<ui::CanvasGroup>();
    return o->AddComponent<Window>();
}

// A window laid out from its layout entry, with the usual back and confirm buttons (confirm selected first).
template <typename Window>
Window* LaidOutWindow(const std::string& name, const char* layoutId, GameObject* parent, MenuLayout& layout) {
    auto* window = WindowRoot<Window>(name, parent);
    // The lookups find only what Build has made, so it has to run first. The layout belongs to the
    // caller, who goes on to fetch the window's other controls from the same object.
    layout.Build(layoutId, window->gameObject());
    window->backButton = layout.Button("Back");
    window->confirmButton = layout.Button("Confirm");
    window->firstSelected = layout.Button("Confirm");
    return window;
}

// A list element of a fixed size (its preferred one too, where a layout group places it) laid out from its
// layout entry, left inactive so that the component added next wakes with its parts set: the caller
// activates it once they are.
GameObject* ListElementNode(const std::string& name, const char* layoutId, GameObject* container,
                            Vector2 size, bool inLayoutGroup, MenuLayout& layout) {
    GameObject* o = Node(name, container);
    Rt(o)->SetSizeDelta(size);
    // Player rows pass true because a VerticalLayoutGroup places them; map cards pass false
    // because they go into the container of a HorizontalPicker.
    if (inLayoutGroup) {
        auto* element = o->AddComponent<ui::LayoutElement>();
        element->SetPreferredHeight(size.y);
        element->SetPreferredWidth(size.x);
    }
    layout.Build(layoutId, o);
    o->SetActive(false);
    return o;
}

// A pop-up's root over its whole canvas: the layer parts of the given size and a title of the given width.
template <typename PopUp>
PopUp* PopUpRoot(const std::string& name, GameObject* parent, Vector2 size, float titleWidth,
                 GameObject** main) {
    GameObject* root = Node(name, parent);
    Rt(root)->Stretch();
    root->AddComponent<ui::CanvasGroup>();
    auto* popUp = root->AddComponent<PopUp>();
    *main = PopUpTemplates::BuildLayerParts(popUp, size, false);
    // The title hangs under the node that BuildLayerParts returned. The same node goes back
    // through main, and the caller puts the pop-up's own content and button row there.
    popUp->TitleLabel = PopUpTemplates::BuildTitle(*main, titleWidth);
    return popUp;
}

// A centred row of children at their own sizes.
ui::HorizontalLayoutGroup* CentredRow(GameObject* o, float spacing) {
    auto* h = o->AddComponent<ui::HorizontalLayoutGroup>();
    h->spacing = spacing;
    h->childAlignment = ui::TextAnchor::MiddleCenter;
    // With both expand flags off, spare room is not shared out among the children: the spacing
    // alone separates them and the group as a whole sits in the middle.
    h->childForceExpandWidth = false;
    h->childForceExpandHeight = false;
    return h;
}

// The pop-up's button row along its bottom edge.
GameObject* ButtonRow(GameObject* main, float bottom, float spacing) {
    GameObject* row = Node("Buttons", main);
    // Anchor and pivot are both the bottom centre, so bottom is the gap between the panel's lower
    // edge and the row: 26 units in the input pop-up, 22 in the colour one.
    Rt(row)->Place({0.5f, 0}, {0.5f, 0}, {0, bottom}, {500, 56});
    CentredRow(row, spacing);
    return row;
}

// Hands the language button out through the second parameter instead of storing it in the window,
// because it is the scene's caller who links it to a language window. The pointer is null when the
// layout has no such button.
MainMenu* BuildMainMenu(GameObject* parent, ui::Button** languageButton) {
    auto* window = WindowRoot<MainMenu>("Main Menu", parent);
    MenuLayout layout(kLayout);
    layout.Build("MainMenu", window->gameObject());
    window->newGameButton = layout.Button("New Game");
    window->continueGameButton = layout.Button("Continue");
    window->onlineGameButton = layout.Button("Online Game");
    window->exitButton = layout.Button("Exit");
    window->firstSelected = layout.Button("New Game");
    if (GameObject* badge = layout.Object("Online Issue Badge")) {
        badge->AddComponent<TooltipTrigger>();
        window->onlineMultiplayerIssueBadge = badge->AddComponent<OnlineMultiplayerIssueBadge>();
    }
    window->helpButton = layout.Button("Help");
    window->creditsButton = layout.Button("Credits");
    window->achievementsButton = layout.Button("Achievements");
    *languageButton = layout.Button("Language");
    // The lambda keeps a plain pointer to the window. That holds because the button was built
    // under the window's own object and goes when the window goes.
    if (ui::Button* options = layout.Button("Options"))
        options->onClick.Subscribe([window](ui::Button*) { window->OnOptionsButtonClicked(); });
    return window;
}

// Stands in for a prefab: MapsWindow keeps this function and gets a new card from each call. Every
// card has its own MenuLayout, because a layout stores built objects by id and two cards in one
// layout would compete for the same ids.
MapListElement* BuildMapCard(GameObject* container) {
    MenuLayout layout(kLayout);
    GameObject* o = ListElementNode("Map Card", "MapCard", container, {400, 500}, false, layout);
    auto* card = o->AddComponent<MapListElement>();
    card->mapIcon = layout.Image("Picture");
    card->mapNameLabel = layout.Text("Name");
    card->mapDescriptionLabel = layout.Text("Description");
    card->mapButton = layout.Button("Map Button");
    card->infoButton = layout.Button("Info");
    card->closeInfoButton = layout.Button("Close Info");
    card->newRulesContainer = layout.Object("New Rules");
    if (GameObject* main = layout.Object("Main Content"))
        card->mainContentCanvasGroup = main->AddComponent<ui::CanvasGroup>();
    // Activation comes last, once every field is set, since this is what lets MapListElement wake.
    o->SetActive(true);
    return card;
}

MapsWindow* BuildMapsWindow(GameObject* parent) {
    MenuLayout layout(kLayout);
    auto* window = LaidOutWindow<MapsWindow>("Maps Window", "MapsWindow", parent, layout);
    GameObject* viewport = layout.Object("Viewport");
    auto* picker = viewport->AddComponent<HorizontalPicker>();
    picker->elementsContainer = Rt(layout.Object("Cards"));
    picker->spacing = 36;
    // The page dots are optional: without a Dot image in the layout the picker's pageIndicator is
    // left alone. The dot's picture is a disc drawn by FlatArt, and it serves as the icon of the
    // first page.
    if (ui::Image* dot = layout.Image("Dot")) {
        dot->SetSprite(FlatArt::Disc(32));
        auto* dots = layout.Object("Dots")->AddComponent<PageIndicator>();
        dots->firstPageIcon = dot;
        dots->spacing = 16;
        dots->activePageIconColor = MenuLayout::ColorByName("gold");
        dots->inactivePageIconColor = MenuLayout::ColorByName("paper").WithAlpha(0.75f);
        picker->pageIndicator = dots;
    }
    window->mapsPicker = picker;
    // The picker was given this same Cards transform above, so the two assignments must be changed
    // together.
    window->mapsListContainerTransform = Rt(layout.Object("Cards"));
    window->mapListElementPrefab = BuildMapCard;
    if (GameObject* panel = layout.Object("Options Panel")) {
        auto* options = panel->AddComponent<GameSettingsPanel>();
        options->goodsTokensToggle = layout.Toggle("Good Tokens");
        options->threeGamesSetToggle = layout.Toggle("Three Games");
        options->mountainsExpansionToggle = layout.Toggle("Mountains");
        // The three labels side by side read as one line: one size for all.
        auto* fit = panel->AddComponent<ui::BestFitGroup>();
        // The labels are found through their toggles, and a toggle the layout lacks is skipped.
        // Passing true takes in inactive objects too, which matters because the whole window is
        // still inactive here.
        for (const char* id : {"Good Tokens", "Three Games", "Mountains"})
            if (ui::Toggle* toggle = layout.Toggle(id))
                for (ui::Text* label : toggle->gameObject()->GetComponentsInChildren<ui::Text>(true))
                    fit->Add(label);
        window->gameSettingsPanel = options;
    }
    // The carousel keeps left and right: the window's controls move up and down only.
    std::vector<ui::Selectable*> column = {layout.Toggle("Good Tokens"), layout.Toggle("Three Games"),
                                           layout.Toggle("Mountains"), layout.Button("Confirm"),
                                           layout.Button("Back")};
    // Links the controls into a ring. With 5 entries, entry 0 gets (0 + 5 - 1) % 5 = 4 as its
    // upper neighbour, so up from the first toggle leads to Back, and entry 4 gets 5 % 5 = 0 as
    // its lower one. The size is added before 1 is taken off because the index is unsigned: 0 - 1
    // would wrap to a huge number.
    for (std::size_t i = 0; i < column.size(); ++i) {
        if (column[i] == nullptr) continue;
        column[i]->navigation.mode = ui::Navigation::Mode::Explicit;
        column[i]->navigation.up = column[(i + column.size() - 1) % column.size()];
        column[i]->navigation.down = column[(i + 1) % column.size()];
    }
    return window;
}

// The player list's counterpart of BuildMapCard: PlayersListWindow keeps the function and each
// call makes a fresh row with its own id lookups.
PlayerListElement* BuildPlayerRow(GameObject* container) {
    MenuLayout layout(kLayout);
    GameObject* o = ListElementNode("Player Row", "PlayerRow", container, {1000, 96}, true, layout);
    auto* row = o->AddComponent<PlayerListElement>();
    row->playerNameInput = layout.Field("Name");
    row->removePlayerButton = layout.Button("Remove");
    row->playerTypeIncreaseButton = layout.Button("Next Type");
    row->playerTypeDecreaseButton = layout.Button("Previous Type");
    row->playerCharacterButton = layout.Button("Face");
    row->playerTypeLabel = layout.Text("Type");
    row->playerCharacterIconImage = layout.Image("Face Picture");
    // The layout file has no avatar element, so the node it provides gets its PlayerAvatar here,
    // while the row is still inactive.
    if (GameObject* avatar = layout.Object("Avatar"))
        row->playerAvatar = avatar->AddComponent<PlayerAvatar>();
    row->playerCharacterBackgroundFrameImage = layout.Image("Face Frame");
    row->playerCrestIconImage = layout.Image("Crest");
    row->playerAIIconBackgroundImage = layout.Image("AI Badge");
    row->playerAIIconImage = layout.Image("AI Icon");
    o->SetActive(true);
    return row;
}

PlayersListWindow* BuildPlayersWindow(GameObject* parent) {
    MenuLayout layout(kLayout);
    auto* window = LaidOutWindow<PlayersListWindow>("Players Window", "PlayersWindow", parent, layout);
    window->randomButton = layout.Button("Random");
    window->addPlayerButton = layout.Button("Add Player");
    GameObject* rows = layout.Object("Rows");
    // The control and expand flags are all off, so the group only stacks its children from the top
    // with a gap of 10 and leaves their sizes as they were made.
    auto* column = rows->AddComponent<ui::VerticalLayoutGroup>();
    column->spacing = 10;
    column->childAlignment = ui::TextAnchor::UpperCenter;
    column->childForceExpandHeight = false;
    column->childForceExpandWidth = false;
    column->childControlHeight = false;
    column->childControlWidth = false;
    if (ui::Button* add = layout.Button("Add Player")) {
        // A preferred width of 1000 matches the player rows; the height of 76 is lower than a
        // row's 96.
        auto* e = add->gameObject()->AddComponent<ui::LayoutElement>();
        e->SetPreferredHeight(76);
        e->SetPreferredWidth(1000);
    }
    window->playersListContainer = rows;
    window->playerListElementPrefab = BuildPlayerRow;
    return window;
}

// Mixes two sources: the text field comes from the layout file, while the frame, title and buttons
// come from PopUpTemplates. Both go under main, the node PopUpRoot hands back.
InputPopUpWindow* BuildInputPopUp(GameObject* parent) {
    GameObject* main = nullptr;
    auto* popUp = PopUpRoot<InputPopUpWindow>("Input Pop Up", parent, {560, 300}, 500, &main);
    MenuLayout layout(kLayout);
    layout.Build("InputPopUp", main);
    popUp->inputField = layout.Field("Field");
    GameObject* row = ButtonRow(main, 26, 24);
    const LocalizationTable& texts = LocalizationTable::Current();
    // A layout group places children in the order they were made, so Cancel stands to the left of
    // Confirm. The captions come from the language table that is current while the scene is built.
    popUp->CancelButton = PopUpTemplates::BuildButton("Cancel", row, false, texts.Get("Cancel"));
    popUp->ConfirmButton = PopUpTemplates::BuildButton("Confirm", row, true, texts.Get("Confirm"));
    return popUp;
}

// Makes one colour choice without the layout file: a rounded frame with a character's face on top.
// PlayerColorSelectionPanel holds this function and uses it as its prefab.
PlayerColorButton* BuildColorButton(GameObject* parent) {
    GameObject* o = Node("Color Button", parent);
    Rt(o)->SetSizeDelta({88, 88});
    auto* e = o->AddComponent<ui::LayoutElement>();
    e->SetPreferredWidth(88);
    e->SetPreferredHeight(88);
    o->SetActive(false);
    // Without a shadow, Panel puts its image on this very object. The one image therefore serves
    // as coloured frame, as click area and as the button's target graphic.
    ui::Image* frame = MenuWidgets::Panel(o, engine::Color::White(), 18, false);
    GameObject* still = Node("Face", o);
    // An inset of 6 on each side leaves a 76 by 76 face in the 88 by 88 button, with the frame
    // showing around it.
    Rt(still)->Stretch(6, 6, 6, 6);
    auto* face = still->AddComponent<ui::Image>();
    face->preserveAspect = true;
    face->raycastTarget = false;
    auto* button = o->AddComponent<ui::Button>();
    button->targetGraphic = frame;
    auto* colorButton = o->AddComponent<PlayerColorButton>();
    colorButton->playerCharacterIconImage = face;
    colorButton->playerCharacterBackgroundFrameImage = frame;
    colorButton->mainButton = button;
    o->SetActive(true);
    return colorButton;
}

ColorSelectionPopUp* BuildColorPopUp(GameObject* parent) {
    GameObject* main = nullptr;
    auto* popUp = PopUpRoot<ColorSelectionPopUp>("Color Pop Up", parent, {600, 300}, 540, &main);
    popUp->TitleLabel->text = LocalizationTable::Current().Get("ChooseColorTitle");
    MenuLayout layout(kLayout);
    layout.Build("ColorPopUp", main);
    GameObject* colors = layout.Object("Colors");
    CentredRow(colors, 16);
    auto* panel = colors->AddComponent<PlayerColorSelectionPanel>();
    // The panel's buttons are made later through this function; the centred row set up on the same
    // object then spaces them 16 apart.
    panel->colorButtonPrefab = BuildColorButton;
    popUp->playerColorSelectionPanel = panel;
    GameObject* row = ButtonRow(main, 22, 0);
    popUp->CancelButton =
        PopUpTemplates::BuildButton("Cancel", row, false, LocalizationTable::Current().Get("Cancel"));
    return popUp;
}

}  // namespace

MenuScene BuildMenuScene() {
    MenuScene scene;
    // The first face stands for the whole set: if its template is already there, a second build of
    // the scene does not register the faces again. Without a current engine this step is skipped.
    if (engine::Engine* engine = engine::Engine::Current()) {
        if (engine->templates().Find("Animation Prefabs/Avatars/PlayerFace1") == nullptr)
            RegisterPlayerFaceTemplates(engine->templates());
    }
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetLocalPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>()->backgroundColor = MenuLayout::ColorByName("sea");
    scene.camera = camera;
    // The navigator exists before any window does. Its mainMenu is set further down, so nothing in
    // between may rely on it.
    scene.navigator = camera->AddComponent<MainMenuNavigator>();
    camera->AddComponent<WindowWarmUp>()->navigator = scene.navigator;
    GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
    // The menu's own music, looping at the music volume (which MusicOnOff follows).
    GameObject* music = GameObject::Create("Music");
    // Kept inactive until the clip, the loop flag and MusicOnOff are in place; playOnAwake takes
    // effect on waking, so an active source would wake before it had a clip.
    music->SetActive(false);
    auto* musicSource = music->AddComponent<engine::AudioSource>();
    musicSource->loop = true;
    const auto menuMusic = GamePlayeSoundtrackRandomizer::LoadMusicList(FxSingleton::SoundsFolder(), "menu");
    // Only the first track of the list is used, and it loops. With an empty list the source has no
    // clip and is not told to play.
    if (!menuMusic.empty()) {
        musicSource->clip = menuMusic.front();
        musicSource->playOnAwake = true;
    }
    music->AddComponent<MusicOnOff>();
    music->SetActive(true);
    InputManager::Instance();

    GameObject* canvas = Node("Main Canvas", nullptr);
    canvas->AddComponent<ui::Canvas>();
    auto* scaler = canvas->AddComponent<ui::CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    // A match of 1 scales by height alone: the canvas is 1080 units high on every screen and only
    // its width varies. A 1024 by 768 screen gets a scale of 768 / 1080, about 0.71, and is 1440
    // units wide.
    scaler->matchWidthOrHeight = 1;
    auto* canvasManager = canvas->AddComponent<MainCanvasManager>();
    // Made before SafeArea so that it draws behind the windows, and placed directly on the canvas
    // so that the safe area's margins do not shrink it.
    GameObject* backdrop = Node("Backdrop", canvas);
    Rt(backdrop)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
    auto* image = backdrop->AddComponent<ui::Image>();
    image->SetSprite(FrameArt::Get("Menu", "menu_background"));
    // Without the picture the backdrop becomes a plain fill in the camera's own background colour.
    if (!image->sprite()) image->color = MenuLayout::ColorByName("sea");
    image->raycastTarget = false;
    backdrop->AddComponent<ScaleToFillParentCanvas>();
    GameObject* safe = Node("SafeArea", canvas);
    // The backdrop and the windows on it are copied whole while they hold still, under a pop-up's fades too.
    safe->AddComponent<ui::ScreenCache>();
    auto* resizer = canvas->AddComponent<SafeAreaResizer>();
    resizer->mainCanvasManager = canvasManager;
    // The safe area's rectangle is not set here; the resizer receives its transform for that
    // purpose.
    resizer->safeAreaTransform = Rt(safe);
    scene.canvas = canvas;

    GameObject* windows = Node("Windows", safe);
    Rt(windows)->Stretch();
    scene.windows = windows;
    scene.mainMenu = BuildMainMenu(windows, &scene.languageButton);
    scene.maps = BuildMapsWindow(windows);
    scene.players = BuildPlayersWindow(windows);
    // Links the path to a new game: navigator to main menu, main menu to maps, maps to players. It
    // has to follow the builders, since each link needs a finished window.
    scene.navigator->mainMenu = scene.mainMenu;
    scene.mainMenu->newGameWindow = scene.maps;
    scene.maps->playersWindow = scene.players;

    // The pop-ups keep their own canvas above the windows, on the scale they are drawn for.
    GameObject* popUps = Node("Pop Ups Canvas", nullptr);
    popUps->AddComponent<ui::Canvas>()->sortingOrder = 500;
    auto* popScaler = popUps->AddComponent<ui::CanvasScaler>();
    // Pop-up sizes are in units of a 720 high screen, so a number counts 1080 / 720 = 1.5 times as
    // much here as on the windows canvas: the 56 high button row looks like 84 there.
    popScaler->referenceResolution = {1280, 720};
    popScaler->matchWidthOrHeight = 1;
    scene.popUps = popUps;
    scene.input = BuildInputPopUp(popUps);
    scene.colors = BuildColorPopUp(popUps);
    // MenuScene has no fields for these three. The tooltip is made last because later children
    // draw over earlier ones, so it lies above the pop-ups.
    PopUpTemplates::BuildLoadingPopUp(popUps);
    PopUpTemplates::BuildMessagePopUp(popUps);
    PopUpTemplates::BuildTooltip(popUps);
    return scene;
}

// Call this once the extra windows are linked, because activating the main menu wakes its
// component. A scene without a main menu is left as it is.
void OpenMenuScene(const MenuScene& scene) {
    if (scene.mainMenu) scene.mainMenu->gameObject()->SetActive(true);
}
