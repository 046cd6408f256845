#include <string>
#include <vector>

#include "PlayWalk.h"
#include "engine/KeyCode.h"
#include "frame/Localization.h"
#include "menus/SettingsWindow.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"

namespace {

// The input a menu walk uses: the keys or the controller's buttons for the same moves.
struct Device {
    const char* name;
    bool pad;
};

class MenusByDeviceTest : public PlayWalk, public ::testing::WithParamInterface<Device> {
  public:
    enum class Move { Up, Down, Left, Right, Submit, Cancel, Next };
    void Press(Move m) {
        using K = engine::KeyCode;
        using B = engine::ControllerButton;
        if (GetParam().pad) {
            const B b[] = {B::DpadUp, B::DpadDown, B::DpadLeft, B::DpadRight, B::A, B::B, B::DpadDown};
            Pad(b[static_cast<int>(m)]);
        } else {
            const K k[] = {K::UpArrow, K::DownArrow, K::LeftArrow, K::RightArrow,
                           K::Return,  K::Escape,    K::Tab};
            Key(k[static_cast<int>(m)]);
        }
    }
    // Moves the selection until it is on the target (by Tab for keys, by the pad's directions towards it).
    bool MoveTo(engine::GameObject* target) {
        for (int i = 0; i < 40 && Selected() != target; ++i) {
            const auto* here = Selected() ? Selected()->GetComponent<engine::ui::Selectable>() : nullptr;
            const auto* there = target->GetComponent<engine::ui::Selectable>();
            if (here == nullptr || there == nullptr) {
                Press(Move::Down);
                continue;
            }
            if (!GetParam().pad) {
                Press(Move::Next);
            } else if (std::abs(here->ScreenCentre().y - there->ScreenCentre().y) > 20) {
                Press(there->ScreenCentre().y > here->ScreenCentre().y ? Move::Up : Move::Down);
            } else {
                Press(there->ScreenCentre().x > here->ScreenCentre().x ? Move::Right : Move::Left);
            }
        }
        return Selected() == target;
    }
};

// The first start, then New game, the fourth map with the mountain rules and the default seats, Confirm:
// each by keys alone and by controller alone; Escape (or B) backs out of a window on the way.
TEST_P(MenusByDeviceTest, FromTheFirstStartToTheMatch) {
    Boot();
    ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu") && Shown(Window<LanguageSelectionWindow>()); }));
    Seconds(0.7);
    // English is on at the first start: confirming keeps it.
    ASSERT_TRUE(MoveTo(Window<LanguageSelectionWindow>()->confirmButton->gameObject()));
    Press(Move::Submit);
    ASSERT_TRUE(RunUntil([this] { return AtMenu() && !Shown(Window<LanguageSelectionWindow>()); }));
    Seconds(0.7);
    MainMenu* main = Window<MainMenu>();
    ASSERT_TRUE(MoveTo(main->newGameButton->gameObject()));
    Press(Move::Submit);
    Seconds(0.8);
    MapsWindow* maps = Window<MapsWindow>();
    ASSERT_TRUE(Shown(maps));
    Press(Move::Cancel);
    Seconds(0.8);
    ASSERT_FALSE(Shown(maps)) << "back out of the maps";
    ASSERT_TRUE(Shown(Window<MainMenu>()));
    ASSERT_TRUE(MoveTo(main->newGameButton->gameObject()));
    Press(Move::Submit);
    Seconds(0.8);
    ASSERT_TRUE(Shown(maps));
    // Left and right turn the carousel while the confirm button is selected.
    ASSERT_TRUE(MoveTo(maps->confirmButton->gameObject()));
    for (int i = 0; i < 3; ++i) {
        Press(Move::Right);
        Seconds(0.6);
    }
    ASSERT_EQ(maps->CenteredCard()->MapNumber(), 4);
    engine::ui::Toggle* mountains = maps->gameSettingsPanel->mountainsExpansionToggle.get();
    // Up from the confirm button reaches the rules row (left and right stay with the carousel).
    if (GetParam().pad) {
        Press(Move::Up);
        ASSERT_EQ(Selected(), mountains->gameObject());
    } else {
        ASSERT_TRUE(MoveTo(mountains->gameObject()));
    }
    Press(Move::Submit);
    EXPECT_TRUE(mountains->isOn());
    if (GetParam().pad) {
        Press(Move::Down);
        ASSERT_EQ(Selected(), maps->confirmButton->gameObject());
    } else {
        ASSERT_TRUE(MoveTo(maps->confirmButton->gameObject()));
    }
    Press(Move::Submit);
    Seconds(0.8);
    PlayersListWindow* players = Window<PlayersListWindow>();
    ASSERT_TRUE(Shown(players));
    // The name prompt: closed, the default name stays.
    if (InputPopUpWindow* prompt = InputPopUpWindow::Instance(); prompt != nullptr && prompt->IsVisbile()) {
        Press(Move::Cancel);
        Seconds(0.6);
        ASSERT_FALSE(prompt->IsVisbile());
    }
    ASSERT_TRUE(MoveTo(players->confirmButton->gameObject()));
    Press(Move::Submit);
    ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }, 20));
    EXPECT_EQ(NewGameData::Instance().MapNumber, 4);
    EXPECT_TRUE(NewGameData::Instance().MountainsExpansionRules);
}

INSTANTIATE_TEST_SUITE_P(Devices, MenusByDeviceTest,
                         ::testing::Values(Device{"Keys", false}, Device{"Pad", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Settings, Language, each of the twelve in turn by mouse: the menu comes back in it, its buttons read in
// it, and the choice is what a new start opens with.
TEST_F(PlayWalk, EachLanguageFromTheSettings) {
    Boot();
    ASSERT_NO_FATAL_FAILURE(ChooseEnglish());
    const std::vector<Language> languages = Localization::KnownLanguages();
    ASSERT_EQ(languages.size(), 12u);
    for (Language language : languages) {
        ASSERT_TRUE(Click(Named("Options")));
        Seconds(0.8);
        SettingsWindow* settings = Window<SettingsWindow>();
        ASSERT_TRUE(Shown(settings));
        ASSERT_TRUE(Click(settings->chooseLanguageButton));
        Seconds(0.8);
        LanguageSelectionWindow* window = Window<LanguageSelectionWindow>();
        ASSERT_TRUE(Shown(window));
        const auto index = static_cast<std::size_t>(static_cast<int>(language) - 1);
        ASSERT_LT(index, window->languagesToggles.size());
        const bool change = !window->languagesToggles[index]->toggle->isOn();
        // From the settings the window has Back alone: it keeps a new choice (the menu reloads in it) or
        // goes back to the settings.
        if (change) {
            ASSERT_TRUE(Click(window->languagesToggles[index]->toggle));
        }
        ASSERT_TRUE(Click(window->backButton));
        if (!change) {
            Seconds(0.8);
            ASSERT_TRUE(Click(settings->backButton));
        }
        const std::string name = GlobalConsts::GetEnglishLanguageName(language);
        if (change) {
            ASSERT_TRUE(RunUntil([this] { return !Idle("MainMenu"); }, 5)) << name;
        }
        ASSERT_TRUE(RunUntil([this] { return AtMenu(); }, 20)) << name;
        Seconds(0.7);
        EXPECT_EQ(Localization::CurrentLanguage(), name);
        EXPECT_EQ(GlobalPrefs::Language(), language);
        // The main menu's first button reads in that language.
        Look();
        const std::string wanted = LocalizationTable::Current().Get("MenuNewGame");
        bool found = false;
        for (const engine::DrawRecord& r : engine->graphics().lastFrame())
            found = found || (r.kind == "text" && r.detail == wanted);
        EXPECT_TRUE(found) << name << ": " << wanted;
    }
    Shutdown();
    Boot();
    ASSERT_TRUE(RunUntil([this] { return AtMenu(); }, 20));
    EXPECT_EQ(Localization::CurrentLanguage(), GlobalConsts::GetEnglishLanguageName(languages.back()));
}

}  // namespace
