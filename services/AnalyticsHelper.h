#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/AnalyticsSink.h"

class GameState;
class NewGameData;

// The game's analytics: its events, their parameters and three user properties, over the platform's
// analytics sink. Every operation asks the sink's readiness first (once a run; a warning on every call
// while it is not available), swallows every failure and never throws. The preferences' user properties
// come here too: this class fills the application frame's analytics slot when it is linked in.
class AnalyticsHelper {
  public:
    // Parameter name to value, in the caller's order. Accepted values: std::string, std::int64_t, double.
    using ParametersDictionary = std::vector<std::pair<std::string, std::any>>;

    static inline const std::string StartGameEventName = "Start_Game";
    static inline const std::string EndGameEventName = "End_Game";
    static inline const std::string LoadGameEventName = "Load_Game";
    static inline const std::string MainMenuWindowEnterEventName = "Open_Window";
    static inline const std::string WindowNameParameterName = "Window_Name";
    static inline const std::string OnlineGameParameterName = "Online_Game";
    static inline const std::string GoodTokensParameterName = "Good_Tokens";
    static inline const std::string MountainsExpansionParameterName = "Mountains_Expansion";
    static inline const std::string MapNumberParameterName = "Map_Number";
    static inline const std::string GameAmountInSetParameterName = "Games_Amount_In_Set";
    static inline const std::string PlayersCountParameterName = "Players_Count";
    static inline const std::string HumanPlayersCountParameterName = "Human_Players_Count";
    static inline const std::string GameDurationParameterName = "Game_Duration";
    static inline const std::string OpenCrossPromotionLinkEventName = "Open_Crosspromotion_Link";
    static inline const std::string CrosspromotionGameParameterName = "Game_Name";
    static inline const std::string PlatformPropertyName = "Used_Platfrom";
    static inline const std::string LanguagePropertyName = "Language";
    static inline const std::string FinishedGamesPropertyName = "Finished_Games";
    // The service's standard names.
    static inline const std::string EventAppOpenName = "app_open";
    static inline const std::string EventLoginName = "login";
    static inline const std::string EventSignUpName = "sign_up";
    static inline const std::string EventTutorialBeginName = "tutorial_begin";
    static inline const std::string EventTutorialCompleteName = "tutorial_complete";
    static inline const std::string EventUnlockAchievementName = "unlock_achievement";
    static inline const std::string AchievementIdParameterName = "achievement_id";
    static inline const std::string PlatformName = "GooglePlay";

    static bool IsFirebaseAvailable() { return true; }
    static bool CheckDependencies();

    static void SetAnalyticsProperty(const std::string& parameterName, const std::string& value);
    static void SetCurrentPlatform();
    static void SetCurrentLanguage(const std::string& languageName);
    static void SetAmountOfFinishedGames(int value);

    static void LogEvent(const std::string& eventName, const ParametersDictionary* parameters = nullptr);
    static void LogAppOpen();
    static void LogLoginEvent();
    static void LogSignUpEvent();
    static void LogStartTutorialEvent();
    static void LogCompleteTutorialEvent();
    static void LogUnlockAchievementEvent(const std::string& achievementId);
    static void LogStartGameEvent(const NewGameData* gameData);
    static void LogStartGameEvent(const GameState* gameState);
    static void LogLoadGameEvent(const NewGameData* gameData);
    static void LogEndGameEvent(const GameState* gameState);
    static void LogOpenCrosspromotionLinkEvent(const std::string& gameName);
    static void LogMainMenuWindowEnterEvent(const std::string& windowName);

    // None for no dictionary; bad entries are left out with an error line each.
    static std::optional<std::vector<platform::AnalyticsParameter>> GetFirebaseParametersFromDict(
        const ParametersDictionary* dictWithParameters);

    // The sink every call goes to; none restores the unavailable default. Its readiness is asked anew.
    static void SetSink(std::shared_ptr<platform::AnalyticsSink> sink);

  private:
    static void logGameEvent(const std::string& eventName, const NewGameData* gameData);
    static void logGameEvent(const std::string& eventName, const GameState* gameState, bool withDuration);
};
