#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Object.h"
#include "services/VelloranServerConnectionManager.h"
#include "services/VersionData.h"

namespace engine::ui {
class Text;
}

// The version-support client: posts the client's version once after it is made and again, at most
// every ten minutes, whenever a menu asks; the menus learn from its last answer whether online play is
// open and why not. One per run, on an object that survives scene changes.
class GameVersionManager : public VelloranServerConnectionManager {
  public:
    using OnGameVersionCheckedHandler = engine::Event<>;
    static constexpr std::int64_t downloadInterval = 600000;
    static inline const std::string VersionPath = "assets/Common/VersionSupport/version.php";

    static GameVersionManager* Instance();
    static bool IsInstanceActive();

    void CheckVersionWithServer();

    ::ClientVersionState GameClientVersionState() const { return versionData.ClientVersionState; }
    ::OnlineMultiplayerState OnlineMultiplayerState() const { return versionData.OnlineMultiplayerState; }
    bool IsOnlinePlayAvailable() const { return versionData.IsOnlinePlayAvailable(); }
    ::VersionData VersionData() const { return versionData.GetCopy(); }
    bool IsDataFromServer() const { return dataFromServerProcessed; }
    bool IsCheckingVersion() const { return isCheckingVersion; }

    // The application's version text.
    static std::string ClientAppVersion();

    // Raised after every accepted answer.
    OnGameVersionCheckedHandler OnVersionDataCheckedWithServer;

    // The game clock the throttle reads (milliseconds); none restores the real one.
    static void SetClock(std::function<std::int64_t()> clock);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    engine::Routine WWWRequest() override;
    void OnConnectionNotAllowed(OnlineFeaturePermissionState state) override;

  private:
    engine::Routine firstRun();
    engine::Routine throttledCheck();
    static std::int64_t Now();

    ::VersionData versionData;
    std::int64_t lastDownloadTime = 0;
    bool dataFromServerProcessed = false;
    bool isCheckingVersion = false;
};

// A label showing "v" and the application's version; showing it makes the version client exist.
class GameVersionDisplayer : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> versionLabel;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void refresh();
};
