// The menu windows in named states, as screenshots: build/shots/menus/<language>/<WxH>/<screen>.png. The
// game's own scenes run on the virtual clock, headless by default or in a real window with --window.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScenes.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Scene.h"
#include "engine/WallClock.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "frame/FrameServices.h"
#include "frame/GlobalPrefs.h"
#include "frame/LaunchScreen.h"
#include "frame/Localization.h"
#include "frame/SceneLoader.h"
#include "frame/ui/PopUpWindow.h"
#include "menus/AchievementsWindow.h"
#include "menus/CreditsWindow.h"
#include "menus/HelpWindow.h"
#include "menus/InputPopUpWindow.h"
#include "menus/LanguageSelectionWindow.h"
#include "menus/MainMenu.h"
#include "menus/MainMenuNavigator.h"
#include "menus/MapsWindow.h"
#include "menus/MenuServices.h"
#include "menus/PlayerColorChoice.h"
#include "menus/PlayersListWindow.h"
#include "menus/SettingsWindow.h"
#include "platform/FileStore.h"
#include "platform/PreferenceStore.h"
#include "rules/GlobalConsts.h"
#include "services/AchievementsManager.h"

namespace fs = std::filesystem;

namespace {

// Drives the menus through a fixed walk and saves a screenshot at each stop. main reads the
// options, then for each language and size empties a scratch folder, points the preferences at it,
// sets the language and builds a Run. Run::All visits the main menu, maps and players windows and
// goes on to Options, which calls Achievements on its way and ends with the first-start window.
// The steps depend on each other, since each expects the window the previous one left open. Time
// passes only through Run::Wait. Help text goes to stdout when asked for and to stderr after a bad
// argument.
void Usage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: menushots [--window] [--lang NAME|all] [--size WxH]... [--out DIR]\n"
        "  Writes the menu screens (main_menu, exit_box, maps, maps_description, name_prompt,\n"
        "  players_five, color_popup, settings_music_off, help_title, help_page1..8, feedback,\n"
        "  credits, achievements, achievements_scrolled, achievements_new, language_settings,\n"
        "  language_first_start) as DIR/<language>/<WxH>/<screen>.png; the achievements screens with\n"
        "  nine of them unlocked.\n"
        "  --lang NAME  an interface language by its English name (default English; all: the twelve)\n"
        "  --size WxH   a window size, repeatable (default 1280x720, 1920x1080 and 1024x768)\n"
        "  --out DIR    the folder of the screenshots (default %s)\n"
        "  --window     run in a real window instead of headless\n"
        "  The preferences of the run live in a scratch folder of the system's temporary folder,\n"
        "  removed at the end.\n",
        MENUSHOTS_OUT_DIR);
}

struct Size {
    int width = 0, height = 0;
};

// The trailing %c catches leftovers, so exactly three conversions are wanted: "1280x720" gives 3,
// "1280x720p" gives 4 and "1280x" gives 2. Size is written only on success.
bool ParseSize(const std::string& text, Size& size) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x') return false;
    // The limits themselves are allowed: 320x240 and 7680x4320 both pass.
    if (w < 320 || h < 240 || w > 7680 || h > 4320) return false;
    size = {w, h};
    return true;
}

// One engine at one window size, writing into one folder. The data folder, the frame services and
// the language have to be set before it is built, as main does; the constructor registers the
// scenes but loads none, which is left to All.
class Run {
  public:
    Run(Size size, bool window, fs::path out, fs::path root) : out_(std::move(out)), root_(std::move(root)) {
        engine::Engine::Options options;
        options.width = size.width;
        options.height = size.height;
        options.headless = !window;
        options.title = "Menu screens";
        window_ = window;
        // Online play as the game's own server reports it while online play is not built.
        OverrideMenuOnlineMultiplayerState(OnlineMultiplayerState::Breakdown);
        engine_ = std::make_unique<engine::Engine>(options);
        app::RegisterGameScenes(*engine_);
    }

    // Advances the virtual clock in steps of a sixtieth of a second, so Wait(0.6) is about 36
    // steps however fast the machine is. With a real window each step also sleeps 8 ms, so that
    // the walk can be watched; that is still faster than real time, as a step stands for almost 17
    // ms.
    void Wait(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            engine_->clock().step(1.0f / 60);
            if (window_) SDL_Delay(8);
        }
    }
    // Steps until done() holds or the given virtual seconds have passed, 10 by default. The
    // condition is asked once more at the end, so one that comes true on the last step still
    // counts.
    bool WaitFor(const std::function<bool()>& done, double seconds = 10) {
        for (double t = 0; t < seconds && !done(); t += 1.0 / 60) Wait(1.0 / 60);
        return done();
    }
    // Creates the folder on demand and overwrites a picture of the same name. A failed save is
    // printed and returned, and it does not end the walk.
    bool Shot(const std::string& screen) {
        fs::create_directories(out_);
        const fs::path file = out_ / (screen + ".png");
        const bool ok = engine_->graphics().SaveScreenshot(file.string());
        // Named from the output folder, which the run states once.
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.lexically_relative(root_).string().c_str());
        return ok;
    }

    // Returns true only if each screen was reached and saved. A missing window or a menu that does
    // not come up ends the walk at once, as the later steps need those objects, whereas a failed
    // picture only turns the result false.
    bool All() {
        engine_->scenes().LoadScene(0);
        // Ready means three things together: the main menu scene is active, a loader is
        // registered, and its loading screen is gone. Testing the scene name alone would let the
        // first picture show the loading screen.
        const auto idle = [this] {
            auto* loader = SceneLoader::Registered();
            return engine_->activeScene() &&
                   engine_->activeScene()->name() == SceneLoader::mainMenuSceneName && loader &&
                   !loader->IsLoadingScreenShown();
        };
        if (!WaitFor(idle)) return false;
        Wait(0.6);
        auto* main = engine::FindObjectOfType<MainMenu>();
        auto* navigator = engine::FindObjectOfType<MainMenuNavigator>();
        auto* maps = engine::FindObjectOfType<MapsWindow>(true);
        auto* players = engine::FindObjectOfType<PlayersListWindow>(true);
        if (!main || !navigator || !maps || !players) return false;
        bool ok = Shot("main_menu");

        main->showExitConfirmationPopUp();
        Wait(0.6);
        // Shot stands before && ok on purpose: the other way round, short-circuiting would skip
        // the remaining pictures after the first failure. The same order is kept through the rest
        // of the walk.
        ok = Shot("exit_box") && ok;
        PopUpWindowWithMessage::Instance()->Close();
        // The waits after closing matter as much as those before a picture, since they give the
        // scene frames to react before the next window is asked for.
        Wait(0.6);

        navigator->SwitchFromMainMenuToWindow(static_cast<MainMenuWindowTemplate*>(maps));
        Wait(0.8);
        ok = Shot("maps") && ok;
        // Without a centred card there is no description to open; the picture is taken all the
        // same and shows the plain maps window.
        if (MapListElement* card = maps->CenteredCard()) card->OnInfoButtonClicked();
        Wait(0.7);
        ok = Shot("maps_description") && ok;
        if (MapListElement* card = maps->CenteredCard()) card->OnCloseInfoButtonClicked();
        Wait(0.6);

        maps->OnConfirmButtonClicked();
        Wait(1.0);
        ok = Shot("name_prompt") && ok;
        // The prompt has to be closed before players are added to the list for the next picture.
        if (InputPopUpWindow* prompt = InputPopUpWindow::Instance()) prompt->Close();
        Wait(0.6);
        while (players->players.size() < 5) players->OnAddPlayerButtonClicked();
        Wait(0.4);
        ok = Shot("players_five") && ok;

        if (ColorSelectionPopUp* colors = ColorSelectionPopUp::Instance())
            colors->Show({false, true, true, false, false}, {});
        Wait(0.6);
        ok = Shot("color_popup") && ok;
        if (ColorSelectionPopUp* colors = ColorSelectionPopUp::Instance()) colors->Close();
        Wait(0.6);
        // The walk leaves from the players list, the window it reached by confirming a map, and
        // not from the maps window. Options expects to start at the main menu.
        navigator->BakToMainMenuFromWindow(players);
        Wait(0.6);
        // Options is called first so that its screens are visited even when a picture before it
        // failed.
        return Options(navigator) && ok;
    }

    // The settings (music at 0), the help's title page, eight pages and feedback, the credits and the
    // language window from the settings; then, with no language stored, the window of the first start.
    bool Options(MainMenuNavigator* navigator) {
        auto* settings = engine::FindObjectOfType<SettingsWindow>(true);
        auto* help = engine::FindObjectOfType<HelpWindow>(true);
        auto* credits = engine::FindObjectOfType<CreditsWindow>(true);
        auto* languages = engine::FindObjectOfType<LanguageSelectionWindow>(true);
        if (!settings || !help || !credits || !languages) return false;
        navigator->SwitchFromMainMenuToWindow(static_cast<MainMenuWindowTemplate*>(settings));
        Wait(0.6);
        // The volume is remembered so that the slider can be put back after the picture. If the
        // window has no slider, the picture is still taken with the volume as it stands.
        const float music = GlobalPrefs::MusicVolume();
        if (settings->musicSlider) settings->musicSlider->SetValue(0);
        Wait(0.1);
        bool ok = Shot("settings_music_off");
        if (settings->musicSlider) settings->musicSlider->SetValue(music);
        settings->OnLanguageButtonClicked();
        Wait(0.6);
        ok = Shot("language_settings") && ok;
        navigator->BakToMainMenuFromWindow(languages);
        Wait(0.6);
        navigator->SwitchFromMainMenuToWindow(static_cast<MainMenuWindowTemplate*>(help));
        Wait(0.6);
        // Taken before a tab is clicked, since the clicks below replace the title page.
        ok = Shot("help_title") && ok;
        // Tabs count from 0 and file names from 1: tab 0 becomes help_page1, tab 7 help_page8, and
        // tab 8 is the feedback page.
        for (int page = 0; page <= 8; ++page) {
            help->OnTabClicked(page);
            Wait(0.6);
            ok = Shot(page < 8 ? "help_page" + std::to_string(page + 1) : std::string("feedback")) && ok;
        }
        navigator->BakToMainMenuFromWindow(help);
        Wait(0.6);
        navigator->SwitchFromMainMenuToWindow(static_cast<MainMenuWindowTemplate*>(credits));
        Wait(0.6);
        ok = Shot("credits") && ok;
        navigator->BakToMainMenuFromWindow(credits);
        Wait(0.6);
        // If the achievements window is missing this returns false without pictures, but the walk
        // still goes on to the first start.
        ok = Achievements(navigator) && ok;
        // The first start: no language stored, the window opens by itself with only its confirm button.
        const ::Language chosen = GlobalPrefs::Language();
        // The key has to be gone before the scene loads again, because the menu looks for a stored
        // language as it starts. This part comes last: nothing after it uses the navigator or the
        // window pointers, which were found before the reload.
        GlobalPrefs::Store().DeleteKey(GlobalPrefs::languagePrefsKey);
        engine_->scenes().LoadScene(0);
        const auto idle = [this] {
            auto* loader = SceneLoader::Registered();
            return engine_->activeScene() &&
                   engine_->activeScene()->name() == SceneLoader::mainMenuSceneName && loader &&
                   !loader->IsLoadingScreenShown();
        };
        ok = WaitFor(idle) && ok;
        Wait(0.8);
        ok = Shot("language_first_start") && ok;
        // Puts the language back that was stored before the key was deleted.
        GlobalPrefs::Language(chosen);
        return ok;
    }

    // Nine unlocked, four of them in the last fortnight: the All list at its top and further down, and the
    // New tab.
    bool Achievements(MainMenuNavigator* navigator) {
        auto* window = engine::FindObjectOfType<AchievementsWindow>(true);
        if (!window) return false;
        // Read once before the loop, because inside it the clock is replaced; asking again would
        // measure the later ages from an already shifted time.
        const auto now = engine::WallClock::Now();
        const int unlocked[] = {1, 5, 8, 14, 21, 22, 30, 41, 57};
        for (int i = 0; i < 9; ++i) {
            // In days, the first four ages are 1, 3, 5 and 7, and the other five are 56, 65, 74,
            // 83 and 92, well clear of the fortnight.
            const auto age = std::chrono::hours(24 * (i < 4 ? 2 * i + 1 : 20 + 9 * i));
            // The clock is fixed at the wanted moment just before each unlock, so that the unlock
            // is dated in the past. The lambda keeps its own copy of the time and does not depend
            // on the loop's variables.
            engine::WallClock::SetSource([at = now - age] { return at; });
            GlobalPrefs::UnlockAchievement(AchievementsManager::GetAchievementIDForNumber(unlocked[i]));
        }
        // The fixed source is removed before the window opens; otherwise the last age, 92 days
        // back, would still pass for the present.
        engine::WallClock::SetSource({});
        navigator->SwitchFromMainMenuToWindow(static_cast<MainMenuWindowTemplate*>(window));
        Wait(0.6);
        bool ok = Shot("achievements");
        // The list is moved directly instead of by a simulated drag. If the container is missing,
        // the picture is taken unscrolled.
        if (window->allAchievementsListContainerTransform)
            window->allAchievementsListContainerTransform->SetAnchoredPosition({0, 1500});
        Wait(0.2);
        ok = Shot("achievements_scrolled") && ok;
        window->OnNewTabButtonClicked();
        Wait(0.2);
        ok = Shot("achievements_new") && ok;
        // Leaves the window on the All tab, so the New tab is not the one still selected when it
        // closes.
        window->OnAllTabButtonClicked();
        navigator->BakToMainMenuFromWindow(window);
        Wait(0.6);
        return ok;
    }

  private:
    fs::path out_, root_;
    bool window_ = false;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace

int main(int argc, char** argv) {
    fs::path out = MENUSHOTS_OUT_DIR;
    std::vector<Size> sizes;
    std::vector<std::string> languages;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current option and moves i past it, so the loop does not
        // read it again as an option. A missing value, or one that begins with "--", ends the
        // program with exit code 2: "--out --window" is refused rather than creating a folder
        // named "--window".
        const auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
                std::fprintf(stderr, "menushots: %s needs %s\n", arg.c_str(), what);
                Usage(stderr);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--window") {
            window = true;
        } else if (arg == "--out") {
            out = value("a folder");
        } else if (arg == "--size") {
            Size size;
            const std::string text = value("a size");
            if (!ParseSize(text, size)) {
                std::fprintf(stderr, "menushots: not a window size: %s (WxH, 320x240 to 7680x4320)\n",
                             text.c_str());
                Usage(stderr);
                return 2;
            }
            sizes.push_back(size);
        } else if (arg == "--lang") {
            const std::string name = value("a language");
            if (name == "all") {
                for (int l = 1; l <= 12; ++l)
                    languages.push_back(GlobalConsts::GetEnglishLanguageName(static_cast<Language>(l)));
            } else {
                // The name must match exactly, capitals included. Accepted names pile up without a
                // check for repeats, so a language given twice is run twice into the same folders.
                bool known = false;
                for (int l = 1; l <= 12; ++l)
                    known = known || GlobalConsts::GetEnglishLanguageName(static_cast<Language>(l)) == name;
                if (!known) {
                    std::fprintf(stderr, "menushots: unknown language %s\n", name.c_str());
                    Usage(stderr);
                    return 2;
                }
                languages.push_back(name);
            }
        } else {
            std::fprintf(stderr, "menushots: unknown option %s\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
    }
    // The defaults apply only when the option was not given at all; a single --size replaces all
    // three sizes.
    if (sizes.empty()) sizes = {{1280, 720}, {1920, 1080}, {1024, 768}};
    if (languages.empty()) languages = {"English"};

    // The process id keeps two runs started at the same time out of each other's preferences.
    const fs::path scratch = fs::temp_directory_path() / ("menushots-" + std::to_string(::getpid()));
    int failures = 0;
    std::printf("menushots: writing into %s\n", out.string().c_str());
    for (const std::string& language : languages) {
        for (const Size& size : sizes) {
            // Each combination begins with an empty folder, so the unlocked achievements and
            // stored settings of the one before cannot show up in its pictures.
            fs::remove_all(scratch);
            fs::create_directories(scratch);
            // The folder must be set before the services are installed and the language is stored,
            // or those preferences would go to a different place.
            platform::FileStore::SetDataFolder(scratch.string());
            InstallFrameServices();
            LaunchScreen::ResetForTests();
            Language chosen = Language::English;
            // Turns the English name back into its enum value. The preference takes the value and
            // Localization the name, and both have to speak of the same language.
            for (int l = 1; l <= 12; ++l)
                if (GlobalConsts::GetEnglishLanguageName(static_cast<Language>(l)) == language)
                    chosen = static_cast<Language>(l);
            GlobalPrefs::Language(chosen);
            Localization::SetLanguage(language);
            const fs::path folder =
                out / language / (std::to_string(size.width) + "x" + std::to_string(size.height));
            // Lives for one pass of the loop, so its engine is destroyed before the next pass
            // empties the scratch folder, and before the final removal after the loops.
            Run run(size, window, folder, out);
            if (!run.All()) {
                std::fprintf(stderr, "menushots: %s at %dx%d did not reach every screen\n", language.c_str(),
                             size.width, size.height);
                ++failures;
            }
        }
    }
    platform::FileStore::SetDataFolder("");
    fs::remove_all(scratch);
    // 1 means that at least one combination missed a screen or could not save it; wrong arguments
    // have already ended the program with 2.
    return failures == 0 ? 0 : 1;
}
