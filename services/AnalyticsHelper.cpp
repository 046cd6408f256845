/*
 * Passes game events and user properties to one replaceable analytics sink, held with its cached
 * readiness in a single shared state. The game-specific loggers collect named values in a
 * dictionary, and LogEvent turns that into typed parameters before handing them to the sink. Both
 * the direct calls and those arriving through the frame's analytics slot pass the same readiness
 * check. Replacing the sink clears the cached answer, so the next call queries the new one.
 * Failures end inside these methods, so a game action never depends on its event being delivered.
 */
#include "services/AnalyticsHelper.h"

#include <any>
#include <cstdint>
#include <variant>

#include "engine/Log.h"
#include "frame/Analytics.h"
#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/GlobalConsts.h"
#include "rules/Map.h"
#include "rules/NewGameData.h"

namespace {

using platform::AnalyticsDependencyStatus;

// The sink pointer is never null, because it starts with the unavailable sink and SetSink
// substitutes the same for null. The methods below therefore use it without testing it.
struct HelperState {
    std::shared_ptr<platform::AnalyticsSink> sink = std::make_shared<platform::UnavailableAnalyticsSink>();
    bool dependenciesChecked = false;
    AnalyticsDependencyStatus dependencyStatus = AnalyticsDependencyStatus::UnavailableOther;
};

// Built on first use, so code running during static initialization can already reach a complete
// state, whatever the order in which source files are initialized.
HelperState& State() {
    static HelperState state;
    return state;
}

// Flags travel as text because the dictionary accepts no bool: one stored directly would be
// dropped as an invalid type.
std::string BoolText(bool value) {
    return value ? "True" : "False";
}

// The frame's preferences set their user properties through its analytics slot; routed here, they share
// this class's readiness check and its warnings.
class HelperBackedAnalyticsService : public AnalyticsService {
  public:
    // The helper checks and warns itself.
    bool IsAvailable() const override { return true; }
    // Reads the cached status without starting a check, so until the first checked call after
    // start-up or SetSink it gives the name of UnavailableOther.
    std::string Status() const override {
        return std::string(platform::AnalyticsDependencyStatusName(State().dependencyStatus));
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        AnalyticsHelper::SetAnalyticsProperty(name, value);
    }
    // Each value goes into std::any as the type it has in the variant, since the conversion
    // further on recognises types by exact match. The dictionary lives only for this call, which
    // is enough because LogEvent copies its entries into a new list.
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override {
        AnalyticsHelper::ParametersDictionary dictionary;
        for (const auto& [key, value] : parameters)
            std::visit([&dictionary, &key](const auto& v) { dictionary.emplace_back(key, std::any(v)); },
                       value);
        AnalyticsHelper::LogEvent(name, dictionary.empty() ? nullptr : &dictionary);
    }
};

// Installed when this file is linked in, so that the preferences reach the same sink as the rest of the
// game without a start-up call anybody could forget.
const bool frameSlotFilled = [] {
    AnalyticsService::SetCurrent(std::make_shared<HelperBackedAnalyticsService>());
    return true;
}();

}  // namespace

// Asks the sink once and answers from the cached status afterwards. An exception, whether from the
// sink or from logging, counts as not available.
bool AnalyticsHelper::CheckDependencies() {
    try {
        HelperState& state = State();
        if (!state.dependenciesChecked) {
            // Marked first: a check that throws is not asked again either.
            state.dependenciesChecked = true;
            // If this throws, the status keeps UnavailableOther from the last reset, so later
            // calls return false until SetSink installs a sink again.
            state.dependencyStatus = state.sink->CheckDependencies();
        }
        if (state.dependencyStatus == AnalyticsDependencyStatus::Available) return true;
        engine::Log::Warning("Firebase error. Status: " +
                             std::string(platform::AnalyticsDependencyStatusName(state.dependencyStatus)));
    } catch (...) {
    }
    return false;
}

void AnalyticsHelper::SetSink(std::shared_ptr<platform::AnalyticsSink> sink) {
    HelperState& state = State();
    state.sink = sink ? std::move(sink) : std::make_shared<platform::UnavailableAnalyticsSink>();
    // Flag and status are reset together; otherwise an Available answer from the previous sink
    // would let calls through to one that was never asked.
    state.dependenciesChecked = false;
    state.dependencyStatus = AnalyticsDependencyStatus::UnavailableOther;
}

// An empty value sends nothing, so this method cannot be used to blank a property that was set
// earlier.
void AnalyticsHelper::SetAnalyticsProperty(const std::string& parameterName, const std::string& value) {
    try {
        if (!CheckDependencies()) return;
        if (value.empty()) return;
        State().sink->SetUserProperty(parameterName, value);
    } catch (...) {
    }
}

void AnalyticsHelper::SetCurrentPlatform() {
    SetAnalyticsProperty(PlatformPropertyName, PlatformName);
}

void AnalyticsHelper::SetCurrentLanguage(const std::string& languageName) {
    SetAnalyticsProperty(LanguagePropertyName, languageName);
}

void AnalyticsHelper::SetAmountOfFinishedGames(int value) {
    SetAnalyticsProperty(FinishedGamesPropertyName, std::to_string(value));
}

// Keeps the entries' order and skips a bad entry without giving up the rest: three entries of
// which one has an empty name yield two parameters.
std::optional<std::vector<platform::AnalyticsParameter>> AnalyticsHelper::GetFirebaseParametersFromDict(
    const ParametersDictionary* dictWithParameters) {
    if (dictWithParameters == nullptr) return std::nullopt;
    std::vector<platform::AnalyticsParameter> parameters;
    for (const auto& [name, value] : *dictWithParameters) {
        if (name.empty() || !value.has_value()) {
            engine::Log::Error("Invalid parameters in dictionary.");
            continue;
        }
        // The pointer form of any_cast gives null on a mismatch instead of throwing, and it
        // converts nothing. A plain int or a string literal matches none of the three branches,
        // which is why callers cast their counts to std::int64_t.
        if (const auto* text = std::any_cast<std::string>(&value)) {
            parameters.push_back({name, *text});
        } else if (const auto* integer = std::any_cast<std::int64_t>(&value)) {
            parameters.push_back({name, *integer});
        } else if (const auto* real = std::any_cast<double>(&value)) {
            parameters.push_back({name, *real});
        } else {
            engine::Log::Error("Invalid parameter type in dictionary.");
        }
    }
    return parameters;
}

void AnalyticsHelper::LogEvent(const std::string& eventName, const ParametersDictionary* parameters) {
    try {
        if (!CheckDependencies()) return;
        const auto list = GetFirebaseParametersFromDict(parameters);
        // No dictionary and a dictionary whose entries were all rejected look the same to the
        // sink: the event is still sent, with an empty list.
        State().sink->LogEvent(eventName, list ? *list : std::vector<platform::AnalyticsParameter>{});
    } catch (...) {
    }
}

// When the sink is not available the call ends here with one warning. Otherwise LogEvent repeats
// the test from the cached status, without asking the sink again.
void AnalyticsHelper::LogAppOpen() {
    if (CheckDependencies()) LogEvent(EventAppOpenName);
}

void AnalyticsHelper::LogLoginEvent() {
    if (CheckDependencies()) LogEvent(EventLoginName);
}

void AnalyticsHelper::LogSignUpEvent() {
    if (CheckDependencies()) LogEvent(EventSignUpName);
}

void AnalyticsHelper::LogStartTutorialEvent() {
    if (CheckDependencies()) LogEvent(EventTutorialBeginName);
}

void AnalyticsHelper::LogCompleteTutorialEvent() {
    if (CheckDependencies()) LogEvent(EventTutorialCompleteName);
}

void AnalyticsHelper::LogUnlockAchievementEvent(const std::string& achievementId) {
    // Building the dictionary allocates and happens outside LogEvent's own try block, so this one
    // is needed to keep an exception from reaching the caller.
    try {
        if (!CheckDependencies() || achievementId.empty()) return;
        const ParametersDictionary parameters{{AchievementIdParameterName, achievementId}};
        LogEvent(EventUnlockAchievementName, &parameters);
    } catch (...) {
    }
}

void AnalyticsHelper::LogStartGameEvent(const NewGameData* gameData) {
    logGameEvent(StartGameEventName, gameData);
}

void AnalyticsHelper::LogStartGameEvent(const GameState* gameState) {
    logGameEvent(StartGameEventName, gameState, false);
}

void AnalyticsHelper::LogLoadGameEvent(const NewGameData* gameData) {
    logGameEvent(LoadGameEventName, gameData);
}

void AnalyticsHelper::LogEndGameEvent(const GameState* gameState) {
    logGameEvent(EndGameEventName, gameState, true);
}

void AnalyticsHelper::LogOpenCrosspromotionLinkEvent(const std::string& gameName) {
    try {
        if (!CheckDependencies() || gameName.empty()) return;
        const ParametersDictionary parameters{{CrosspromotionGameParameterName, gameName}};
        LogEvent(OpenCrossPromotionLinkEventName, &parameters);
    } catch (...) {
    }
}

void AnalyticsHelper::LogMainMenuWindowEnterEvent(const std::string& windowName) {
    try {
        if (!CheckDependencies() || windowName.empty()) return;
        const ParametersDictionary parameters{{WindowNameParameterName, windowName}};
        LogEvent(MainMenuWindowEnterEventName, &parameters);
    } catch (...) {
    }
}

// Describes a game from its setup data. Without that data or its player list no event is sent at
// all, rather than one with missing parameters.
void AnalyticsHelper::logGameEvent(const std::string& eventName, const NewGameData* gameData) {
    try {
        if (!CheckDependencies()) return;
        if (gameData == nullptr || !gameData->PlayersData) return;
        // A three-game set with four players, two of them human, is sent with 3, 4 and 2 as its
        // last three values.
        const ParametersDictionary parameters{
            {OnlineGameParameterName, BoolText(gameData->MultiplayerGame)},
            {GoodTokensParameterName, BoolText(gameData->GoodTokens)},
            {MountainsExpansionParameterName, BoolText(gameData->MountainsExpansionRules)},
            {MapNumberParameterName, static_cast<std::int64_t>(gameData->MapNumber)},
            {GameAmountInSetParameterName, static_cast<std::int64_t>(gameData->ThreeGamesSet ? 3 : 1)},
            {PlayersCountParameterName, static_cast<std::int64_t>(gameData->PlayersData->size())},
            {HumanPlayersCountParameterName, static_cast<std::int64_t>(gameData->GetHumanPlayersCount())},
        };
        LogEvent(eventName, &parameters);
    } catch (...) {
    }
}

// Sends the same seven parameters as the setup-data overload, read from the game state, so events
// from either source can be compared. A state without a board or without maps sends nothing.
void AnalyticsHelper::logGameEvent(const std::string& eventName, const GameState* gameState,
                                   bool withDuration) {
    try {
        if (!CheckDependencies()) return;
        if (gameState == nullptr || !gameState->Board() || gameState->Board()->Maps().empty()) return;
        // Only the first map's number is reported, even when the board holds several.
        const Map* firstMap = gameState->Board()->Maps().front();
        if (firstMap == nullptr) return;
        ParametersDictionary parameters{
            {OnlineGameParameterName, BoolText(gameState->MultiplayerGame())},
            {GoodTokensParameterName, BoolText(gameState->GoodsTokenGame())},
            {MountainsExpansionParameterName, BoolText(gameState->MountainsBuildersSettlersGame())},
            {MapNumberParameterName, static_cast<std::int64_t>(firstMap->MapPrefabNumber())},
            {GameAmountInSetParameterName, static_cast<std::int64_t>(gameState->GamesAmountInSet())},
            {PlayersCountParameterName, static_cast<std::int64_t>(gameState->NumberOfPlayers())},
            {HumanPlayersCountParameterName, static_cast<std::int64_t>(gameState->GetNumberOfHumanPlayers())},
        };
        if (withDuration) {
            // Added last, as an eighth parameter that start events lack. The returned value is
            // stored with its own type, so that type has to be one the dictionary accepts for the
            // duration to be sent.
            parameters.emplace_back(GameDurationParameterName, GlobalConsts::GetTimeLeftFromTimeInMinutes(
                                                                   gameState->StartTimeInMiliseconds()));
        }
        LogEvent(eventName, &parameters);
    } catch (...) {
    }
}
