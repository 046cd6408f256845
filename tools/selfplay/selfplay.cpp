// selfplay: runs the self-play experiment (the test level against hard players, one series per parameter
// value) and appends its results to tests_<start time>.csv in its own data folder. The autosave each game
// writes goes there too, never into the game's data folder.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "ai/TestGameState.h"
#include "engine/CommandLine.h"
#include "engine/Random.h"
#include "platform/FileStore.h"

namespace {

constexpr const char* kUsage =
    "usage: selfplay [options]\n"
    "  --data-dir DIR         results and autosave folder (default: ./selfplay-data); never the game's\n"
    "  --players N            players per game, 2..5 (default 2)\n"
    "  --maps N[,N...]        map numbers of the board (default 1)\n"
    "  --goods | --no-goods   good tokens (default on)\n"
    "  --mountains            mountains rules (default off)\n"
    "  --values X[,X...]      parameter values to measure (default 1,3)\n"
    "  --seeds-per-value K    seeds of each series (default 3; each seed plays every seat list once)\n"
    "  --seed S               seed the generator that draws the series' seeds (default: unpredictable)\n";

// Compares the folders after resolving relative parts and links, so two spellings of one folder
// match. weakly_canonical also accepts a path whose last parts do not exist yet, as on a first
// run. The error_code overloads report a failure through an empty path instead of throwing.
bool SameFolder(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
    const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return pa == pb;
}

}  // namespace

// Reads the options, refuses the game's own folder, redirects the data folder and only then runs
// the experiment. The exit code is 0 on success, 1 if the results file cannot be written and 2 if
// the game's folder was chosen.
int main(int argc, char** argv) {
    TestGameState::Settings settings;
    std::string dataDir = "selfplay-data";
    engine::cli::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        const std::string arg = args.Arg();
        auto value = [&] { return args.Value(); };
        auto bad = [&](const std::string& v) { args.Bad(v); };
        if (arg == "--data-dir") {
            dataDir = value();
        } else if (arg == "--players") {
            const std::string v = value();
            const auto n = engine::cli::ParseInt(v);
            // The next line reads *n without a further check, so this pattern relies on Bad not
            // returning; the other options below do the same.
            if (!n || *n < 2 || *n > 5) bad(v);
            settings.numberOfPlayers = static_cast<int>(*n);
        } else if (arg == "--maps") {
            const std::string v = value();
            const auto maps = engine::cli::ParseList<int>(v);
            if (!maps) bad(v);
            settings.mapNumbers = *maps;
        } else if (arg == "--goods") {
            settings.addGoods = true;
        } else if (arg == "--no-goods") {
            settings.addGoods = false;
        } else if (arg == "--mountains") {
            settings.mountains = true;
        } else if (arg == "--values") {
            const std::string v = value();
            const auto values = engine::cli::ParseList<double>(v);
            if (!values) bad(v);
            settings.values = *values;
        } else if (arg == "--seeds-per-value") {
            const std::string v = value();
            const auto k = engine::cli::ParseInt(v);
            if (!k || *k < 1 || *k > 100000) bad(v);
            settings.seedsPerValue = static_cast<int>(*k);
        } else if (arg == "--seed") {
            const std::string v = value();
            const auto s = engine::cli::ParseInt(v);
            if (!s) bad(v);
            // Takes effect during parsing, before the experiment is created and draws its seeds.
            // The cast keeps the low 32 bits, so -1 becomes 4294967295.
            engine::Random::Seed(static_cast<std::uint32_t>(*s));
        } else if (args.IsHelp()) {
            args.Help();
        } else {
            args.Unknown();
        }
    }

    // The game's own folder as it would be found without an override: the harness must never write there.
    const std::string gameFolder = platform::FileStore::DataFolder();
    // Has to run before SetDataFolder, so that a refused folder is never put in use.
    if (SameFolder(dataDir, gameFolder)) {
        std::fprintf(stderr, "selfplay: %s is the game's data folder; choose another with --data-dir\n",
                     dataDir.c_str());
        return 2;
    }
    // Must come before Start, so that the results and autosaves go to the chosen folder.
    platform::FileStore::SetDataFolder(dataDir);

    TestGameState experiment(settings);
    // Set before Start so that it is in place for the whole run. The flush makes each line appear
    // at once even when the output goes to a pipe or file.
    experiment.progress = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    // The whole experiment runs inside this call; an empty path is its sign of failure.
    const std::string path = experiment.Start();
    if (path.empty()) {
        std::fprintf(stderr, "selfplay: the results file cannot be written in %s\n", dataDir.c_str());
        return 1;
    }
    std::printf("results: %s\n", path.c_str());
    return 0;
}
