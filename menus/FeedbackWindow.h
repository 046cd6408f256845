#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine::ui {
class Button;
class InputField;
class Toggle;
}  // namespace engine::ui

// The least of the feedback form on the help window's feedback page: a description, whether to send the
// last saved game, and the send button. The sending itself belongs to the maker's web services; until
// those are set a send takes the failure path: the loading pop-up, then the failure message, with the
// description kept for another try.
class FeedbackWindow : public engine::Component {
  public:
    enum class SendLogStatus {
        NO_TYPE = 0,
        SUCCESS = 1,
        FAILED = 2,
        CONNECTION_NOT_ALLOWED = 3,
        ANOTHER_ONGOING_CONNECTION = 4
    };
    using Reply = std::function<void(SendLogStatus status, const std::string& answer)>;
    // Sends one report and answers once, on the main thread; unset while no feedback service is built.
    using Sender = std::function<void(const std::string& description, bool sendLastSave, Reply reply)>;

    engine::Ref<engine::ui::InputField> descriptionInputField;
    engine::Ref<engine::ui::Toggle> sendLastSavedGameToggle;
    engine::Ref<engine::ui::Button> sendButton;
    Sender sender;

    void OnSendButtonClicked();
    void OnLogSendOperationEnd(SendLogStatus status, const std::string& answer);

  protected:
    void Awake() override;

  private:
    engine::Routine failWithoutService();
    bool sending_ = false;
};
