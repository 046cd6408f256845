// The game program: the launch scene, the menu and the match.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>

#include "app/DevMatch.h"
#include "app/GameSetup.h"
#include "app/NewGameSetup.h"
#include "engine/CommandLine.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "frame/GlobalPrefs.h"
#include "frame/Localization.h"
#include "frame/SceneLoader.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"

namespace {

// Given to the argument reader and also printed by main for a wrong combination, so an option
// added to the loop needs its entry here.
constexpr const char* kUsage =
    "usage: game [options]\n"
    "  --headless            render without a window, on the virtual clock\n"
    "  --frames N            stop after N frames\n"
    "  --screenshot FILE     save the last frame as a PNG\n"
    "  --size WxH            window or surface size in pixels (default 1280x720)\n"
    "  --fullscreen          open the window full screen\n"
    "  --match \"map=M seats=S,S,... [tokens] [mountains] [set]\"\n"
    "                        start a match at once: map 1..7, two to five seats of\n"
    "                        human, easy, medium or hard; good tokens, the mountains\n"
    "                        rules, a set of three games\n"
    "  --seed N              seed the game's random generator\n"
    "  --bot                 a computer player plays the human seats of the match, which\n"
    "                        runs to the results of the set (exit 0) or --frames (exit 1)\n"
    "  --shots DIR           with --match: save a PNG of each phase into DIR\n"
    "  --lang NAME           the interface language by its English name (German, Japanese, ...),\n"
    "                        kept as the chosen one in the data folder\n"
    "The data folder (preferences, saved games) is $GAME_DATA_DIR, else the user's data folder.\n";

// Asks for the match once the menu has come up, so the launch runs as it always does.
class MatchOnStart : public engine::Component {
  public:
    // A copy of the parsed match, so translating the names leaves the one in main as it was.
    NewGameData data;

  protected:
    // Checks each frame until the main menu is the active scene and the loading screen has gone,
    // then starts the match. Asking earlier would cut into a load that is still running.
    void Update() override {
        engine::Scene* scene = engine::Engine::Current()->activeScene();
        SceneLoader* loader = SceneLoader::Registered();
        if (scene == nullptr || scene->name() != SceneLoader::mainMenuSceneName || loader == nullptr ||
            loader->IsLoadingScreenShown())
            return;
        // In the language the launch has chosen.
        app::LocalizeSeatNames(data);
        loader->LoadNewGame(data);
        // The object lives across scenes, so without this the match would start again on each
        // return to the menu.
        engine::Destroy(gameObject());
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::Engine::Options options;
    options.headless = false;
    options.clock = engine::Clock::Mode::Real;
    options.title = "Area Control";
    // -1 means that no limit was given; 0 is a real limit and runs no frame.
    long frames = -1;
    std::string screenshot;
    bool fullscreen = false;
    std::optional<NewGameData> match;
    std::optional<std::uint32_t> seed;
    std::optional<Language> language;
    app::DevMatchOptions dev;
    engine::cli::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        if (args.Arg() == "--headless") {
            options.headless = true;
        } else if (args.Arg() == "--frames") {
            const std::string v = args.Value();
            const auto n = engine::cli::ParseInt(v);
            // The next line reads the number without another test, so this relies on Bad ending
            // the program. The seed and language options below rely on it in the same way.
            if (!n || *n < 0) args.Bad(v);
            frames = *n;
        } else if (args.Arg() == "--screenshot") {
            screenshot = args.Value();
        } else if (args.Arg() == "--size") {
            std::tie(options.width, options.height) = args.SizeValue();
        } else if (args.Arg() == "--fullscreen") {
            fullscreen = true;
        } else if (args.Arg() == "--match") {
            const std::string v = args.Value();
            std::string error;
            match = app::ParseMatchOption(v, &error);
            if (!match) {
                std::fprintf(stderr, "game: --match: %s\n", error.c_str());
                args.Bad(v);
            }
        } else if (args.Arg() == "--seed") {
            const std::string v = args.Value();
            const auto n = engine::cli::ParseInt(v);
            // The upper bound is the largest 32-bit unsigned number, so the cast below keeps every
            // accepted seed unchanged.
            if (!n || *n < 0 || *n > 4294967295L) args.Bad(v);
            seed = static_cast<std::uint32_t>(*n);
        } else if (args.Arg() == "--lang") {
            const std::string v = args.Value();
            // Kept in a local because the search needs both ends of the same list, and the
            // iterator is read after it. The name must match exactly: German is found, german is
            // not.
            const auto known = Localization::KnownLanguages();
            const auto it = std::find_if(known.begin(), known.end(), [&](Language l) {
                return GlobalConsts::GetEnglishLanguageName(l) == v;
            });
            if (it == known.end()) args.Bad(v);
            language = *it;
        } else if (args.Arg() == "--bot") {
            dev.bot = true;
        } else if (args.Arg() == "--shots") {
            dev.shotsFolder = args.Value();
        } else if (args.IsHelp()) {
            args.Help();
        } else {
            args.Unknown();
        }
    }
    // Checked after the loop, so that the options may be given in any order.
    if ((dev.bot || !dev.shotsFolder.empty()) && !match) {
        std::fprintf(stderr, "game: --bot and --shots need --match\n%s", kUsage);
        return 2;
    }
    // The bot's run uses virtual time even in a window, so its pace does not hang on how long a
    // frame takes. Shots without the bot leave a windowed run on the real clock.
    if (options.headless || dev.bot) options.clock = engine::Clock::Mode::Virtual;
    options.createAudioDevice = !options.headless;

    app::PrepareGame();
    // Comes after PrepareGame, which sets up the preferences and texts, and before any scene is
    // built, so the first screen is already in this language. The first call stores the choice,
    // the second switches the texts.
    if (language) {
        GlobalPrefs::Language(*language);
        Localization::SetLanguage(GlobalConsts::GetEnglishLanguageName(*language));
    }
    engine::Engine engine(options);
    if (!engine.graphics().ok()) return 1;
    // A headless engine has no window, and the option then has no effect.
    if (fullscreen && engine.graphics().window() != nullptr)
        SDL_SetWindowFullscreen(engine.graphics().window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Seeded before the first scene is loaded, so random numbers drawn while it is built follow
    // the seed too.
    if (seed) engine::Random::Seed(*seed);
    app::StartGame(engine);
    if (match) {
        engine::GameObject* starter = engine::GameObject::Create("Match On Start");
        // Made while the launch scene is current, it has to last until the menu appears.
        engine::DontDestroyOnLoad(starter);
        starter->AddComponent<MatchOnStart>()->data = *match;
    }

    int code = 0;
    if (dev.bot || !dev.shotsFolder.empty()) {
        // Without --bot this installs nothing, and the loop below only watches and takes shots.
        app::InstallDevMatch(dev);
        // With no --frames, the default limit of DevMatchOptions stays in force.
        if (frames >= 0) dev.maxFrames = frames;
        code = app::RunDevMatch(engine, dev);
    } else if (frames >= 0) {
        // Advances a fixed 1/60 s per frame, so 120 frames make two seconds, or fewer if the
        // engine quits.
        for (long f = 0; f < frames && !engine.quitting(); ++f) engine.clock().step(1.0f / 60.0f);
    } else {
        engine.Run();
    }
    // Runs after whichever loop was used. A picture that cannot be written makes the exit code 1
    // even if the match ended well.
    if (!screenshot.empty()) {
        if (!engine.graphics().SaveScreenshot(screenshot)) {
            std::fprintf(stderr, "game: the screenshot cannot be written to %s\n", screenshot.c_str());
            return 1;
        }
        std::printf("Screenshot written to %s\n", screenshot.c_str());
    }
    return code;
}
