#include "frame/Analytics.h"

#include <exception>

#include "engine/Log.h"

namespace {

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

}  // namespace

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
    if (languageName.empty()) return;
    SetUserPropertyQuietly("Language", languageName);
}

}  // namespace Analytics
