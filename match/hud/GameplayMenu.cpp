/*
 * Turns clicks in the in-game menu into events, shows round progress on a corner button, and
 * builds the widget trees of both. The builders store the created widgets in the components'
 * public references; StartUp and Start then subscribe to the buttons, and TearDown and OnDestroy
 * release those subscriptions. A menu button that is still null when StartUp runs is skipped and
 * stays unwired. The round button reads the current game state on Refresh and either sets its
 * label and gauge at once or runs a label fade and a gauge tween side by side.
 */
#include "match/hud/GameplayMenu.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "frame/Localization.h"
#include "frame/ui/TweenUI.h"
#include "match/hud/HudButtonLook.h"
#include "match/hud/HudWidgets.h"
#include "rules/GameState.h"
#include "rules/LocalizationTable.h"

namespace {
// One slot for the whole program: StartUp overwrites it with the newest menu, and Instance()
// returns null before the first StartUp.
engine::Ref<PopUpGameplayMenu> menuInstance;
}  // namespace

// ---- the menu ----

PopUpGameplayMenu* PopUpGameplayMenu::Instance() {
    return menuInstance.get();
}

void PopUpGameplayMenu::StartUp() {
    PopUpWindow::StartUp();
    menuInstance = this;
    // Pairs each button with the event it raises. A new entry needs a row here and a place in the
    // TearDown list, or its subscription would outlast TearDown.
    const std::pair<engine::ui::Button*, OnGameplayMenuButtonClickedHandler*> wiring[] = {
        {backToMainMenuButton.get(), &OnBackToMenuClicked},
        {startAgainButton.get(), &OnRestartGameClicked},
        {surrenderButton.get(), &OnSurrenderClicked},
        {replayButton.get(), &OnReplayClicked},
        {helpButton.get(), &OnHelpClicked},
        {settingsButton.get(), &OnSettingsClicked}};
    for (const auto& [button, event] : wiring) {
        if (button == nullptr) continue;
        // The init-capture copies the event pointer, so the handler does not depend on the loop
        // variable. The pointer leads to a member of this menu, and the second argument is the
        // owner by which TearDown removes the handler.
        button->onClick.Subscribe([this, event = event](engine::ui::Button*) { clicked(*event); }, this);
    }
}

void PopUpGameplayMenu::TearDown() {
    for (auto* button : {backToMainMenuButton.get(), startAgainButton.get(), surrenderButton.get(),
                         replayButton.get(), helpButton.get(), settingsButton.get()}) {
        if (button != nullptr) button->onClick.UnsubscribeAll(this);
    }
    // Another menu may have taken the slot since this one started, so it is emptied only while it
    // still holds this menu.
    if (menuInstance.get() == this) menuInstance.reset();
}

void PopUpGameplayMenu::clicked(OnGameplayMenuButtonClickedHandler& event) {
    // Subscribers run before the menu closes, and they must leave it alive because Close is called
    // on it afterwards.
    event.Raise(this);
    Close();
}

void PopUpGameplayMenu::Show(bool multiplayerGame, bool replayAvailable, bool surrenderAvailable) {
    // Starting again disappears altogether in a multiplayer game, while replay and surrender keep
    // their place and only stop taking clicks. All of this is settled before the window shows.
    if (startAgainButton) startAgainButton->gameObject()->SetActive(!multiplayerGame);
    if (replayButton) replayButton->SetInteractable(replayAvailable);
    if (surrenderButton) surrenderButton->SetInteractable(surrenderAvailable);
    showWindow();
}

// ---- the menu button ----

std::string MenuButton::RoundText(int round, int rounds) {
    return Localization::Format("{0}/{1}", {std::to_string(round), std::to_string(rounds)});
}

void MenuButton::Start() {
    // BuildMenuButton sets the reference already; the lookup serves a component added beside a
    // button without it.
    if (!button) button = GetComponent<engine::ui::Button>();
    if (button) button->onClick.Subscribe([this](engine::ui::Button*) { OnClicked(); }, this);
}

void MenuButton::OnDestroy() {
    if (button) button->onClick.UnsubscribeAll(this);
}

void MenuButton::OnClicked() {
    OnMenuButtonClicked.Raise(this);
}

void MenuButton::Refresh(bool animated) {
    const GameState* state = GameState::GameStateInstance();
    if (state == nullptr) return;
    const std::string text = RoundText(state->RoundNumber(), state->RoundsAmount());
    // The casts avoid integer division: round 3 of 12 gives 0.25, where whole numbers would give
    // 0. A game with no rounds leaves the gauge empty.
    const float fraction = state->RoundsAmount() > 0 ? static_cast<float>(state->RoundNumber()) /
                                                           static_cast<float>(state->RoundsAmount())
                                                     : 0.0f;
    if (!animated) {
        if (roundNumberLabel) roundNumberLabel->text = text;
        if (timerImage) timerImage->SetFillAmount(fraction);
        return;
    }
    // A label that already shows this round means there is nothing to animate, so repeated calls
    // within one round do not restart the glow.
    if (roundNumberLabel && roundNumberLabel->text == text) return;
    StartRoutine(fadeText(text));
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr || !timerImage) return;
    // The gauge tween is registered on this game object, so an earlier one ends here and two
    // tweens do not pull the fill in different directions.
    engine->tweens().StopAll(gameObject());
    engine::Ref<engine::ui::Image> gauge = timerImage;
    engine::TweenOptions linear;
    linear.ease = engine::Ease::Linear;
    // Starts from the fill shown now, so an interrupted tween goes on without a jump. At 2 seconds
    // it ends about when fadeText starts to dim the glow.
    engine->tweens().ValueFloat(
        gameObject(), gauge->fillAmount(), fraction, fadeAnimationDuration,
        [gauge](float v) {
            if (gauge) gauge->SetFillAmount(v);
        },
        {}, linear);
}

// Takes the text by value because the coroutine goes on after Refresh has returned, when a
// reference to its local string would dangle. With a label the steps are: glow up from 0 s, old
// number out from 0.5 s, new number in from 1 s, glow down from 2 s.
engine::Routine MenuButton::fadeText(std::string text) {
    constexpr float step = 0.5f;
    // Started without awaiting it; the wait below covers the same half second.
    if (glowImage) StartRoutine(TweenUI::FadeImageToAlpha(glowImage, 1, step, engine::Ease::Linear));
    co_await engine::WaitSeconds(step);
    if (roundNumberLabel)
        StartRoutine(TweenUI::FadeTextToAlpha(roundNumberLabel, 0, step, this, engine::Ease::Linear));
    co_await engine::WaitSeconds(step);
    if (roundNumberLabel) {
        // The text changes when the fade-out has had its full step, so the swap itself is not
        // seen. Without a label this block takes no time and the glow dims half a second sooner.
        roundNumberLabel->text = text;
        co_await StartRoutine(
            TweenUI::FadeTextToAlpha(roundNumberLabel, 1, step, this, engine::Ease::Linear));
    }
    co_await engine::WaitSeconds(step);
    if (glowImage) StartRoutine(TweenUI::FadeImageToAlpha(glowImage, 0, step, engine::Ease::Linear));
}

// ---- layouts ----

using engine::Color;
using engine::ui::TextAnchor;
using namespace HudWidgets;

namespace {

engine::ui::Button* MenuEntry(const std::string& name, engine::GameObject* list, const std::string& icon,
                              const std::string& key) {
    engine::ui::Image* face =
        Panel(name, list, {0.5f, 1}, {0.5f, 1}, {0, 0}, {380, 58}, HudArt::kParchmentDark, 14);
    face->raycastTarget = true;
    auto* layout = face->gameObject()->AddComponent<engine::ui::LayoutElement>();
    // The list's layout group does not stretch its children, so each entry states its own size
    // here, equal to that of its face.
    layout->SetPreferredWidth(380);
    layout->SetPreferredHeight(58);
    auto* button = face->gameObject()->AddComponent<engine::ui::Button>();
    button->targetGraphic = face;
    Picture("Icon", face->gameObject(), {0, 0.5f}, {36, 0}, {48, 48}, icon);
    // The text is looked up once, while building; a later change of language does not reach an
    // entry that exists already.
    Label("Text", face->gameObject(), {0, 0.5f}, {0, 0.5f}, {72, 0}, {290, 40}, 22, TextAnchor::MiddleLeft,
          HudArt::kWoodDark, true)
        ->text = LocalizationTable::Current().Get(key);
    HudButtonLook::Dress(button);
    return button;
}

}  // namespace

PopUpGameplayMenu* BuildPopUpGameplayMenu(engine::GameObject* parent) {
    const engine::Vector2 size{440, 520};
    auto* menu = PopUpLayer<PopUpGameplayMenu>("Gameplay Menu", parent, size);
    engine::GameObject* main = menu->mainWindowTransform.get();
    menu->TitleLabel = Label("Title", main, {0.5f, 1}, {0.5f, 1}, {0, -16}, {380, 50}, 32,
                             TextAnchor::MiddleCenter, HudArt::kWoodDark, true);
    menu->TitleLabel->text = LocalizationTable::Current().Get("MenuTitle");
    // Six entries of 58 and five gaps of 12 take 408 of the 424 units of height. A seventh entry
    // would need 478, so the list and the window would have to grow.
    engine::GameObject* list = Node("Buttons", main, {0.5f, 1}, {0.5f, 1}, {0, -76}, {380, 424});
    auto* layout = list->AddComponent<engine::ui::VerticalLayoutGroup>();
    layout->spacing = 12;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    menu->backToMainMenuButton = MenuEntry("BackToMenu", list, "ic_menu_home", "MenuBackToMenu");
    menu->startAgainButton = MenuEntry("StartAgain", list, "ic_menu_restart", "MenuStartAgain");
    menu->surrenderButton = MenuEntry("Surrender", list, "ic_menu_surrender", "MenuSurrender");
    menu->replayButton = MenuEntry("Replay", list, "ic_menu_replay", "MenuReplay");
    menu->helpButton = MenuEntry("Help", list, "ic_gameplay_menu_help", "MenuHelp");
    menu->settingsButton = MenuEntry("Settings", list, "ic_gameplay_menu_settings", "MenuSettings");
    return menu;
}

MenuButton* BuildMenuButton(engine::GameObject* canvas) {
    engine::GameObject* o = Node("MenuButton", canvas, {0, 1}, {0.5f, 0.5f}, {58, -58}, {96, 96});
    auto* glow = Picture("Glow", o, {0.5f, 0.5f}, {0, 0}, {150, 150}, "glow_soft", HudArt::kGold);
    // Invisible at rest; fadeText raises the alpha and brings it back to 0.
    glow->color.a = 0;
    auto* face = Picture("Face", o, {0.5f, 0.5f}, {0, 0}, {96, 96}, "btn_menu_round");
    face->raycastTarget = true;
    auto* track = Picture("GaugeTrack", o, {0.5f, 0.5f}, {0, 0}, {96, 96}, "gauge_ring", HudArt::kWoodDark);
    // The same ring at the same size as the gauge, half transparent, marks the part that is not
    // filled yet.
    track->color.a = 0.55f;
    auto* gauge = Picture("Gauge", o, {0.5f, 0.5f}, {0, 0}, {96, 96}, "gauge_ring", HudArt::kGold);
    // Refresh changes only the fill amount, so the image has to be of the filled type, here
    // running round the full circle.
    gauge->type = engine::ui::Image::Type::Filled;
    gauge->fillMethod = engine::ui::Image::FillMethod::Radial360;
    gauge->SetFillAmount(0);
    auto* label = Label("RoundNumber", o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {70, 40}, 24,
                        TextAnchor::MiddleCenter, Color::White(), true);
    auto* button = o->AddComponent<engine::ui::Button>();
    button->targetGraphic = face;
    auto* menuButton = o->AddComponent<MenuButton>();
    menuButton->roundNumberLabel = label;
    menuButton->timerImage = gauge;
    menuButton->glowImage = glow;
    menuButton->button = button;
    HudButtonLook::Dress(button);
    return menuButton;
}
