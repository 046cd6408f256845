// framebench: launch to the first menu frame, then frame times of each scene of the game program on the
// software renderer, a line per scene:
//   framebench scene=menu map=4 size=1280x720 frames=N p50=.. p95=.. max=.. ms rss=.. MB
// Preferences stay in memory; nothing is written.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameScenes.h"
#include "app/NewGameSetup.h"
#include "engine/CommandLine.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "frame/GlobalPrefs.h"
#include "frame/MessageBox.h"
#include "frame/SceneLoader.h"
#include "match/GameplayController.h"
#include "match/MatchBot.h"

namespace {

constexpr const char* kUsage =
    "usage: framebench [options]\n"
    "  --scene NAME   menu or match (repeatable; default all); the match has five computer\n"
    "                 seats on the map, measured while their turns are played back\n"
    "  --frames N     frames measured per scene (default 300)\n"
    "  --size WxH     surface size (default 1280x720)\n"
    "  --map M        map of the match scene, 1..7 (default 4, the largest)\n";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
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

void Measure(engine::Engine& e, const std::string& scene, int map, int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        e.clock().step(1.0f / 60);
        times.push_back(Seconds(start) * 1000);
    }
    std::printf("framebench scene=%s map=%d size=%dx%d frames=%d p50=%.2f p95=%.2f max=%.2f ms rss=%.0f MB\n",
                scene.c_str(), map, e.options().width, e.options().height, frames, Percentile(times, 0.5),
                Percentile(times, 0.95), times.empty() ? 0 : *std::max_element(times.begin(), times.end()),
                ResidentMegabytes());
}

}  // namespace

int main(int argc, char** argv) {
    engine::Engine::Options options;
    int frames = 300, map = 4;
    std::set<std::string> scenes;
    engine::cli::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        if (args.Arg() == "--scene") {
            const std::string v = args.Value();
            if (v != "menu" && v != "match") args.Bad(v);
            scenes.insert(v);
        } else if (args.Arg() == "--frames") {
            const std::string v = args.Value();
            const auto n = engine::cli::ParseInt(v);
            if (!n || *n < 1 || *n > 100000) args.Bad(v);
            frames = static_cast<int>(*n);
        } else if (args.Arg() == "--size") {
            const std::string v = args.Value();
            const auto x = v.find('x');
            const auto w = x == std::string::npos ? std::nullopt : engine::cli::ParseInt(v.substr(0, x));
            const auto h = x == std::string::npos ? std::nullopt : engine::cli::ParseInt(v.substr(x + 1));
            if (!w || !h || *w < 320 || *h < 240 || *w > 7680 || *h > 4320) args.Bad(v);
            options.width = static_cast<int>(*w);
            options.height = static_cast<int>(*h);
        } else if (args.Arg() == "--map") {
            const std::string v = args.Value();
            const auto n = engine::cli::ParseInt(v);
            if (!n || *n < 1 || *n > 7) args.Bad(v);
            map = static_cast<int>(*n);
        } else if (args.IsHelp()) {
            args.Help();
        } else {
            args.Unknown();
        }
    }
    if (scenes.empty()) scenes = {"menu", "match"};
    engine::Log::SetPrintLevel(engine::LogLevel::Warning);
    GlobalPrefs::Language(Language::English);

    const auto launchStart = Clock::now();
    engine::Engine e(options);
    if (!e.graphics().ok()) return 1;
    app::RegisterGameScenes(e);
    e.scenes().LoadScene(0);
    if (!RunUntil(
            e, [&e] { return e.activeScene() && e.activeScene()->name() == std::string("MainMenu"); }, 30)) {
        std::fprintf(stderr, "framebench: the menu did not come up\n");
        return 1;
    }
    std::printf("framebench launch=%.2f s\n", Seconds(launchStart));
    RunUntil(
        e, [&e] { return Idle(e, SceneLoader::mainMenuSceneName); }, 10);

    if (scenes.count("menu")) {
        MessageBox::Current().Show("Do you want to quit the game?", {"Yes", "No"}, {});
        e.clock().step(1.0f / 60);
        Measure(e, "menu", map, frames);
        MessageBox::Current().Close();
    }
    if (scenes.count("match")) {
        std::string error;
        // Five computer seats: the frames measured are those of their turns played back on the board.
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
