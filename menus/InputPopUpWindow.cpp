/*
 * Runs a text prompt that other menu code reaches through one shared reference, set in StartUp and
 * given up in TearDown. Show prepares the field and subscribes the caller's handler; a button or a
 * submit then goes through closeWith, which raises the event before Close clears its subscribers
 * and the field.
 */
#include "menus/InputPopUpWindow.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "frame/ui/TarqInputField.h"
#include "rules/LocalizationTable.h"

namespace {
engine::Ref<InputPopUpWindow> instance;

// Names start their words in capitals as they are typed.
std::string CapitaliseWords(const std::string& text) {
    // Just the letters a to z after a space or at the start change, so "anna maria" becomes "Anna
    // Maria" and "jean-luc" becomes "Jean-luc". The length stays the same.
    std::string out = text;
    bool start = true;
    for (char& c : out) {
        if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        start = c == ' ';
    }
    return out;
}
}  // namespace

InputPopUpWindow* InputPopUpWindow::Instance() {
    return instance.get();
}

void InputPopUpWindow::StartUp() {
    PopUpWindow::StartUp();
    instance = this;
    if (inputField) {
        inputField->OnInputFieldSubmit.Subscribe([this](TarqInputField* f) { OnInputFieldSubmit(f); }, this);
        inputField->onValueChanged.Subscribe(
            [this](const std::string& text) {
                if (nameContent_ && inputField) {
                    const std::string capitalised = CapitaliseWords(text);
                    // Text that is already capitalised is not set again, so a change event raised
                    // by SetText itself would end here instead of looping.
                    if (capitalised != text) inputField->SetText(capitalised);
                }
            },
            this);
    }
}

void InputPopUpWindow::TearDown() {
    if (inputField) {
        inputField->OnInputFieldSubmit.UnsubscribeAll(this);
        inputField->onValueChanged.UnsubscribeAll(this);
    }
    OnCloseWindowWithConfirmOption.Clear();
    // A window that started later has taken over the reference and must keep it.
    if (instance.get() == this) instance.reset();
}

void InputPopUpWindow::Show(ContentType contentType, const std::string& placeholderString,
                            OnCloseWindowWithConfirmOptionHandler handler,
                            std::optional<std::string> message) {
    if (inputField) {
        inputField->SetText("");
        // The engine field gets no name type: a name is a Standard field plus this flag, which the
        // change handler reads.
        nameContent_ = contentType == ContentType::Name;
        inputField->contentType = contentType == ContentType::Password
                                      ? engine::ui::InputField::ContentType::Password
                                      : engine::ui::InputField::ContentType::Standard;
        if (auto* placeholder = dynamic_cast<engine::ui::Text*>(inputField->placeholder.get()))
            placeholder->text = placeholderString;
    }
    if (handler) OnCloseWindowWithConfirmOption.Subscribe(std::move(handler));
    if (TitleLabel)
        TitleLabel->text = message ? *message : LocalizationTable::Current().Get(defaultPasswordKey);
    showWindow();
}

void InputPopUpWindow::closeWith(bool confirmed) {
    // Copied before Close empties the field.
    const std::string text = inputField ? inputField->text() : std::string();
    if (OnCloseWindowWithConfirmOption.HasSubscribers())
        OnCloseWindowWithConfirmOption.Raise(confirmed, text);
    Close();
}

void InputPopUpWindow::OnConfirmButtonClicked() {
    closeWith(true);
}

void InputPopUpWindow::OnCancelButtonClicked() {
    closeWith(false);
}

void InputPopUpWindow::Close() {
    // A hidden window has nothing to close, so a repeated call ends here.
    if (!IsVisbile()) return;
    OnCloseWindowWithConfirmOption.Clear();
    if (inputField) inputField->SetText("");
    PopUpWindow::Close();
}

void InputPopUpWindow::OnInputFieldSubmit(TarqInputField*) {
    if (IsVisbile()) OnConfirmButtonClicked();
}
