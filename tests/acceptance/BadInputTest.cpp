#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "PlayWalk.h"
#include "engine/KeyCode.h"
#include "engine/Screen.h"
#include "frame/ui/PopUpWindow.h"
#include "platform/FileStore.h"
#include "rules/ComplexGameInfo.h"

namespace {

using BadInputTest = PlayWalk;

// Whether a player could act now: a scene standing (no loading screen), something to click on it.
bool Interactive(const PlayTest& t) {
    auto* loader = SceneLoader::Registered();
    if (loader == nullptr || loader->IsLoadingScreenShown()) return false;
    if (t.Scene() != "MainMenu" && t.Scene() != "GamePlay") return false;
    for (engine::ui::Selectable* s : engine::ui::Selectable::All())
        if (s->IsSelectable() && t.OnScreen(s->ScreenCentre())) return true;
    return false;
}

// Ten simulated minutes of seeded random clicks (on shown controls and anywhere), drags, wheel turns, keys
// and controller buttons over whatever screen comes up; a quit starts the game again. Nothing may crash, and
// within 30 simulated seconds of the last input the game stands at a screen a player can use.
TEST_F(BadInputTest, TenMinutesOfRandomInput) {
    std::mt19937 random(20261228);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const engine::KeyCode keys[] = {engine::KeyCode::Return,    engine::KeyCode::Escape,
                                    engine::KeyCode::Tab,       engine::KeyCode::Space,
                                    engine::KeyCode::UpArrow,   engine::KeyCode::DownArrow,
                                    engine::KeyCode::LeftArrow, engine::KeyCode::RightArrow,
                                    engine::KeyCode::Backspace, engine::KeyCode::A};
    const engine::ControllerButton pads[] = {
        engine::ControllerButton::A,        engine::ControllerButton::B,
        engine::ControllerButton::DpadUp,   engine::ControllerButton::DpadDown,
        engine::ControllerButton::DpadLeft, engine::ControllerButton::DpadRight,
        engine::ControllerButton::Start};
    Boot();
    int boots = 1;
    const int frames = 10 * 60 * 60;
    for (int frame = 0; frame < frames;) {
        if (engine->quitting()) {
            Shutdown();
            Boot(1280, 720, static_cast<unsigned>(random()));
            ++boots;
        }
        const int kind = pick(20);
        if (kind < 6) {
            // A shown control, as a curious player clicks them.
            std::vector<engine::ui::Selectable*> shown;
            for (engine::ui::Selectable* s : engine::ui::Selectable::All())
                if (s->IsSelectable() && OnScreen(s->ScreenCentre())) shown.push_back(s);
            if (!shown.empty()) Click(shown[static_cast<std::size_t>(pick(static_cast<int>(shown.size())))]);
        } else if (kind < 9) {
            ClickAt({static_cast<float>(pick(width)), static_cast<float>(pick(height))});
        } else if (kind < 10) {
            const engine::Vector2 from{static_cast<float>(pick(width)), static_cast<float>(pick(height))},
                to{static_cast<float>(pick(width)), static_cast<float>(pick(height))};
            engine->input().QueueMouseMove(from);
            engine->input().QueueMouseButton(0, true, from);
            Frames(1);
            for (int i = 1; i <= 4; ++i) {
                engine->input().QueueMouseMove(
                    {from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
                Frames(1);
            }
            engine->input().QueueMouseButton(0, false, to);
        } else if (kind < 11) {
            engine->input().QueueWheel({0, pick(2) ? 1.0f : -1.0f});
        } else if (kind < 15) {
            Key(keys[pick(static_cast<int>(std::size(keys)))]);
        } else if (kind < 18) {
            Pad(pads[pick(static_cast<int>(std::size(pads)))]);
        } else {
            engine->input().QueueText(pick(2) ? "x" : "\xc3\xa9");
        }
        const int wait = 2 + pick(40);
        Frames(wait);
        frame += wait + 3;
        if (GameplayController* c = engine->FindObjectOfType<GameplayController>();
            c && c->aiHelper && c->aiHelper->IsComputing())
            usleep(300);
    }
    if (engine->quitting()) {
        Shutdown();
        Boot();
    }
    EXPECT_TRUE(RunUntil([this] { return Interactive(*this); }, 30)) << "scene " << Scene();
    RecordProperty("boots", boots);
}

// Into a match of two seats on the first map: its autosave is written at the start of the turn.
class SavedMatchTest : public PlayWalk {
  public:
    std::string Autosave() const { return GameDataManager::GetPathForAutoSaveFile(false, false, false); }
    void StartAMatch() {
        Boot();
        ASSERT_NO_FATAL_FAILURE(ChooseEnglish());
        ASSERT_NO_FATAL_FAILURE(NewGame(1, false, false, false, 2));
        MousePlayer player(*this);
        ASSERT_TRUE(RunUntil([&] { return player.Controller() && player.Controller()->Started(); }, 20));
        ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(Autosave()); }, 60));
    }
    bool ContinueShown() {
        Boot();
        if (!RunUntil([this] { return AtMenu(); }, 20)) return false;
        Seconds(0.7);
        MainMenu* main = Window<MainMenu>();
        return Shown(main->continueGameButton.get()) && main->continueGameButton->IsSelectable();
    }
};

TEST_F(SavedMatchTest, ACorruptAutosaveHidesContinue) {
    ASSERT_NO_FATAL_FAILURE(StartAMatch());
    Shutdown();
    ASSERT_TRUE(ContinueShown()) << "the good autosave is offered";
    Shutdown();
    // The same length, its middle overwritten.
    std::fstream file(Autosave(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(0, std::ios::end);
    const auto size = static_cast<long>(file.tellg());
    ASSERT_GT(size, 64);
    file.seekp(size / 3);
    const std::string junk(static_cast<std::size_t>(size / 3), '\x7f');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    file.close();
    EXPECT_FALSE(ContinueShown());
}

// The process killed at any moment of an autosave leaves the previous one whole.
TEST_F(SavedMatchTest, AKillDuringAnAutosaveKeepsThePreviousOne) {
    ASSERT_NO_FATAL_FAILURE(StartAMatch());
    Shutdown();
    const std::string path = Autosave();
    const auto before = GameDataManager::LoadGameFromFile(path);
    ASSERT_TRUE(before.has_value());
    for (int delay = 0; delay < 12; ++delay) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) GameDataManager::SaveGameToFile(&*before, path);
        }
        ::usleep(static_cast<useconds_t>(200 + delay * 731));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(GameDataManager::LoadGameFromFile(path).has_value()) << "after " << delay;
    }
    EXPECT_TRUE(GameDataManager::IsAnyGameToContinue());
    EXPECT_TRUE(ContinueShown());
}

// A resize, and a window made 0 by 0 (minimised), in the middle of a human turn: the game goes on where it
// stood, and the controls are laid out inside the new size.
TEST_F(SavedMatchTest, ResizeAndMinimiseMidMatchChangeOnlyTheLayout) {
    ASSERT_NO_FATAL_FAILURE(StartAMatch());
    MousePlayer player(*this);
    ASSERT_TRUE(Play(
        player, [&] { return player.HumanToAct() && player.Game()->selectedActionCard; }, 600))
        << player.Describe();
    GameState* game = player.Game();
    const int round = game->RoundNumber(), current = game->CurrentPlayer()->ID();
    const std::size_t moves = game->doneMoves.size();
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{0, 0}, std::pair{1920, 1080}, std::pair{1280, 720}}) {
        engine->graphics().Resize(w, h);
        Seconds(1);
        if (w > 0) {
            width = w;
            height = h;
        }
        EXPECT_EQ(engine->screen().width(), width);
        EXPECT_EQ(game->RoundNumber(), round);
        EXPECT_EQ(game->CurrentPlayer()->ID(), current);
        EXPECT_EQ(game->doneMoves.size(), moves);
        EXPECT_NE(game->selectedActionCard, nullptr);
        ASSERT_NE(player.Controller()->endTurnButton.get(), nullptr);
        EXPECT_TRUE(OnScreen(player.Controller()->endTurnButton->ScreenCentre())) << w << "x" << h;
    }
    // And it plays on.
    EXPECT_TRUE(Play(
        player, [&] { return player.turnsEnded > 0; }, 600));
}

}  // namespace
