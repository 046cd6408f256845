/*
 * Gathers a problem report, posts it as a form and tells the feedback window how it ended.
 * SendLogToServer fills the pending report from its arguments, the autosave and the account and
 * room sources, then starts the connection routine; WWWRequest turns that report into form fields,
 * clears it and waits for the answer. The outcome travels back through OnLogSendOperationEnd,
 * which is also raised when a report is refused. The window opens its loading pop-up before
 * sending and closes it in the handler of that event.
 */
#include "services/LogsSender.h"

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "frame/GlobalPrefs.h"
#include "frame/ui/PopUpWindow.h"
#include "rules/ComplexGameInfo.h"
#include "rules/GameDataManager.h"
#include "rules/GameState.h"
#include "rules/LocalizationTable.h"
#include "services/GameVersionManager.h"
#include "services/MakerWebService.h"
#include "services/PlayFabIntegration.h"

namespace {

// An empty function means no account is known; the report then goes out with a blank user ID.
std::function<LogsSender::Account()>& AccountSource() {
    static std::function<LogsSender::Account()> account;
    return account;
}

std::function<std::string()>& RoomId() {
    static std::function<std::string()> roomId;
    return roomId;
}

}  // namespace

// The lambda keeps the raw pointer and asks it anew for each report, so login changes are picked
// up. The object must stay alive until this is called with nullptr or another source is set.
void LogsSender::SetPlayFab(const PlayFabIntegration* playFab) {
    if (playFab == nullptr) {
        AccountSource() = nullptr;
        return;
    }
    AccountSource() = [playFab] {
        return Account{playFab->IsLoggedIn(), playFab->PlayfabId(), playFab->Email()};
    };
}

void LogsSender::SetAccountSource(std::function<Account()> account) {
    AccountSource() = std::move(account);
}

void LogsSender::SetRoomIdSource(std::function<std::string()> roomId) {
    RoomId() = std::move(roomId);
}

std::string LogsSender::SendLogStatusName(SendLogStatus status) {
    switch (status) {
        case SendLogStatus::NO_TYPE:
            return "NO_TYPE";
        case SendLogStatus::SUCCESS:
            return "SUCCESS";
        case SendLogStatus::FAILED:
            return "FAILED";
        case SendLogStatus::CONNECTION_NOT_ALLOWED:
            return "CONNECTION_NOT_ALLOWED";
        case SendLogStatus::ANOTHER_ONGOING_CONNECTION:
            return "ANOTHER_ONGOING_CONNECTION";
    }
    // Reached for a value outside the enumerators; the switch has no default, so a compiler that
    // checks switches can point out a newly added one.
    return "NO_TYPE";
}

// The text holds the message, the e-mail and the whole game log, so passing it to the engine log
// would put the full report there.
std::string LogsSender::FeedbackRequestData::ToText() const {
    return "UserMessage: " + UserMessage + "\nAuto: " + (Auto ? "TRUE" : "FALSE") +
           "\nUserTitle: " + UserTitle + "\nPlatform: " + Platform + "\nAppVersion: " + AppVersion +
           "\nDeviceModel: " + DeviceModel + "\nNetworkMode: " + NetworkMode + "\nUserID: " + UserID +
           "\nUserEmail: " + UserEmail + "\nRoomID: " + RoomID + "\nGameLog: " + GameLog + "\n";
}

// Auto stays a JSON boolean here, while the posted form spells it TRUE or FALSE. dump() throws on
// strings that are not valid UTF-8.
std::string LogsSender::FeedbackRequestData::ToJson() const {
    return nlohmann::json{{"UserMessage", UserMessage},
                          {"GameLog", GameLog},
                          {"Auto", Auto},
                          {"UserTitle", UserTitle},
                          {"Platform", Platform},
                          {"AppVersion", AppVersion},
                          {"DeviceModel", DeviceModel},
                          {"NetworkMode", NetworkMode},
                          {"UserID", UserID},
                          {"UserEmail", UserEmail},
                          {"RoomID", RoomID}}
        .dump();
}

void LogsSender::SendLogToServer(const std::string& userMessage, bool sendLastSave,
                                 const std::string& userEmail, bool backgroundAutoLog) {
    // Refused before logString or the pending report is touched. The event fires inside this call,
    // so a caller must be ready for it before SendLogToServer returns.
    if (InConnection()) {
        OnLogSendOperationEnd.Raise(this, SendLogStatus::ANOTHER_ONGOING_CONNECTION, "");
        return;
    }
    logString.clear();
    std::string message = userMessage;
    std::string networkMode = "Invalid";
    if (sendLastSave) {
        const std::optional<ComplexGameInfo> saved =
            GameDataManager::GetAutosaveGameData(false, GlobalPrefs::LastGameWasOnline());
        // A save without a gameState counts as no save: the log stays empty, the network mode
        // stays "Invalid" and the marker is put before the player's message. Without sendLastSave
        // the mode is "Invalid" too, but no marker is added.
        if (saved && saved->gameState) {
            logString = GameDataManager::SaveGameToFormatedString(&*saved);
            networkMode = saved->gameState->MultiplayerGame() ? "Online" : "Local";
        } else {
            message = noSaveMarker + message;
        }
    }
    // The service takes at most 2 MiB of log: a longer one is cut rather than refused.
    if (logString.size() > MaxGameLogBytes) logString.resize(MaxGameLogBytes);

    FeedbackRequestData data;
    data.UserMessage = message;
    data.GameLog = logString;
    data.Auto = backgroundAutoLog;
    data.UserTitle = "";
    data.Platform = "GooglePlay";
    data.AppVersion = GameVersionManager::ClientAppVersion();
    data.DeviceModel = SDL_GetPlatform();
    data.NetworkMode = networkMode;
    // With no source the default Account has loggedIn false, so neither its ID nor its e-mail is
    // used.
    const Account account = AccountSource() ? AccountSource()() : Account{};
    data.UserID = account.loggedIn ? account.id : "";
    // An address passed by the caller wins. The account's is used when that is empty and the user
    // is logged in, with a marker appended so the reader can tell where it came from.
    data.UserEmail = userEmail;
    if (data.UserEmail.empty() && account.loggedIn && !account.email.empty())
        data.UserEmail = account.email + accountEmailMarker;
    data.RoomID = RoomId() ? RoomId()() : "";
    // WWWRequest takes no arguments and reads the report from this member, so it must be in place
    // before the routine starts.
    feedbackRequestData = std::move(data);

    engine::Log::Info("Starting sending a feedback to the server:");
    StartRoutine(SendRequestToServer(false));
}

engine::Routine LogsSender::WWWRequest() {
    SendLogStatus status = SendLogStatus::NO_TYPE;
    std::string answer;
    const FeedbackRequestData& d = feedbackRequestData;
    const MakerWebService::Form form{{"desc", d.UserMessage},          {"log", d.GameLog},
                                     {"game", GamePostParameterValue}, {"auto", d.Auto ? "TRUE" : "FALSE"},
                                     {"title", d.UserTitle},           {"platform", d.Platform},
                                     {"clientVersion", d.AppVersion},  {"device", d.DeviceModel},
                                     {"networkMode", d.NetworkMode},   {"userID", d.UserID},
                                     {"userEmail", d.UserEmail},       {"roomID", d.RoomID}};
    // The form holds its own copies, so the pending report can be dropped before the wait. From
    // here on d refers to emptied fields and must not be read.
    feedbackRequestData = FeedbackRequestData();
    auto call = MakerWebService::PostForm(MakerWebService::Current().host + feedbackURL, form);
    co_await MakerWebService::Wait(call);
    // Any status outside 200 to 299 counts as a failure, and its error text takes the place of the
    // body as the answer.
    if (call->Failed()) {
        engine::Log::Warning("Feedback send error: " + call->ErrorText());
        status = SendLogStatus::FAILED;
        answer = call->ErrorText();
    } else {
        status = SendLogStatus::SUCCESS;
        answer = call->response.body;
    }
    engine::Log::Info("Feedback server response: " + SendLogStatusName(status));
    OnLogSendOperationEnd.Raise(this, status, answer);
}

void LogsSender::OnConnectionNotAllowed(OnlineFeaturePermissionState) {
    engine::Log::Error("Cannot connect due to permissions.");
    OnLogSendOperationEnd.Raise(this, SendLogStatus::CONNECTION_NOT_ALLOWED, "");
}

// Takes the sender from the same object, replacing one assigned earlier, and hooks up the button
// and the end event. Both lambdas capture this, which is why OnDestroy has to remove them.
void FeedbackWindow::Awake() {
    if (sendLastSavedGameToggle) sendLastSavedGameToggle->SetIsOn(true);
    if (sendButton)
        sendButton->onClick.Subscribe([this](engine::ui::Button*) { OnSendButtonClicked(); }, this);
    logSender = gameObject()->GetComponent<LogsSender>();
    if (logSender)
        subscription_ = logSender->OnLogSendOperationEnd.Subscribe(
            [this](LogsSender*, LogsSender::SendLogStatus status, std::string answer) {
                onLogSendOperationEnd(status, answer);
            });
}

void FeedbackWindow::OnDestroy() {
    if (sendButton) sendButton->onClick.UnsubscribeAll(this);
    if (logSender) logSender->OnLogSendOperationEnd.Unsubscribe(subscription_);
}

void FeedbackWindow::OnSendButtonClicked() {
    if (!logSender || !descriptionInputField || !sendLastSavedGameToggle) return;
    // Shown before sending because a refusal raises the end event during the call below; opened
    // afterwards, the pop-up would stay up with nothing left to close it.
    if (LoadingPopUpWindow* loading = LoadingPopUpWindow::Instance()) loading->Show();
    logSender->SendLogToServer(descriptionInputField->text(), sendLastSavedGameToggle->isOn(), "", false);
}

// The loading pop-up closes whatever the status. A permission refusal then ends without a message
// box, success thanks the player and empties the field, and the other statuses show the failure
// box and keep the typed text for another try.
void FeedbackWindow::onLogSendOperationEnd(LogsSender::SendLogStatus status, const std::string& answer) {
    if (LoadingPopUpWindow* loading = LoadingPopUpWindow::Instance()) loading->Close();
    if (status == LogsSender::SendLogStatus::CONNECTION_NOT_ALLOWED) return;
    const LocalizationTable& texts = LocalizationTable::Current();
    if (status == LogsSender::SendLogStatus::SUCCESS) {
        if (PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance())
            box->Show(texts.Get("FeedbackReceivedMsgTxt"), texts.Get("FeedbackReceivedTxt"));
        if (descriptionInputField) descriptionInputField->SetText("");
        return;
    }
    if (PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance())
        box->Show(texts.Get("FailInternetConnectionTitleTxt"), texts.Get("OperationFailedKey"));
    engine::Log::Error("Send Feedback error. Server Response Message: " + answer);
}
