#pragma once

#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Object.h"
#include "services/VelloranServerConnectionManager.h"

class PlayFabIntegration;
namespace engine::ui {
class Button;
class InputField;
class Toggle;
}  // namespace engine::ui

// Sends one problem report at a time to the maker's feedback service: the player's message, the device,
// the version, the account and the room, optionally with the last autosaved game. Nothing of a report is
// logged but its status.
class LogsSender : public VelloranServerConnectionManager {
  public:
    enum class SendLogStatus {
        NO_TYPE = 0,
        SUCCESS = 1,
        FAILED = 2,
        CONNECTION_NOT_ALLOWED = 3,
        ANOTHER_ONGOING_CONNECTION = 4
    };

    struct FeedbackRequestData {
        std::string UserMessage, GameLog;
        bool Auto = false;
        std::string UserTitle, Platform, AppVersion, DeviceModel, NetworkMode, UserID, UserEmail, RoomID;
        std::string ToText() const;
        std::string ToJson() const;
    };

    static inline const std::string feedbackURL = "feedback/ci/index.php/report/send";
    static inline const std::string noSaveMarker =
        "[!Bład przy odczycie pliku, lub pusty/nieistniejący plik] ";
    static inline const std::string accountEmailMarker = " UWAGA mail z Playfab - nie z formularza";
    // The client's cap on the attached game; the service refuses more.
    static constexpr size_t MaxGameLogBytes = 2u << 20;

    using OnLogSendOperationEndHandler = engine::Event<LogsSender*, SendLogStatus, std::string>;
    OnLogSendOperationEndHandler OnLogSendOperationEnd;

    void SendLogToServer(const std::string& userMessage, bool sendLastSave, const std::string& userEmail,
                         bool backgroundAutoLog);

    static std::string SendLogStatusName(SendLogStatus status);

    // The signed-in account as the report names it.
    struct Account {
        bool loggedIn = false;
        std::string id, email;
    };
    // The backend client and the current room, for the report; none while they do not exist.
    static void SetPlayFab(const PlayFabIntegration* playFab);
    static void SetAccountSource(std::function<Account()> account);
    static void SetRoomIdSource(std::function<std::string()> roomId);

  protected:
    engine::Routine WWWRequest() override;
    void OnConnectionNotAllowed(OnlineFeaturePermissionState state) override;

  private:
    std::string logString;
    FeedbackRequestData feedbackRequestData;
};

// The feedback window's component: the message field, the attach-the-last-game toggle and the send
// button over the sender on the same object.
class FeedbackWindow : public engine::Component {
  public:
    engine::Ref<engine::ui::InputField> descriptionInputField;
    engine::Ref<engine::ui::Toggle> sendLastSavedGameToggle;
    engine::Ref<engine::ui::Button> sendButton;
    engine::Ref<LogsSender> logSender;

    void OnSendButtonClicked();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void onLogSendOperationEnd(LogsSender::SendLogStatus status, const std::string& answer);
    std::uint64_t subscription_ = 0;
};
