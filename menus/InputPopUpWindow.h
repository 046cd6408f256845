#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Event.h"
#include "engine/Object.h"
#include "frame/ui/PopUpWindow.h"

class TarqInputField;

// The menu scene's one-line text prompt: title, one field with a placeholder, Confirm and Cancel. The
// handlers get (confirmed, text as typed) when it closes by Confirm, Return in the field, Cancel or a
// background click; Close alone (Escape) runs none. The field is emptied on closing, so no typed password
// stays in a hidden field.
class InputPopUpWindow : public PopUpWindow {
  public:
    enum class ContentType { Standard, Name, Password };
    using OnCloseWindowWithConfirmOptionHandler =
        std::function<void(bool userConfirmedAction, const std::string& inputValue)>;
    static constexpr const char* defaultPasswordKey = "EnterPasswordToJoin";

    engine::Ref<TarqInputField> inputField;
    engine::Event<bool, const std::string&> OnCloseWindowWithConfirmOption;

    static InputPopUpWindow* Instance();

    // No title (nullopt) shows the password question; an empty one stays empty.
    void Show(ContentType contentType, const std::string& placeholderString,
              OnCloseWindowWithConfirmOptionHandler handler,
              std::optional<std::string> message = std::nullopt);
    void OnConfirmButtonClicked() override;
    void OnCancelButtonClicked() override;
    void Close() override;
    void OnInputFieldSubmit(TarqInputField* sender);

  protected:
    void StartUp() override;
    void TearDown() override;

  private:
    void closeWith(bool confirmed);
    bool nameContent_ = false;
};
