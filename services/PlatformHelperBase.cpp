/*
 * Keeps one active platform helper and runs the gate that settles whether an online feature may be
 * used now. A client asks VerifyOnlineFeaturePermissionIfNeeded, awaits it on its own component,
 * then reads the outcome through GetPermissionStateForOnlineFeature. The two stored states are
 * shared by all callers: the first one marks a feature as Veryfing and validates it, and later
 * ones wait for that mark to go. Without a network the routine takes the reconnecting path
 * instead.
 */
#include "services/PlatformHelperBase.h"

#include "engine/Log.h"

namespace {

// Made on first use, so Current() has a helper to return even before anything calls SetCurrent.
std::shared_ptr<PlatformHelperBase>& Slot() {
    static std::shared_ptr<PlatformHelperBase> helper = std::make_shared<DefaultPlatformHelper>();
    return helper;
}

const char* Flag(bool b) {
    return b ? "True" : "False";
}

}  // namespace

std::string OnlineFeatureTypeName(OnlineFeatureType type) {
    switch (type) {
        case OnlineFeatureType::None:
            return "None";
        case OnlineFeatureType::Basic:
            return "Basic";
        case OnlineFeatureType::Multiplayer:
            return "Multiplayer";
    }
    // Reached by a value outside the enum, for example 7 cast to the type gives "7".
    return std::to_string(static_cast<int>(type));
}

PlatformHelperBase& PlatformHelperBase::Current() {
    return *Slot();
}

// A reference obtained from Current() earlier stays valid only while something else still owns the
// replaced helper.
void PlatformHelperBase::SetCurrent(std::shared_ptr<PlatformHelperBase> helper) {
    Slot() = helper ? std::move(helper) : std::make_shared<DefaultPlatformHelper>();
}

// Types other than Basic and Multiplayer have no field and read as Forbidden, so a wait on
// Veryfing ends at once for them.
OnlineFeaturePermissionState PlatformHelperBase::StoredState(OnlineFeatureType featureType) const {
    if (featureType == OnlineFeatureType::Basic) return basicFeaturesPermissionState;
    if (featureType == OnlineFeatureType::Multiplayer) return multiplayerFeaturesPermissionState;
    return OnlineFeaturePermissionState::Forbidden;
}

OnlineFeaturePermissionState PlatformHelperBase::GetPermissionStateForOnlineFeature(
    OnlineFeatureType featureType) {
    // The network comes first: offline, even an unknown type yields NetworkNotAvaible, and the
    // stored state stays untouched.
    if (!isConnectedToNetwork()) return OnlineFeaturePermissionState::NetworkNotAvaible;
    if (featureType != OnlineFeatureType::Basic && featureType != OnlineFeatureType::Multiplayer) {
        engine::Log::Error("Unkown Feature Type");
        return OnlineFeaturePermissionState::Forbidden;
    }
    return StoredState(featureType);
}

bool PlatformHelperBase::isConnectedToNetwork() {
    return true;
}

// Leaves both states at NetworkNotAvaible, which ends the Reconnecting mark. An override that
// regains the network sets both to None to have the caller verify again.
engine::Routine PlatformHelperBase::tryToReconnect(engine::Component&) {
    SetBothStates(OnlineFeaturePermissionState::NetworkNotAvaible);
    co_await engine::EndOfFrame();
}

// Allows both features whichever one was asked for.
engine::Routine PlatformHelperBase::validateUserOnlinePermissons(engine::Component&, OnlineFeatureType,
                                                                 bool) {
    LastValidateUserOnlinePermissonsRequestCancelledByUser = false;
    SetBothStates(OnlineFeaturePermissionState::Allowed);
    co_return;
}

engine::Routine PlatformHelperBase::VerifyOnlineFeaturePermisson(engine::Component& runner,
                                                                 OnlineFeatureType featureType,
                                                                 bool backgroundCall) {
    engine::Log::Info(
        "Verify online feature permission. Feature type: " + OnlineFeatureTypeName(featureType) +
        ",  is a background call: " + Flag(backgroundCall));
    if (StoredState(featureType) == OnlineFeaturePermissionState::Veryfing) {
        co_await engine::WaitWhile([this, featureType] {
            return StoredState(featureType) == OnlineFeaturePermissionState::Veryfing;
        });
        co_return;
    }
    // This mark makes concurrent callers wait, so the validation below must replace it with
    // another state or they wait forever.
    if (featureType == OnlineFeatureType::Basic)
        basicFeaturesPermissionState = OnlineFeaturePermissionState::Veryfing;
    if (featureType == OnlineFeatureType::Multiplayer)
        multiplayerFeaturesPermissionState = OnlineFeaturePermissionState::Veryfing;
    co_await runner.StartRoutine(validateUserOnlinePermissons(runner, featureType, backgroundCall));
}

engine::Routine PlatformHelperBase::VerifyOnlineFeaturePermissionIfNeeded(engine::Component& runner,
                                                                          OnlineFeatureType featureType,
                                                                          bool backgroundCall) {
    engine::Log::Info("Verify online feature permission if needed. Feature type: " +
                      OnlineFeatureTypeName(featureType) + ", is a background call: " + Flag(backgroundCall));
    const OnlineFeaturePermissionState state = GetPermissionStateForOnlineFeature(featureType);
    if (isConnectedToNetwork()) {
        if (state == OnlineFeaturePermissionState::Veryfing) {
            co_await engine::WaitWhile([this, featureType] {
                return StoredState(featureType) == OnlineFeaturePermissionState::Veryfing;
            });
            co_return;
        }
        // None, Forbidden and the two network states all fall through to a new validation, so a
        // refusal is not final.
        if (state == OnlineFeaturePermissionState::Allowed) co_return;
        co_await runner.StartRoutine(VerifyOnlineFeaturePermisson(runner, featureType, backgroundCall));
        co_return;
    }
    // A background call never starts a reconnect, and a caller that finds one running returns
    // without waiting for it.
    if (backgroundCall || basicFeaturesPermissionState == OnlineFeaturePermissionState::Reconnecting ||
        multiplayerFeaturesPermissionState == OnlineFeaturePermissionState::Reconnecting)
        co_return;
    SetBothStates(OnlineFeaturePermissionState::Reconnecting);
    co_await runner.StartRoutine(tryToReconnect(runner));
    // Both states at None mean that the reconnect cleared them, so the whole check starts over
    // with the network test.
    if (basicFeaturesPermissionState == OnlineFeaturePermissionState::None &&
        multiplayerFeaturesPermissionState == OnlineFeaturePermissionState::None)
        co_await runner.StartRoutine(
            VerifyOnlineFeaturePermissionIfNeeded(runner, featureType, backgroundCall));
}
