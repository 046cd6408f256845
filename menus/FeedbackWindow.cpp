/*
 * Takes one feedback report at a time from the form to the sender and shows the outcome. A click
 * puts up the loading pop-up and sets sending_. However the report ends, the result comes back
 * through OnLogSendOperationEnd, which takes the pop-up down and picks the message.
 */
#include "menus/FeedbackWindow.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "frame/ui/PopUpWindow.h"
#include "rules/LocalizationTable.h"

namespace {
constexpr const char* kNoService = "No feedback service is set in this build";
}

void FeedbackWindow::Awake() {
    if (sendLastSavedGameToggle) sendLastSavedGameToggle->SetIsOn(true);
    if (sendButton)
        sendButton->onClick.Subscribe([this](engine::ui::Button*) { OnSendButtonClicked(); }, this);
}

void FeedbackWindow::OnSendButtonClicked() {
    if (!descriptionInputField || !sendLastSavedGameToggle) return;
    if (LoadingPopUpWindow* loading = LoadingPopUpWindow::Instance()) loading->Show();
    // A click during a send gets a failure answer of its own, and sending_ stays set for the
    // report still under way.
    if (sending_) {
        OnLogSendOperationEnd(SendLogStatus::ANOTHER_ONGOING_CONNECTION, "");
        return;
    }
    // Set before the sender is called, so a reply made within that call still finds the flag to
    // clear.
    sending_ = true;
    if (!sender) {
        StartRoutine(failWithoutService());
        return;
    }
    // The reply may come after the window is gone; the Ref then tests false and the answer is
    // dropped.
    engine::Ref<FeedbackWindow> self(this);
    sender(descriptionInputField->text(), sendLastSavedGameToggle->isOn(),
           [self](SendLogStatus status, const std::string& answer) {
               if (self) self->OnLogSendOperationEnd(status, answer);
           });
}

// No host to post to: the report fails as a transport error would, a frame later.
engine::Routine FeedbackWindow::failWithoutService() {
    co_await engine::NextFrame();
    OnLogSendOperationEnd(SendLogStatus::FAILED, kNoService);
}

void FeedbackWindow::OnLogSendOperationEnd(SendLogStatus status, const std::string& answer) {
    if (status != SendLogStatus::ANOTHER_ONGOING_CONNECTION) sending_ = false;
    if (LoadingPopUpWindow* loading = LoadingPopUpWindow::Instance()) loading->Close();
    // This status ends without a message; the loading pop-up is already closed by now.
    if (status == SendLogStatus::CONNECTION_NOT_ALLOWED) return;
    const LocalizationTable& texts = LocalizationTable::Current();
    PopUpWindowWithMessage* message = PopUpWindowWithMessage::Instance();
    if (status == SendLogStatus::SUCCESS) {
        if (message) message->Show(texts.Get("FeedbackReceivedMsgTxt"), texts.Get("FeedbackReceivedTxt"));
        if (descriptionInputField) descriptionInputField->SetText("");
        return;
    }
    if (message) message->Show(texts.Get("FailInternetConnectionTitleTxt"), texts.Get("OperationFailedKey"));
    engine::Log::Error("Send Feedback error. Server Response Message: " + answer);
}
