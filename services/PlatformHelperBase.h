#pragma once

#include <memory>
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

// What may go online at this moment, per feature, as the platform validates it; the clients of the
// maker's web services pass its gate before every request. The routines run on the component that
// asks (the caller waits for them there), so a client destroyed mid-way takes its gate pass with it.
class PlatformHelperBase {
  public:
    virtual ~PlatformHelperBase() = default;

    virtual bool IsParentalControlEnabled() = 0;
    virtual bool isWordLegalProfanityWise(bool& isWordLegal, const std::string& wordToCheck,
                                          Language currentLanguage) = 0;
    virtual bool replaceProfanity(std::string& result, int& maskedWordsCount, const std::string& textToCheck,
                                  Language currentLanguage) = 0;
    virtual engine::Routine tryToReconnect(engine::Component& runner);
    virtual engine::Routine VerifyOnlineFeaturePermisson(engine::Component& runner,
                                                         OnlineFeatureType featureType, bool backgroundCall);
    virtual engine::Routine validateUserOnlinePermissons(engine::Component& runner,
                                                         OnlineFeatureType featureType, bool backgroundCall);
    virtual bool isConnectedToNetwork();

    OnlineFeaturePermissionState GetPermissionStateForOnlineFeature(OnlineFeatureType featureType);
    engine::Routine VerifyOnlineFeaturePermissionIfNeeded(engine::Component& runner,
                                                          OnlineFeatureType featureType, bool backgroundCall);

    bool LastValidateUserOnlinePermissonsRequestCancelledByUser = false;

    // The implementation the clients use; none restores a new store-platform one.
    static PlatformHelperBase& Current();
    static void SetCurrent(std::shared_ptr<PlatformHelperBase> helper);

  protected:
    void SetBothStates(OnlineFeaturePermissionState state) {
        basicFeaturesPermissionState = state;
        multiplayerFeaturesPermissionState = state;
    }
    OnlineFeaturePermissionState StoredState(OnlineFeatureType featureType) const;

    OnlineFeaturePermissionState basicFeaturesPermissionState = OnlineFeaturePermissionState::None;
    OnlineFeaturePermissionState multiplayerFeaturesPermissionState = OnlineFeaturePermissionState::None;
};

// The store platforms' answers: no parental control, every word legal, texts unchanged, every online
// feature allowed.
class DefaultPlatformHelper : public PlatformHelperBase {
  public:
    bool IsParentalControlEnabled() override { return false; }
    bool isWordLegalProfanityWise(bool& isWordLegal, const std::string&, Language) override {
        isWordLegal = true;
        return true;
    }
    bool replaceProfanity(std::string& result, int& maskedWordsCount, const std::string& textToCheck,
                          Language) override {
        result = textToCheck;
        maskedWordsCount = 0;
        return true;
    }
};
