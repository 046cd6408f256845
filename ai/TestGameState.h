#pragma once

#include <ctime>
#include <string>
#include <vector>

class AIPlayground;

// The self-play experiment: series of the test level against hard players for each parameter value,
// written to a semicolon-separated results file in the data folder. Start() runs it all on the calling
// thread. The defaults are the experiment as designed (two values, three seeds each, two players with
// good tokens on map 1); the self-play program sets others for shorter or wider runs.
class TestGameState {
  public:
    struct Settings {
        int numberOfPlayers = 2;
        bool addGoods = true;
        bool mountains = false;
        std::vector<int> mapNumbers{1};
        std::vector<double> values{1.0, 3.0};
        int seedsPerValue = 3;
    };

    TestGameState() = default;
    explicit TestGameState(Settings settings) : settings_(std::move(settings)) {}

    // Runs the experiment, the file named after startTime (local time); the file's path, or empty when it
    // cannot be written. Seeds are drawn from engine::Random.
    std::string Start(std::time_t startTime);
    std::string Start() { return Start(std::time(nullptr)); }

    // "tests_yyyy-MM-dd_HH_mm_ss.csv" in local time.
    static std::string ResultsFileName(std::time_t startTime);
    // The settings line and a value line, without the line break.
    static std::string SettingsLine(const AIPlayground& playground);
    static std::string ValueLine(double x, double y);
    // Shortest decimal that reads back as the same double; "1" for 1.0.
    static std::string FormatNumber(double value);

    const Settings& GetSettings() const { return settings_; }
    // Progress lines go to this callback when set (the program prints them).
    void (*progress)(const std::string& line) = nullptr;

  private:
    Settings settings_;
};
