/*
 * Answers console and desktop-store calls in a build for neither: online permission checks end in
 * Forbidden, and web links go to the system browser. SwitchManager and SteamManager each register
 * one instance in Awake, and Instance() depends on that, since it adds the component and then
 * reads the reference back. SwitchManager also runs a timed save loop and writes out the save data
 * when it is destroyed. The controller code scales stick readings and passes on directions.
 */
#include "services/ConsolePlatformHelpers.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "frame/GlobalPrefs.h"
#include "rules/GameDataManager.h"
#include "rules/SaveDataHandler.h"
#include "services/WordPressNewsChecker.h"

namespace {

const char* Flag(bool b) {
    return b ? "True" : "False";
}

engine::Ref<SwitchManager>& SwitchSingleton() {
    static engine::Ref<SwitchManager> instance;
    return instance;
}

engine::Ref<SteamManager>& SteamSingleton() {
    static engine::Ref<SteamManager> instance;
    return instance;
}

}  // namespace

SwitchHelper::SwitchHelper() {
    engine::Log::Error("SwitchHelper is created- but the platform is not the Switch!");
}

engine::Routine SwitchHelper::tryToReconnect() {
    co_return;
}

engine::Routine SwitchHelper::VerifyOnlineFeaturePermisson(OnlineFeatureType featureType,
                                                           bool backgroundCall) {
    engine::Log::Info("Switch heleper. Vrify online feature permission. Feature type: " +
                      OnlineFeatureTypeName(featureType) +
                      ",  is a background call: " + Flag(backgroundCall));
    SetBothStates(OnlineFeaturePermissionState::Veryfing);
    // The check runs as a routine on the shared PlatformHelper and is awaited, so this one ends
    // after the state has become Forbidden.
    co_await PlatformHelper::Instance()->StartRoutine(
        validateUserOnlinePermissons(featureType, backgroundCall));
}

engine::Routine SwitchHelper::validateUserOnlinePermissons(OnlineFeatureType featureType,
                                                           bool backgroundCall) {
    engine::Log::Info("Switch Helper. Validate user online permissions. Feature type: " +
                      OnlineFeatureTypeName(featureType) + ", is a background call: " + Flag(backgroundCall));
    SetBothStates(OnlineFeaturePermissionState::Veryfing);
    // A connected device waits for the end of the frame first; offline, the refusal follows with
    // no wait here.
    if (isConnectedToNetwork()) co_await engine::EndOfFrame();
    SetBothStates(OnlineFeaturePermissionState::Forbidden);
    SetLastValidateUserOnlinePermissonsRequestCancelledByUser(false);
}

SwitchManager* SwitchManager::Instance() {
    if (SwitchManager* m = SwitchSingleton().get()) return m;
    engine::GameObject* o = engine::GameObject::Create("SwitchManager");
    if (o == nullptr) return nullptr;
    o->AddComponent<SwitchManager>();
    return SwitchSingleton().get();
}

// A second instance destroys its object and returns before registered_ is set, so its OnDestroy
// leaves the save data and the first instance alone.
void SwitchManager::Awake() {
    if (SwitchSingleton() && SwitchSingleton().get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    SwitchSingleton() = engine::Ref<SwitchManager>(this);
    registered_ = true;
    engine::DontDestroyOnLoad(gameObject());
    StartSaveCycle();
}

void SwitchManager::StartSaveCycle() {
    if (saveCycleRunning_) return;
    engine::Log::Info("Save cycle started");
    // Set before the routine starts, because its loop tests this flag first and would otherwise
    // end at once.
    saveCycleRunning_ = true;
    StartRoutine(saveCycle());
}

// Waits before it saves, so the first write comes nine seconds after the start. The flag is read
// between rounds: a stop four seconds into a wait still lets that round's save happen, then the
// loop ends.
engine::Routine SwitchManager::saveCycle() {
    while (saveCycleRunning_) {
        co_await engine::WaitSeconds(saveCycleDuration);
        SaveDataHandler::SaveLatestBytesArrayFromBuffer();
    }
}

void SwitchManager::OnDestroy() {
    if (!registered_ || SwitchSingleton().get() != this) return;
    engine::Log::Info("Switch manager cleanup on exit");
    // Preferences and buffered saves are written before Unmount, while the save data is still
    // mounted.
    SaveDataHandler::SavePrefs();
    SaveDataHandler::SaveAllBytesArrayFromBuffer();
    SaveDataHandler::Unmount();
    SwitchSingleton().reset();
}

SteamManager* SteamManager::Instance() {
    if (SteamManager* m = SteamSingleton().get()) return m;
    engine::GameObject* o = engine::GameObject::Create("SteamManager");
    if (o == nullptr) return nullptr;
    o->AddComponent<SteamManager>();
    return SteamSingleton().get();
}

// Asking creates the manager if there is none. m_bInitialized starts false and nothing in the
// class sets it, so the answer is false either way.
bool SteamManager::Initialized() {
    SteamManager* m = Instance();
    return m && m->m_bInitialized;
}

void SteamManager::OpenURL(const std::string& url) {
    engine::Log::Error(
        "Ta kompilacja nie zawiera wsparcia STEAMWORKS - to nigdy nie powinno było być wywołane.");
    WebViewManager::OpenInSystemBrowser(url);
}

void SteamManager::Awake() {
    if (SteamSingleton() && SteamSingleton().get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    SteamSingleton() = engine::Ref<SteamManager>(this);
}

void SteamManager::OnEnable() {
    if (!SteamSingleton()) SteamSingleton() = engine::Ref<SteamManager>(this);
}

void SteamManager::OnDestroy() {
    if (SteamSingleton().get() == this) SteamSingleton().reset();
}

void WebOpener::OpenUrl(const std::string& url) {
    WebViewManager::OpenInSystemBrowser(url);
}

void AppScreenshot::OnMouseUpAsButton() {
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) return;
    const std::string path = GameDataManager::GetPathForFile(gameObject()->name() + ".png");
    // A failed capture keeps the earlier path.
    if (engine->graphics().SaveScreenshot(path)) lastPath_ = path;
}

void NintendoControllerWrapper::Vibrate(InputManager::VibrationFileType, engine::Component*) {
    (void)GlobalPrefs::VibrationModeOn();
}

void NintendoControllerWrapper::clampValues() {
    const float scale = analogInputScaleFactor();
    // The division sits between the two clamps so that the threshold step gets scaled values:
    // 16384 from the first clamp becomes 16384 / 32768 = 0.5.
    auto clamp = [&](engine::Vector2 raw) {
        engine::Vector2 v = clampAnalogInputWithScaleFactor(raw);
        v.x /= scale;
        v.y /= scale;
        return clampAnalogInpuWithTreshold(v);
    };
    rightStickValue = clamp(rightStickValue);
    leftStickValue = clamp(leftStickValue);
}

// Either stick manager may be null and is then skipped. No earlier direction is compared here:
// whatever CurrentDirection() gives other than NoType goes to the handler.
void NintendoControllerWrapper::checkIfAnalogDirectionChanged() {
    if (leftStickManager) {
        leftStickManager->CalculateCurrentNavigationDirection(leftStickValue);
        const auto d = leftStickManager->CurrentDirection();
        if (d != NavigationDirection::NoType) onLeftAnalogDirectionChanged(d);
    }
    if (rightStickManager) {
        rightStickManager->CalculateCurrentNavigationDirection(rightStickValue);
        const auto d = rightStickManager->CurrentDirection();
        if (d != NavigationDirection::NoType) onRightAnalogDirectionChanged(d);
    }
}

// Like the two routines below, lasts until the next frame and drives no motor.
engine::Routine NintendoControllerVibrationHandler::simpleVibrationYourTurn(VibrationDeviceType) {
    co_await engine::NextFrame();
}

engine::Routine NintendoControllerVibrationHandler::simpleVibrationRubyGained(VibrationDeviceType) {
    co_await engine::NextFrame();
}

engine::Routine NintendoControllerVibrationHandler::mem(VibrationDeviceType) {
    co_await engine::NextFrame();
}
