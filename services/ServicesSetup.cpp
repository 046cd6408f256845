/*
 * Fills the slots through which other code reaches its services.
 */
#include "services/ServicesSetup.h"

#include <memory>

#include "frame/PlatformHook.h"
#include "match/MatchAchievements.h"
#include "services/AchievementsManager.h"
#include "services/AnalyticsUploader.h"
#include "services/MakerWebService.h"
#include "services/PlatformHelper.h"

void InstallServices() {
    // Joined as it stands, so the host must end with a slash.
    AnalyticsUploader::Install(MakerWebService::Current().host + "analytics/batch");
    MatchAchievements::SetCurrent(std::make_shared<AchievementsManager>());
    // Stored here, run when the hook is called.
    PlatformHook::EnsurePlatformHelper() = [] { PlatformHelper::Instance(); };
}
