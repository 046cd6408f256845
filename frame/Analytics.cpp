/*
 * Sends user properties and game events to whichever analytics service is installed, and keeps its
 * failures away from the game. The public functions build names and values, and nearly all pass
 * them to two quiet helpers that look up the current service, test its availability and swallow
 * standard exceptions.
 */
#include "frame/Analytics.h"

#include <exception>

#include "engine/Log.h"
#include "rules/NewGameData.h"

namespace {

// The holder is made on first use and is never null, because SetCurrent swaps a null for the
// unavailable service. Current can therefore dereference it unchecked.
std::shared_ptr<AnalyticsService>& CurrentService() {
    static std::shared_ptr<AnalyticsService> service = std::make_shared<UnavailableAnalyticsService>();
    return service;
}

void SetUserPropertyQuietly(const std::string& name, const std::string& value) {
    AnalyticsService& service = AnalyticsService::Current();
    if (!service.IsAvailable()) {
        engine::Log::Warning("Firebase error. Status: " + service.Status());
        return;
    }
    try {
        service.SetUserProperty(name, value);
    } catch (const std::exception&) {
        // Analytics never fails the caller.
    }
}

// Unlike the property helper, this drops the event without a warning while the service is
// unavailable.
void LogEventQuietly(const std::string& name, const std::vector<AnalyticsService::Parameter>& parameters) {
    AnalyticsService& service = AnalyticsService::Current();
    if (!service.IsAvailable()) return;
    try {
        service.LogEvent(name, parameters);
    } catch (const std::exception&) {
        // Analytics never fails the caller.
    }
}

// Without game data or its player list nothing is sent, since the counts below read that list.
void LogGameEvent(const std::string& name, const NewGameData* gameData) {
    if (gameData == nullptr || !gameData->PlayersData) return;
    const auto flag = [](bool b) { return std::string(b ? "True" : "False"); };
    // The explicit 64-bit integers select the number alternative of the parameter variant; flags
    // travel as the texts True and False.
    LogEventQuietly(name, {{"Online_Game", flag(gameData->MultiplayerGame)},
                           {"Good_Tokens", flag(gameData->GoodTokens)},
                           {"Mountains_Expansion", flag(gameData->MountainsExpansionRules)},
                           {"Map_Number", std::int64_t{gameData->MapNumber}},
                           {"Games_Amount_In_Set", std::int64_t{gameData->ThreeGamesSet ? 3 : 1}},
                           {"Players_Count", static_cast<std::int64_t>(gameData->PlayersData->size())},
                           {"Human_Players_Count", std::int64_t{gameData->GetHumanPlayersCount()}}});
}

}  // namespace

// The reference belongs to the installed service, so fetch it afresh instead of keeping it across
// SetCurrent.
AnalyticsService& AnalyticsService::Current() {
    return *CurrentService();
}

void AnalyticsService::SetCurrent(std::shared_ptr<AnalyticsService> service) {
    CurrentService() = service ? std::move(service) : std::make_shared<UnavailableAnalyticsService>();
}

namespace Analytics {

void SetAmountOfFinishedGames(int value) {
    SetUserPropertyQuietly("Finished_Games", std::to_string(value));
}

void SetCurrentLanguage(const std::string& languageName) {
    // An empty name leaves the property sent earlier as it was.
    if (languageName.empty()) return;
    SetUserPropertyQuietly("Language", languageName);
}

void LogAppOpen() {
    LogEventQuietly("app_open", {});
}

void LogCompleteTutorialEvent() {
    LogEventQuietly("tutorial_complete", {});
}

void SetCurrentPlatform() {
    AnalyticsService& service = AnalyticsService::Current();
    if (!service.IsAvailable()) return;
    try {
        service.SetUserProperty("Used_Platfrom", "GooglePlay");
    } catch (const std::exception&) {
    }
}

void LogStartGameEvent(const NewGameData* gameData) {
    LogGameEvent("Start_Game", gameData);
}

void LogLoadGameEvent(const NewGameData* gameData) {
    LogGameEvent("Load_Game", gameData);
}

}  // namespace Analytics
