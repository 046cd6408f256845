/*
 * Lets the player pick one of five colours, either in a panel row or in a pop-up around it. A
 * click travels up through three events: the button raises its own colour, the panel stores it as
 * the selection and raises it again, and the pop-up answers by confirming. The pop-up reads the
 * colour back from the panel, so the selection has to be stored before the panel's event goes out.
 * Show resets the panel first, so a cancel without a pick reports NoColor.
 */
#include "menus/PlayerColorChoice.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "match/hud/HudArt.h"
#include "match/hud/PlayerAvatar.h"
#include "rules/GlobalConsts.h"

using engine::ui::Button;

namespace {
engine::Ref<ColorSelectionPopUp> colorInstance;
}  // namespace

void PlayerColorButton::Awake() {
    if (!mainButton) mainButton = GetComponent<Button>();
    if (mainButton)
        mainButton->onClick.Subscribe([this](Button*) { OnPlayerColorButtonClicked.Raise(playerColor); },
                                      this);
}

void PlayerColorButton::OnDestroy() {
    if (mainButton) mainButton->onClick.UnsubscribeAll(this);
}

void PlayerColorButton::SetPlayerColor(::PlayerColor color) {
    playerColor = color;
    if (playerCharacterIconImage) {
        if (playerAvatar) playerAvatar->SetPlayerColor(color);
        playerCharacterIconImage->SetSprite(
            HudArt::Share(GlobalConsts::GetActivePlayerSptiteFromPlayerColor(color)));
        // Asked of the avatar after it got the colour, not taken from the parameter: the still
        // icon stays on if the avatar is absent or reports NoColor.
        const bool faceShown = playerAvatar && playerAvatar->PlayerColor() != ::PlayerColor::NoColor;
        playerCharacterIconImage->SetEnabled(!faceShown);
    }
    if (playerCrestIconImage)
        playerCrestIconImage->SetSprite(
            HudArt::Share(GlobalConsts::GetCrestIconSptiteFromPlayerColor(color)));
    if (playerCharacterBackgroundFrameImage)
        playerCharacterBackgroundFrameImage->color = GlobalConsts::GetColorFromPlayerColor(color);
}

bool PlayerColorButton::Interactable() const {
    return mainButton && mainButton->interactable();
}

void PlayerColorButton::SetInteractable(bool on) {
    if (mainButton) mainButton->SetInteractable(on);
}

void PlayerColorSelectionPanel::OnEnable() {
    makeMissingButtons();
}

void PlayerColorSelectionPanel::makeMissingButtons() {
    if (!colorButtonPrefab) return;
    // Position decides colour: the button at index 0 gets colour 1, the one at index 4 colour 5.
    // Buttons already present are kept, so repeated calls add only what is short.
    while (colorsButtons.size() < 5) {
        const auto color = static_cast<::PlayerColor>(colorsButtons.size() + 1);
        PlayerColorButton* button = colorButtonPrefab(gameObject());
        if (button == nullptr) return;
        button->SetPlayerColor(color);
        button->OnPlayerColorButtonClicked.Subscribe(
            [this](::PlayerColor picked) {
                selected_ = picked;
                OnPlayerColorSelected.Raise(picked);
            },
            this);
        colorsButtons.emplace_back(button);
    }
}

void PlayerColorSelectionPanel::Setup(const std::vector<bool>& avaiableColors) {
    makeMissingButtons();
    // A short vector disables the rest: {true, false} leaves colour 1 clickable and turns off
    // colours 2 to 5.
    for (std::size_t i = 0; i < colorsButtons.size(); ++i)
        if (colorsButtons[i])
            colorsButtons[i]->SetInteractable(i < avaiableColors.size() && avaiableColors[i]);
    selected_ = ::PlayerColor::NoColor;
}

ColorSelectionPopUp* ColorSelectionPopUp::Instance() {
    return colorInstance.get();
}

void ColorSelectionPopUp::StartUp() {
    PopUpWindow::StartUp();
    colorInstance = this;
    if (playerColorSelectionPanel)
        playerColorSelectionPanel->OnPlayerColorSelected.Subscribe(
            [this](::PlayerColor) { OnConfirmButtonClicked(); }, this);
}

void ColorSelectionPopUp::TearDown() {
    if (playerColorSelectionPanel) playerColorSelectionPanel->OnPlayerColorSelected.UnsubscribeAll(this);
    OnCloseWindowWithConfirmOption.Clear();
    // Cleared only while it still points here, so tearing down an older pop-up doesn't unset one
    // that started later.
    if (colorInstance.get() == this) colorInstance.reset();
}

void ColorSelectionPopUp::Show(const std::vector<bool>& availableColors,
                               OnCloseWindowWithConfirmOptionHandler handler) {
    if (playerColorSelectionPanel) playerColorSelectionPanel->Setup(availableColors);
    if (handler) OnCloseWindowWithConfirmOption.Subscribe(std::move(handler));
    showWindow();
}

void ColorSelectionPopUp::closeWith(bool confirmed) {
    const ::PlayerColor color =
        playerColorSelectionPanel ? playerColorSelectionPanel->SelectedPlayerColor() : ::PlayerColor::NoColor;
    // Handlers run before Close, because Close clears them.
    if (OnCloseWindowWithConfirmOption.HasSubscribers())
        OnCloseWindowWithConfirmOption.Raise(confirmed, color);
    Close();
}

void ColorSelectionPopUp::OnConfirmButtonClicked() {
    closeWith(true);
}

void ColorSelectionPopUp::OnCancelButtonClicked() {
    closeWith(false);
}

void ColorSelectionPopUp::Close() {
    if (!IsVisbile()) return;
    // Handlers last for one showing; dropping them here keeps an earlier caller from hearing the
    // next answer.
    OnCloseWindowWithConfirmOption.Clear();
    PopUpWindow::Close();
}
