// framebench: the game's scenes on the software renderer, a line per figure:
//   framebench launch runs=10 size=1280x720 median=.. max=.. s hwm=.. MB   (a window; needs a display)
//   framebench launch stages wall|cpu (median s): main=.. services=.. ... shown=..
//   framebench scene=menu map=4 size=1280x720 frames=N p50=.. p95=.. max=.. ms cpu-p50=.. cpu-p95=.. ms
//   (the scenes menu, menu-windows, achievements and match)
//              rss=.. MB hwm=.. MB
// The launch runs start this program again in a window (SDL's x11 driver, SDL_RENDER_DRIVER=software) and
// time each from the start of the process to the first frame of the main menu fully shown. Preferences
// go to a temporary folder that is removed at the end.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/GameSetup.h"
#include "app/NewGameSetup.h"
#include "engine/CommandLine.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"
#include "frame/FrameServices.h"
#include "frame/GlobalPrefs.h"
#include "frame/MessageBox.h"
#include "frame/SceneLoader.h"
#include "frame/ui/PopUpWindow.h"
#include "match/GameplayController.h"
#include "match/MatchBot.h"
#include "menus/AchievementsWindow.h"
#include "menus/InputPopUpWindow.h"
#include "menus/MainMenu.h"
#include "menus/MapsWindow.h"
#include "menus/SettingsWindow.h"
#include "menus/WindowWarmUp.h"
#include "services/AchievementsManager.h"

namespace {

constexpr const char* kUsage =
    "usage: framebench [options]\n"
    "  --scene NAME   launch, menu, menu-windows, achievements or match (repeatable; default all).\n"
    "                 launch: --runs starts of this program in a window (needs a display: run under\n"
    "                 xvfb-run -a -s \"-screen 0 1920x1080x24\"), each timed to the first frame of\n"
    "                 the main menu fully shown; menu: the menu with the quit question; menu-windows:\n"
    "                 the menu's windows and the quit question opened and closed; achievements:\n"
    "                 the achievements window (a third of them unlocked) opened, its whole list\n"
    "                 scrolled by the wheel and flung back, its tabs changed, closed; match: map\n"
    "                 --map with five computer seats, ambience and animations on, measured while\n"
    "                 their game is played\n"
    "  --frames N     frames measured per scene (default 2000)\n"
    "  --runs N       launches timed (default 10)\n"
    "  --idle N       menu-windows: frames at the main menu before the first window opens, measured\n"
    "                 apart (default 180: three seconds)\n"
    "  --size WxH     surface or window size (default 1280x720)\n"
    "  --map M        map of the match scene, 1..7 (default 4, the largest)\n"
    "  --seed N       the game's random seed, so that runs play the same game (default 1)\n"
    "  --launch-once  one launch in a window, its time printed (what each launch run starts)\n"
    "  --shots DIR    menu-windows: also saves the first round's frames 5 and 18 of each step (the\n"
    "                 middle of the leaving and of the coming fade) as DIR/<step>-<frame>.png\n"
    "Preferences are written only into a temporary folder, removed at the end.\n";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// A figure of /proc/self/status in megabytes: VmRSS now, VmHWM the peak so far.
double StatusMegabytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::strtod(line.c_str() + prefix.size(), nullptr) / 1024.0;
    }
    return 0;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

bool RunUntil(engine::Engine& e, const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
        if (done()) return true;
        e.clock().step(1.0f / 60);
    }
    return done();
}

bool Idle(engine::Engine& e, const char* scene) {
    SceneLoader* loader = SceneLoader::Registered();
    return e.activeScene() && e.activeScene()->name() == scene && loader &&
           loader->loaderCanvasGroup->alpha == 0;
}

// The processor time of this process in milliseconds: what a frame costs whatever else the machine runs.
double CpuMilliseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One frame stepped, its wall and processor milliseconds added to the lists.
void TimedStep(engine::Engine& e, std::vector<double>& times, std::vector<double>& cpu) {
    const auto start = Clock::now();
    const double cpuStart = CpuMilliseconds();
    e.clock().step(1.0f / 60);
    times.push_back(Seconds(start) * 1000);
    cpu.push_back(CpuMilliseconds() - cpuStart);
}

void Report(const engine::Engine& e, const std::string& scene, int map, const std::vector<double>& times,
            const std::vector<double>& cpu) {
    const int frames = static_cast<int>(times.size());
    std::printf(
        "framebench scene=%s map=%d size=%dx%d frames=%d p50=%.2f p95=%.2f max=%.2f ms cpu-p50=%.2f "
        "cpu-p95=%.2f ms rss=%.0f MB hwm=%.0f MB\n",
        scene.c_str(), map, e.options().width, e.options().height, frames, Percentile(times, 0.5),
        Percentile(times, 0.95), times.empty() ? 0 : *std::max_element(times.begin(), times.end()),
        Percentile(cpu, 0.5), Percentile(cpu, 0.95), StatusMegabytes("VmRSS"), StatusMegabytes("VmHWM"));
    std::fflush(stdout);
}

void Measure(engine::Engine& e, const std::string& scene, int map, int frames) {
    std::vector<double> times, cpu;
    for (int i = 0; i < frames; ++i) TimedStep(e, times, cpu);
    Report(e, scene, map, times, cpu);
}

// The menu's windows opened from the main menu and closed back to it, and the quit question shown and
// closed, each by the calls its buttons make, until frames have been measured. Every opening and closing
// is given kTransitionFrames: the navigator's hide and show halves and a few frames at rest after. Also
// prints, per frame of a transition, the largest processor time seen there: where the slow frames are;
// and the worst frame of each window's first opening, where a window is drawn for the first time.
void MeasureMenuWindows(engine::Engine& e, int map, int frames, int idle, const std::string& shots) {
    constexpr int kTransitionFrames = 30;
    auto* menu = e.FindObjectOfType<MainMenu>();
    auto* maps = e.FindObjectOfType<MapsWindow>(true);  // hidden until the new game button opens it
    if (menu == nullptr) {
        std::fprintf(stderr, "framebench: no main menu\n");
        return;
    }
    auto* settings = dynamic_cast<SettingsWindow*>(menu->settingsWindow.get());
    // A player looks at the main menu a moment before a click: those idle frames come first, measured
    // apart, while the windows are made ready behind them.
    {
        std::vector<double> idleTimes, idleCpu;
        auto* warmUp = e.FindObjectOfType<WindowWarmUp>();
        int ready = -1;
        for (int i = 0; i < idle; ++i) {
            TimedStep(e, idleTimes, idleCpu);
            if (ready < 0 && warmUp != nullptr && warmUp->done()) ready = i + 1;
        }
        std::printf(
            "framebench menu-windows idle frames=%d cpu-p50=%.2f cpu-max=%.2f ms windows ready after ", idle,
            Percentile(idleCpu, 0.5),
            idleCpu.empty() ? 0 : *std::max_element(idleCpu.begin(), idleCpu.end()));
        if (ready < 0)
            std::printf("more than %d frames", idle);
        else
            std::printf("%d frames", ready);
        std::printf(" rss=%.0f MB hwm=%.0f MB\n", StatusMegabytes("VmRSS"), StatusMegabytes("VmHWM"));
    }
    std::error_code ignored;
    if (!shots.empty()) std::filesystem::create_directories(shots, ignored);
    std::vector<double> times, cpu;
    std::vector<double> byFrame(kTransitionFrames, 0);
    // What a frame did beside its time: where a slow one went.
    struct Work {
        int frame = 0;
        double ms = 0;
        engine::ui::UISystem::Stats ui;
        std::uint64_t fontsOpened = 0, filesDecoded = 0;
    };
    // The first round's openings in the order they came, each with its worst frame.
    std::vector<std::pair<std::string, Work>> firstOpenings;
    double firstRoundMax = 0;
    int step = 0;
    bool firstRound = true;
    auto transition = [&](const char* opening, const std::function<void()>& act) {
        act();
        ++step;
        Work worst;
        for (int i = 0; i < kTransitionFrames; ++i) {
            const std::uint64_t fonts = e.ui().fonts().fontsOpened(), files = engine::Texture::FilesDecoded();
            TimedStep(e, times, cpu);
            byFrame[i] = std::max(byFrame[i], cpu.back());
            if (cpu.back() > worst.ms)
                worst = {i, cpu.back(), e.ui().lastFrame(), e.ui().fonts().fontsOpened() - fonts,
                         engine::Texture::FilesDecoded() - files};
            if (!shots.empty() && firstRound && (i == 5 || i == 18))
                e.graphics().SaveScreenshot(shots + "/" + std::to_string(step) + "-" + std::to_string(i) +
                                            ".png");
        }
        if (!firstRound) return;
        firstRoundMax = std::max(firstRoundMax, worst.ms);
        if (opening != nullptr) firstOpenings.emplace_back(opening, worst);
    };
    auto window = [&](const char* name, MainMenuWindowTemplate* w, const std::function<void()>& open) {
        if (w == nullptr) return;
        transition(name, open);
        transition(nullptr, [w] { w->OnBackButtonClicked(); });
    };
    while (static_cast<int>(times.size()) < frames) {
        const std::size_t before = times.size();
        if (settings != nullptr) {
            transition("settings", [menu] { menu->OnOptionsButtonClicked(); });
            // The language window opens from the settings and goes back to them.
            if (MainMenuWindowTemplate* language = settings->languageSelectionWindow.get()) {
                transition("language", [settings] { settings->OnLanguageButtonClicked(); });
                transition(nullptr, [language] { language->OnBackButtonClicked(); });
            }
            transition(nullptr, [settings] { settings->OnBackButtonClicked(); });
        }
        window("help", menu->helpWindow.get(), [menu] { menu->OnHelpButtonClicked(); });
        window("credits", menu->creditsWindow.get(), [menu] { menu->OnCreditsButtonClicked(); });
        if (maps != nullptr) {
            transition("maps", [menu] { menu->OnNewGameButtonClicked(); });
            if (MainMenuWindowTemplate* players = maps->playersWindow.get()) {
                // The players window asks for a name on its first frame while the player keeps the default
                // one: the two open together.
                transition("players+name-prompt", [maps] { maps->OnConfirmButtonClicked(); });
                // Answered by its Cancel, as a player would before going on.
                InputPopUpWindow* prompt = InputPopUpWindow::Instance();
                if (prompt != nullptr && prompt->IsVisbile())
                    transition(nullptr, [prompt] { prompt->OnCancelButtonClicked(); });
                transition(nullptr, [players] { players->OnBackButtonClicked(); });
            }
            transition(nullptr, [maps] { maps->OnBackButtonClicked(); });
        }
        transition("quit-question", [menu] { menu->showExitConfirmationPopUp(); });
        transition(nullptr, [] {
            if (PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance()) box->Close();
        });
        if (times.size() == before) break;
        firstRound = false;
    }
    Report(e, "menu-windows", map, times, cpu);
    std::printf("framebench menu-windows cpu-max by frame of a transition (ms):");
    for (int i = 0; i < kTransitionFrames; ++i) std::printf(" %d=%.1f", i, byFrame[i]);
    std::printf("\n");
    // Each window's first opening: its worst frame, against the 16.7 ms of a frame at 60 fps.
    std::printf("framebench menu-windows first-opening cpu-max (ms):");
    for (const auto& [name, worst] : firstOpenings) std::printf(" %s=%.1f", name.c_str(), worst.ms);
    std::printf(" first-round-max=%.1f\n", firstRoundMax);
    for (const auto& [name, w] : firstOpenings)
        std::printf(
            "framebench menu-windows first-opening %s: frame %d of its transition, %.1f ms: %d layouts, %d "
            "texts "
            "laid out, %d rasterised, %d images baked, %d layers drawn, %llu fonts opened, %llu pictures "
            "decoded\n",
            name.c_str(), w.frame, w.ms, w.ui.layoutsRebuilt, w.ui.textsLaidOut, w.ui.textsRasterised,
            w.ui.imagesBaked, w.ui.layersRedrawn, static_cast<unsigned long long>(w.fontsOpened),
            static_cast<unsigned long long>(w.filesDecoded));
    std::fflush(stdout);
}

// The achievements window from the main menu and back, each round: its fade in, the whole list scrolled
// down by the wheel's steps, flung back up to coast, the tab changes, and its fade out; until frames have
// been measured. Prints the processor time's p95 and maximum per part of a round.
void MeasureAchievements(engine::Engine& e, int map, int frames) {
    constexpr int kFadeFrames = 30, kScrollFrames = 120, kFlingFrames = 90, kTabFrames = 10;
    auto* menu = e.FindObjectOfType<MainMenu>();
    auto* window = e.FindObjectOfType<AchievementsWindow>(true);
    if (menu == nullptr || window == nullptr) {
        std::fprintf(stderr, "framebench: no achievements window\n");
        return;
    }
    for (int n = 1; n <= AchievementsManager::AchievementsCount; n += 3)
        GlobalPrefs::UnlockAchievement(AchievementsManager::GetAchievementIDForNumber(n));
    std::vector<double> times, cpu;
    std::vector<double> fade, scroll, fling, tabs;
    const auto run = [&](int count, std::vector<double>& part, const std::function<void()>& each) {
        for (int i = 0; i < count; ++i) {
            if (each) each();
            TimedStep(e, times, cpu);
            part.push_back(cpu.back());
        }
    };
    while (static_cast<int>(times.size()) < frames) {
        menu->OnAchievementsButtonClicked();
        run(kFadeFrames, fade, {});
        engine::ui::ScrollRect* list = nullptr;
        if (window->allAchievementsListContainerTransform)
            list = window->allAchievementsListContainerTransform->gameObject()
                       ->parent()
                       ->GetComponent<engine::ui::ScrollRect>();
        if (list != nullptr) {
            // A wheel notch every other frame, as a turned wheel sends them, to the list's end.
            int frame = 0;
            run(kScrollFrames, scroll, [&] {
                if (frame++ % 2 == 0) list->ScrollBy({0, 3 * list->scrollSensitivity});
            });
            list->SetVelocity({0, -6000});
            run(kFlingFrames, fling, {});
        }
        for (auto tab :
             {AchievementsWindow::AchievementType::Unlocked, AchievementsWindow::AchievementType::New,
              AchievementsWindow::AchievementType::All}) {
            window->switchTab(tab);
            run(kTabFrames, tabs, {});
        }
        window->OnBackButtonClicked();
        run(kFadeFrames, fade, {});
    }
    Report(e, "achievements", map, times, cpu);
    std::printf("framebench achievements cpu-p95/max (ms):");
    const std::pair<const char*, const std::vector<double>*> parts[] = {
        {"fade", &fade}, {"scroll", &scroll}, {"fling", &fling}, {"tabs", &tabs}};
    for (const auto& [name, part] : parts)
        std::printf(" %s=%.1f/%.1f", name, Percentile(*part, 0.95),
                    part->empty() ? 0.0 : *std::max_element(part->begin(), part->end()));
    std::printf("\n");
    std::fflush(stdout);
}

// The stages of a launch, in the order they are reached; each launch prints the seconds from its start
// (wall and processor time) at which it reached each.
constexpr const char* kStages[] = {"main",    "services",     "window",     "start",    "first-frame",
                                   "fade-in", "loader-shown", "menu-built", "fade-out", "shown"};
constexpr int kStageCount = static_cast<int>(sizeof kStages / sizeof kStages[0]);

// The launch's start: the moment the parent forked, passed down so that the child counts from it.
Clock::time_point LaunchEpoch() {
    const char* ns = std::getenv("FRAMEBENCH_LAUNCH_EPOCH");
    if (ns == nullptr) return Clock::now();
    return Clock::time_point(Clock::duration(std::strtoll(ns, nullptr, 10)));
}

// One launch in a window on the real clock, as the game runs it; prints a "stage" line as it reaches each
// stage and "shown" once the main menu's first frame without the loading screen is drawn.
int LaunchOnce(engine::Engine::Options options) {
    const auto epoch = LaunchEpoch();
    int reached = 0;
    const auto stage = [&](int index) {
        for (; reached <= index; ++reached)
            std::printf("stage %s %.4f %.4f\n", kStages[reached], Seconds(epoch), CpuMilliseconds() / 1000);
        std::fflush(stdout);
    };
    stage(0);
    options.headless = false;
    options.clock = engine::Clock::Mode::Real;
    options.title = "Area Control";
    options.createAudioDevice = true;
    app::PrepareGame();
    stage(1);
    engine::Engine e(options);
    if (!e.graphics().ok()) return 1;
    stage(2);
    app::StartGame(e);
    stage(3);
    auto last = Clock::now();
    bool fadedIn = false;
    while (!e.quitting() && Seconds(epoch) < 30) {
        const auto now = Clock::now();
        const float dt =
            static_cast<float>(std::min(std::chrono::duration<double>(now - last).count(), 1.0 / 3));
        last = now;
        e.clock().step(dt);
        stage(4);
        const SceneLoader* loader = SceneLoader::Registered();
        const float alpha =
            loader != nullptr && loader->loaderCanvasGroup ? loader->loaderCanvasGroup->alpha : 0;
        const bool inMenu = e.activeScene() && e.activeScene()->name() == SceneLoader::mainMenuSceneName;
        if (!inMenu && alpha > 0) stage(5);
        if (!inMenu && alpha >= 1) fadedIn = true, stage(6);
        if (inMenu) stage(7);
        if (inMenu && fadedIn && alpha < 1) stage(8);
        if (Idle(e, SceneLoader::mainMenuSceneName)) {
            stage(9);
            std::printf("shown hwm=%.0f\n", StatusMegabytes("VmHWM"));
            std::fflush(stdout);
            return 0;
        }
    }
    return 1;
}

// One timed launch: the seconds to each stage, wall and processor, and the launch's peak resident megabytes.
struct LaunchTimes {
    double wall[kStageCount] = {};
    double cpu[kStageCount] = {};
    double hwm = 0;
    bool shown = false;
};

// Starts this program with --launch-once and reads its lines up to "shown".
LaunchTimes TimeOneLaunch(const engine::Engine::Options& options) {
    LaunchTimes times;
    int out[2];
    if (::pipe(out) != 0) return times;
    const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
    const auto start = Clock::now();
    const std::string epoch = std::to_string(start.time_since_epoch().count());
    const pid_t child = ::fork();
    if (child < 0) return times;
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 2);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ::setenv("FRAMEBENCH_LAUNCH_EPOCH", epoch.c_str(), 1);
        ::execl("/proc/self/exe", "framebench", "--launch-once", "--size", size.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* lines = ::fdopen(out[0], "r");
    char line[256];
    while (lines != nullptr && std::fgets(line, sizeof line, lines) != nullptr) {
        const std::string text(line);
        if (text.rfind("shown", 0) == 0) {
            times.wall[kStageCount - 1] = Seconds(start);
            times.hwm = std::strtod(text.c_str() + text.find('=') + 1, nullptr);
            times.shown = true;
            break;
        }
        char name[32] = {};
        double wall = 0, cpu = 0;
        if (std::sscanf(line, "stage %31s %lf %lf", name, &wall, &cpu) != 3) continue;
        for (int i = 0; i < kStageCount; ++i)
            if (std::string(name) == kStages[i]) times.wall[i] = wall, times.cpu[i] = cpu;
    }
    if (lines != nullptr) std::fclose(lines);
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    return times;
}

int Launches(const engine::Engine::Options& options, int runs) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::printf("framebench launch: no display; run under xvfb-run -a -s \"-screen 0 1920x1080x24\"\n");
        return 0;
    }
    std::vector<double> totals, hwms;
    std::vector<std::vector<double>> wall(kStageCount), cpu(kStageCount);
    for (int i = 0; i < runs; ++i) {
        const LaunchTimes t = TimeOneLaunch(options);
        if (!t.shown) {
            std::fprintf(stderr, "framebench: launch %d did not show the main menu\n", i + 1);
            return 1;
        }
        totals.push_back(t.wall[kStageCount - 1]);
        hwms.push_back(t.hwm);
        for (int s = 0; s < kStageCount; ++s) {
            wall[s].push_back(t.wall[s]);
            cpu[s].push_back(t.cpu[s]);
        }
    }
    std::printf("framebench launch runs=%d size=%dx%d median=%.2f max=%.2f s hwm=%.0f MB\n", runs,
                options.width, options.height, Percentile(totals, 0.5),
                *std::max_element(totals.begin(), totals.end()), *std::max_element(hwms.begin(), hwms.end()));
    // Where the time goes: the median time at which each stage is reached, from the start of the process.
    for (const auto* figures : {&wall, &cpu}) {
        std::printf("framebench launch stages %s (median s):", figures == &wall ? "wall" : "cpu");
        for (int s = 0; s < kStageCount; ++s)
            std::printf(" %s=%.3f", kStages[s], Percentile((*figures)[s], 0.5));
        std::printf("\n");
    }
    std::fflush(stdout);
    return 0;
}

int Scenes(const engine::Engine::Options& options, const std::set<std::string>& scenes, int map, int frames,
           int idle, const std::string& shots) {
    InstallFrameServices();
    GlobalPrefs::Language(Language::English);
    GlobalPrefs::TroopsAnimationOn(true);
    GlobalPrefs::CloudsAndWavesOn(true);
    engine::Engine e(options);
    if (!e.graphics().ok()) return 1;
    app::StartGame(e);
    if (!RunUntil(
            e, [&e] { return Idle(e, SceneLoader::mainMenuSceneName); }, 30)) {
        std::fprintf(stderr, "framebench: the menu did not come up\n");
        return 1;
    }
    if (scenes.count("menu")) {
        MessageBox::Current().Show("Do you want to quit the game?", {"Yes", "No"}, {});
        e.clock().step(1.0f / 60);
        Measure(e, "menu", map, frames);
        MessageBox::Current().Close();
        RunUntil(
            e, [] { return false; }, 1);
    }
    if (scenes.count("menu-windows")) MeasureMenuWindows(e, map, frames, idle, shots);
    if (scenes.count("achievements")) MeasureAchievements(e, map, frames);
    if (scenes.count("match")) {
        std::string error;
        // Five computer seats: the frames measured are those of their game played on the board.
        auto data = app::ParseMatchOption(
            "map=" + std::to_string(map) + " seats=hard,medium,easy,hard,medium tokens", &error);
        SceneLoader::Instance()->LoadNewGame(*data);
        if (!RunUntil(
                e, [&e] { return Idle(e, SceneLoader::gameplaySceneName); }, 30)) {
            std::fprintf(stderr, "framebench: the match did not come up\n");
            return 1;
        }
        // The bot confirms the bid results, which wait for a click.
        auto* controller = e.FindObjectOfType<GameplayController>();
        if (controller != nullptr) {
            auto* bot = engine::GameObject::Create("Match Bot")->AddComponent<MatchBot>();
            bot->controller = engine::Ref<GameplayController>(controller);
        }
        if (!RunUntil(
                e, [controller] { return controller != nullptr && controller->IsPlayingBack(); }, 60)) {
            std::fprintf(stderr, "framebench: no computer turn was played back\n");
            return 1;
        }
        Measure(e, "match", map, frames);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Engine::Options options;
    int frames = 2000, map = 4, runs = 10, idle = 180;
    std::uint32_t seed = 1;
    bool launchOnce = false;
    std::string shots;
    std::set<std::string> scenes;
    engine::cli::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        if (args.Arg() == "--scene") {
            const std::string v = args.Value();
            if (v != "launch" && v != "menu" && v != "menu-windows" && v != "achievements" && v != "match")
                args.Bad(v);
            scenes.insert(v);
        } else if (args.Arg() == "--frames") {
            frames = static_cast<int>(args.IntValue(1, 100000));
        } else if (args.Arg() == "--idle") {
            idle = static_cast<int>(args.IntValue(0, 100000));
        } else if (args.Arg() == "--runs") {
            runs = static_cast<int>(args.IntValue(1, 1000));
        } else if (args.Arg() == "--size") {
            std::tie(options.width, options.height) = args.SizeValue();
        } else if (args.Arg() == "--map") {
            map = static_cast<int>(args.IntValue(1, 7));
        } else if (args.Arg() == "--seed") {
            seed = static_cast<std::uint32_t>(args.IntValue(0, 0xFFFFFFFFL));
        } else if (args.Arg() == "--shots") {
            shots = args.Value();
        } else if (args.Arg() == "--launch-once") {
            launchOnce = true;
        } else if (args.IsHelp()) {
            args.Help();
        } else {
            args.Unknown();
        }
    }
    if (scenes.empty()) scenes = {"launch", "menu", "menu-windows", "achievements", "match"};
    engine::Log::SetPrintLevel(engine::LogLevel::Warning);
    if (launchOnce) return LaunchOnce(options);

    // The game's data folder, fresh and private to this run (the launch runs inherit it).
    char folder[] = "/tmp/framebench.XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        std::fprintf(stderr, "framebench: no temporary folder\n");
        return 1;
    }
    ::setenv("GAME_DATA_DIR", folder, 1);
    int code = 0;
    if (scenes.count("launch")) {
        // The first start chooses the language, as the user does once.
        {
            InstallFrameServices();
            GlobalPrefs::Language(Language::English);
        }
        code = Launches(options, runs);
    }
    engine::Random::Seed(seed);
    if (code == 0 && (scenes.count("menu") || scenes.count("menu-windows") || scenes.count("achievements") ||
                      scenes.count("match")))
        code = Scenes(options, scenes, map, frames, idle, shots);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return code;
}
