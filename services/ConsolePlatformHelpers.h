#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Vector.h"
#include "frame/input/ControllerWraper.h"
#include "services/PlatformHelper.h"

// The platform variants of the console and desktop-store builds. This build makes none of them; the
// components act only where a scene carries them, and the two static achievement calls do nothing.

// The console's platform answers: nothing allowed, no word legal.
class SwitchHelper : public PlatformHelperBase {
  public:
    SwitchHelper();
    bool IsParentalControlEnabled() override { return false; }
    bool isSwitchParentalControlEnabled(bool showPopup) { return false; }
    bool IsParentalControlEnabledWithPopup() { return false; }
    bool isWordLegalProfanityWise(bool& isWordLegal, const std::string&, Language) override {
        isWordLegal = false;
        return false;
    }
    bool replaceProfanity(std::string& result, int& maskedWordsCount, const std::string& textToCheck,
                          Language) override {
        result = textToCheck;
        maskedWordsCount = 0;
        return false;
    }
    engine::Routine tryToReconnect() override;
    engine::Routine VerifyOnlineFeaturePermisson(OnlineFeatureType featureType, bool backgroundCall) override;
    engine::Routine validateUserOnlinePermissons(OnlineFeatureType featureType, bool backgroundCall) override;
};

// The console's save cycle: flushes the newest buffered save every nine seconds.
class SwitchManager : public engine::Component {
  public:
    static constexpr double saveCycleDuration = 9.0;
    static SwitchManager* Instance();
    bool SaveCycleRunning() const { return saveCycleRunning_; }
    void StartSaveCycle();
    void StopSaveCycle() { saveCycleRunning_ = false; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Routine saveCycle();
    bool saveCycleRunning_ = false;
    bool registered_ = false;
};

// The desktop store's component: never initialised in this build.
class SteamManager : public engine::Component {
  public:
    static SteamManager* Instance();
    static bool Initialized();
    static void UnlockAchievement(const std::string& achievementId) {}
    static void UploadCurrentStatistics() {}
    static void OpenURL(const std::string& url);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    bool m_bInitialized = false;
};

class WebOpener {
  public:
    static void OpenUrl(const std::string& url);
};

class SwitchWebOpener {
  public:
    static void OpenUrl(const std::string& url) {}
};

// Saves a screenshot named after its object when its collider is clicked.
class AppScreenshot : public engine::Component {
  public:
    // Where the last capture went (empty before the first).
    const std::string& LastPath() const { return lastPath_; }

  protected:
    void OnMouseUpAsButton() override;

  private:
    std::string lastPath_;
};

// The console's controller adapter: inert.
class NintendoControllerWrapper : public ControllerWraper {
  public:
    void InitController() override {}
    bool AreTrigersAnalog() const override { return false; }
    float LeftTriggerValue() const override { return DownButtons[8] ? 1.0f : 0.0f; }
    float RightTriggerValue() const override { return DownButtons[7] ? 1.0f : 0.0f; }
    void Update() override {}
    void Vibrate(InputManager::VibrationFileType type, engine::Component* requester) override;

  protected:
    int numberOfControllers() const override { return 9; }
    float stickInputThreshold() const override { return 0.6f; }
    float analogInputScaleFactor() const override { return 32768.0f; }

  private:
    void initVariables() {}
    void initVibrationHandlers() {}
    void callControllerApplet() {}
    void updateAllGamepadStates() {}
    void clampValues();
    void checkIfAnalogDirectionChanged();

    std::array<engine::Vector2, 9> npadLeftStickValues{}, npadRightStickValues{};
    std::array<bool, 9> npadsInitialized{};
    engine::Vector2 rightStickValue{}, leftStickValue{};
};

class NintendoControllerVibrationHandler {
  public:
    static constexpr int VIBRATION_DEVICE_COUNT_MAX = 2;
    enum class VibrationDeviceType { LEFT = 0, RIGHT = 1, BOTH = 2 };
    void UpdateVibrationDeviceHandles() {}
    void Update() {}
    engine::Routine simpleVibrationYourTurn(VibrationDeviceType deviceType);
    engine::Routine simpleVibrationRubyGained(VibrationDeviceType deviceType);
    engine::Routine mem(VibrationDeviceType deviceType);

  private:
    bool vibrating = false, terminateVibration = false, simpleVibrationRunning = false;
    float vibrationForce = 0.5f;
    int currentSapleIndex = 0;
};

class NintendoVibrationFilesManager {
  public:
    static inline const std::string asstetsPath = "Vibration Files/";
    void LoadAllFiles() {}
};
