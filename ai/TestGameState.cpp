/*
 * Measures how a playground result y responds to a parameter x and records it as rows of a text
 * file. Start copies the settings into an AIPlayground, writes the heading and settings lines,
 * draws the seeds, then plays one series per value. Each row is appended as soon as its series is
 * finished, so a run that breaks off keeps the rows it had.
 */
#include "ai/TestGameState.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <fstream>

#include "ai/AIPlayground.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "platform/FileStore.h"
#include "rules/GameDataManager.h"

namespace {

// Opens and closes the file for each line. The stream is tested after the flush, because a
// buffered write can look successful before it reaches the file.
bool AppendLine(const std::string& path, const std::string& line) {
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << line << '\n';
    out.flush();
    if (!out) {
        engine::Log::Error("TestGameState: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace

std::string TestGameState::ResultsFileName(std::time_t startTime) {
    std::tm local{};
    localtime_r(&startTime, &local);
    char text[64];
    std::strftime(text, sizeof text, "tests_%Y-%m-%d_%H_%M_%S.csv", &local);
    return text;
}

// to_chars ignores the locale, so the decimal sign is always a point, and it writes no terminator,
// hence the end taken from result.ptr.
std::string TestGameState::FormatNumber(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string TestGameState::SettingsLine(const AIPlayground& playground) {
    return "numberOfPlayers - " + std::to_string(playground.numberOfPlayers) + ";addGoods - " +
           (playground.addGoods ? "true" : "false") + ";mountains - " +
           (playground.mountainsBuildersSettlersGame ? "true" : "false") + ";mapNumbers - " +
           (playground.mapNumbers.empty() ? "" : std::to_string(playground.mapNumbers.front()));
}

std::string TestGameState::ValueLine(double x, double y) {
    return FormatNumber(x) + ";" + FormatNumber(y) + ";";
}

std::string TestGameState::Start(std::time_t startTime) {
    AIPlayground playground;
    playground.initGlobalParameters();
    playground.numberOfPlayers = settings_.numberOfPlayers;
    playground.addGoods = settings_.addGoods;
    playground.mountainsBuildersSettlersGame = settings_.mountains;
    playground.mapNumbers = settings_.mapNumbers;

    const std::string folder = GameDataManager::GetAppDataPath();
    if (!platform::FileStore::EnsureFolder(folder)) return {};
    std::error_code ec;
    const std::string path =
        std::filesystem::absolute(GameDataManager::GetPathForFile(ResultsFileName(startTime)), ec).string();
    // Names differ by the second, so a second start within the same second finds the file and
    // appends without another heading.
    if (!platform::FileStore::Exists(path) && !AppendLine(path, "x;y;;fileName = " + path)) return {};

    // A negative count becomes 0 here; cast to size_t below, it would turn into a huge one.
    const int perValue = std::max(0, settings_.seedsPerValue);
    std::vector<int> seeds;
    // Drawn before the first game, so nothing a game does to the generator can change later seeds.
    // With two values and three seeds each, value 0 uses seeds 0 to 2 and value 1 seeds 3 to 5.
    for (std::size_t i = 0; i < settings_.values.size() * static_cast<std::size_t>(perValue); ++i)
        seeds.push_back(engine::Random::Range(0, INT_MAX));

    if (!AppendLine(path, SettingsLine(playground))) return {};
    for (std::size_t j = 0; j < settings_.values.size(); ++j) {
        const auto first =
            seeds.begin() + static_cast<std::ptrdiff_t>(j * static_cast<std::size_t>(perValue));
        const std::vector<int> series(first, first + perValue);
        const double x = settings_.values[j];
        const double y = playground.initGame({x}, series);
        // A failed write abandons the remaining values and returns an empty path, though earlier
        // rows stay in the file.
        if (!AppendLine(path, ValueLine(x, y))) return {};
        if (progress) progress(ValueLine(x, y));
    }
    for (const std::string& refusal : playground.refusals)
        engine::Log::Warning("TestGameState: refused " + refusal);
    return path;
}
