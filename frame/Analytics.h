#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class NewGameData;

// The analytics service as the frame uses it: user properties. The services layer installs the real
// one; until then the service reports itself unavailable and every call only warns.
class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;
    virtual bool IsAvailable() const = 0;
    // The service's state, for the warning while it is unavailable.
    virtual std::string Status() const = 0;
    // May throw; the callers swallow its failures.
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    using Parameter = std::pair<std::string, std::variant<std::string, std::int64_t>>;
    // May throw; the callers swallow its failures. The service's standard app-open event is "app_open".
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {}

    static AnalyticsService& Current();
    // None restores the unavailable default.
    static void SetCurrent(std::shared_ptr<AnalyticsService> service);
};

class UnavailableAnalyticsService : public AnalyticsService {
  public:
    bool IsAvailable() const override { return false; }
    std::string Status() const override { return "Unavailable"; }
    void SetUserProperty(const std::string&, const std::string&) override {}
};

// The user properties the preferences set. They never throw: while the service is unavailable they
// warn "Firebase error. Status: " and the state, and a failing service is ignored.
namespace Analytics {
void SetAmountOfFinishedGames(int value);
void SetCurrentLanguage(const std::string& languageName);
// The events of the launch and the loads; nothing while the service is unavailable.
void LogAppOpen();
void SetCurrentPlatform();
void LogStartGameEvent(const NewGameData* gameData);
void LogLoadGameEvent(const NewGameData* gameData);
// The service's standard "tutorial_complete" event.
void LogCompleteTutorialEvent();
}  // namespace Analytics
