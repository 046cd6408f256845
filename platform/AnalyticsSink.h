#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// The readiness the analytics service reports for itself.
enum class AnalyticsDependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

// The status's name as the readiness warning prints it ("UnavailableOther", ...).
std::string_view AnalyticsDependencyStatusName(AnalyticsDependencyStatus status);

// A parameter value as the service takes it: text, 64-bit integer or double.
using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
    bool operator==(const AnalyticsParameter&) const = default;
};

// Where the game's analytics events and user properties go. The analytics helper of the services layer
// asks its readiness once a run and sends nothing while it is not available.
class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;
    virtual AnalyticsDependencyStatus CheckDependencies() = 0;
    // Either may throw; the helper swallows every failure.
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

// The sink of a build without an analytics service: never ready, receives nothing.
class UnavailableAnalyticsSink final : public AnalyticsSink {
  public:
    AnalyticsDependencyStatus CheckDependencies() override {
        return AnalyticsDependencyStatus::UnavailableOther;
    }
    void LogEvent(const std::string&, const std::vector<AnalyticsParameter>&) override {}
    void SetUserProperty(const std::string&, const std::string&) override {}
};

}  // namespace platform
