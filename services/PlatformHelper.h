#pragma once

#include <any>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "rules/Language.h"

enum class OnlineFeatureType : int { None = 0, Basic = 1, Multiplayer = 2 };

enum class OnlineFeaturePermissionState : int {
    None = 0,
    Forbidden = 1,
    Veryfing = 2,
    Allowed = 3,
    NetworkNotAvaible = 4,
    Reconnecting = 5,
};

std::string OnlineFeatureTypeName(OnlineFeatureType type);

// What differs between platform builds: the online permission gate, the text filter for offensive words
// (run on a pool thread, answered on the main thread) and parental control.
class PlatformHelperBase {
  public:
    static constexpr int MaxWorkerThreads = 10;
    static constexpr int MaxCompletitionPortThreads = 10;

    using ReplaceProfanityResultRecivedEventHandler =
        std::function<void(bool operationSuccess, const std::string& textToCheck, const std::string& result,
                           int maskedWordsCount, const std::any& data)>;
    using IsWordLegalProfanityWiseResultRecivedEventHandler = std::function<void(
        bool operationSuccess, const std::string& wordToCheck, bool isWordLegal, const std::any& data)>;

    PlatformHelperBase();
    // Waits for the work items still running on the pool: they call into this object.
    virtual ~PlatformHelperBase();
    PlatformHelperBase(const PlatformHelperBase&) = delete;
    PlatformHelperBase& operator=(const PlatformHelperBase&) = delete;

    virtual bool IsParentalControlEnabled() = 0;
    // The platform calls behind the hooks; they run on a pool thread, one at a time per implementation.
    virtual bool isWordLegalProfanityWise(bool& isWordLegal, const std::string& wordToCheck,
                                          Language currentLanguage) = 0;
    virtual bool replaceProfanity(std::string& result, int& maskedWordsCount, const std::string& textToCheck,
                                  Language currentLanguage) = 0;
    virtual engine::Routine tryToReconnect();
    virtual engine::Routine VerifyOnlineFeaturePermisson(OnlineFeatureType featureType, bool backgroundCall);
    virtual engine::Routine validateUserOnlinePermissons(OnlineFeatureType featureType, bool backgroundCall);
    virtual bool isConnectedToNetwork();

    OnlineFeaturePermissionState GetPermissionStateForOnlineFeature(OnlineFeatureType featureType);
    // Started by the caller on a component of its own and awaited; then read the state.
    engine::Routine VerifyOnlineFeaturePermissionIfNeeded(OnlineFeatureType featureType, bool backgroundCall);

    // The handler is called on the main thread a frame or more later, unless requester is null or is
    // destroyed first.
    void ReplaceProfanity(const std::string& text, ReplaceProfanityResultRecivedEventHandler onResultRecived,
                          engine::Component* requester, std::any data = {});
    void IsWordLegalProfanityWise(const std::string& wordToCheck,
                                  IsWordLegalProfanityWiseResultRecivedEventHandler onResultRecived,
                                  engine::Component* requester, std::any data = {});

    bool LastValidateUserOnlinePermissonsRequestCancelledByUser() const { return lastValidationCancelled_; }
    void SetLastValidateUserOnlinePermissonsRequestCancelledByUser(bool value) {
        lastValidationCancelled_ = value;
    }
    // Sets the pool's limits again.
    void init();

  protected:
    void SetBothStates(OnlineFeaturePermissionState state) {
        basicFeaturesPermissionState = multiplayerFeaturesPermissionState = state;
    }
    OnlineFeaturePermissionState basicFeaturesPermissionState = OnlineFeaturePermissionState::None;
    OnlineFeaturePermissionState multiplayerFeaturesPermissionState = OnlineFeaturePermissionState::None;
    // Held by a work item for the whole platform call.
    std::mutex latch;

  private:
    struct ProfanityRequest;
    engine::Routine ProfanityRoutine(std::shared_ptr<ProfanityRequest> request,
                                     ReplaceProfanityResultRecivedEventHandler onReplaced,
                                     IsWordLegalProfanityWiseResultRecivedEventHandler onChecked,
                                     std::any data);
    OnlineFeaturePermissionState& StoredState(OnlineFeatureType featureType);

    bool lastValidationCancelled_ = false;
    std::mutex inFlightMutex_;
    std::condition_variable inFlightDone_;
    int inFlight_ = 0;
};

// The store platforms' variant: no parental control, every word legal, texts unchanged.
class DefaultPlatformHelper : public PlatformHelperBase {
  public:
    bool IsParentalControlEnabled() override { return false; }
    bool isWordLegalProfanityWise(bool& isWordLegal, const std::string& wordToCheck,
                                  Language currentLanguage) override;
    bool replaceProfanity(std::string& result, int& maskedWordsCount, const std::string& textToCheck,
                          Language currentLanguage) override;
};

// The one long-lived holder of the active implementation, on the object "Platform Helper".
class PlatformHelper : public engine::Component {
  public:
    static PlatformHelper* Instance();
    static bool IsPlatformHelperInstanceActive();
    static constexpr bool WebReferersOn = true;
    static constexpr bool CrossPromotionAllowed = true;
    static constexpr bool ExitButtonRequired = true;

    PlatformHelperBase* CurrentPlatform() const { return currentPlatform_.get(); }
    // The implementation of the one holder (made on first use); a platform build or a test swaps it.
    static PlatformHelperBase& Current() { return *Instance()->CurrentPlatform(); }
    void SetCurrentPlatform(std::unique_ptr<PlatformHelperBase> platform) {
        currentPlatform_ = platform ? std::move(platform) : std::make_unique<DefaultPlatformHelper>();
    }
    bool IsCurrentPlatformHelperIntilialized() const { return currentPlatform_ != nullptr; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    std::unique_ptr<PlatformHelperBase> currentPlatform_;
};
