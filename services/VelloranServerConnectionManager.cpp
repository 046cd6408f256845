/*
 * Runs a client's WWWRequest behind the platform's permission check, with inConnection as the lock
 * that keeps a second call from overlapping.
 */
#include "services/VelloranServerConnectionManager.h"

#include "frame/GlobalPrefs.h"
#include "rules/GlobalConsts.h"

engine::Routine VelloranServerConnectionManager::SendRequestToServer(bool backgroundCall) {
    if (inConnection) {
        co_await engine::WaitWhile([this] { return inConnection; });
        co_return;
    }
    // Set before the first suspension, so a call made during the permission check also waits.
    inConnection = true;
    PlatformHelperBase& platform = PlatformHelper::Current();
    co_await StartRoutine(
        platform.VerifyOnlineFeaturePermissionIfNeeded(OnlineFeatureType::Basic, backgroundCall));
    const OnlineFeaturePermissionState state =
        platform.GetPermissionStateForOnlineFeature(OnlineFeatureType::Basic);
    if (state == OnlineFeaturePermissionState::Allowed) {
        co_await StartRoutine(WWWRequest());
        inConnection = false;
        co_return;
    }
    // Released before the handler runs, so OnConnectionNotAllowed can start a new request without
    // waiting on this one.
    inConnection = false;
    OnConnectionNotAllowed(state);
}

std::string VelloranServerConnectionManager::GetLanguageParameterValue() {
    if (!GlobalPrefs::IsAnyLanguageSet()) return "English";
    return GlobalConsts::GetEnglishLanguageName(GlobalPrefs::Language());
}
