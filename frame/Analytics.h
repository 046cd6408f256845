#pragma once

#include <memory>
#include <string>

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
}  // namespace Analytics
