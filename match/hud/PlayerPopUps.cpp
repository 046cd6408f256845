/*
 * Runs two match pop-ups, one that announces a turn and closes by itself and one that reports a
 * surrender and waits for the player. Each registers itself as the current instance when it starts
 * up, fills its widgets from the player's data in Show and leaves fading and the close event to
 * the base window. The build functions lay out the widgets and must run before Show can fill them,
 * though a missing widget is skipped.
 */
#include "match/hud/PlayerPopUps.h"

#include <string>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/Localization.h"
#include "match/hud/HudArt.h"
#include "match/hud/HudWidgets.h"
#include "match/hud/PlayerAvatar.h"
#include "match/hud/PlayerResultHeader.h"
#include "match/hud/PlayerViewOf.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "rules/PlayerInfo.h"

namespace {
engine::Ref<PopUpWindowPlayerTurn> turnInstance;
engine::Ref<PopUpWindowPlayerSurrender> surrenderInstance;
}  // namespace

// ---- the turn pop-up ----

PopUpWindowPlayerTurn* PopUpWindowPlayerTurn::Instance() {
    return turnInstance.get();
}

void PopUpWindowPlayerTurn::StartUp() {
    PopUpWindow::StartUp();
    turnInstance = this;
}

void PopUpWindowPlayerTurn::TearDown() {
    // A newer pop-up may already have registered itself, and tearing down the old one must not
    // clear that entry.
    if (turnInstance.get() == this) turnInstance.reset();
}

void PopUpWindowPlayerTurn::Show(const PlayerInfo& playerInfo,
                                 OnCloseWindowWithConfirmOptionHandler closeWindowWithConfirmOptionHandler) {
    const PlayerColor color = playerInfo.PlayerColor();
    if (playerIconImage) {
        playerIconImage->SetSprite(HudArt::Share(GlobalConsts::GetActivePlayerSptiteFromPlayerColor(color)));
    }
    bool face = false;
    if (playerAvatar) {
        playerAvatar->SetPlayerColor(color);
        face = playerAvatar->PlayerColor() != PlayerColor::NoColor;
    }
    // The still icon stands in only when the avatar could not make a face for this colour.
    if (playerIconImage) playerIconImage->SetEnabled(!face);
    if (playerNameLabel) {
        playerNameLabel->text = playerInfo.Name();
        playerNameLabel->color = GlobalConsts::GetColorFromPlayerColor(color);
    }
    if (closeWindowWithConfirmOptionHandler) {
        OnCloseWindowWithConfirmOption.Subscribe(std::move(closeWindowWithConfirmOptionHandler));
    }
    showWindow();
    // Closing switches input off, so a pop-up shown again has to switch it back on.
    if (popUpCanvasGroup) {
        popUpCanvasGroup->interactable = true;
        popUpCanvasGroup->blocksRaycasts = true;
    }
    // A second Show while the pop-up is open starts the full time anew; the earlier timer would
    // otherwise close it too soon.
    StopRoutine(keepRoutine_);
    keepRoutine_ = StartRoutine(closeAfterKeepTime());
}

engine::Routine PopUpWindowPlayerTurn::closeAfterKeepTime() {
    // The show animation is added, so the 1.25 s count from when the window has fully appeared.
    co_await engine::WaitSeconds(keepPopUpTime + showHideDuration);
    // Cleared before the close, because OnCancelButtonClicked stops whatever this handle names and
    // that would be the routine now running.
    keepRoutine_ = {};
    if (IsVisbile() && !proceedingHideAnimation()) OnCancelButtonClicked();
}

void PopUpWindowPlayerTurn::OnCancelButtonClicked() {
    // A tap and the timer are one close: whichever comes first, the other finds nothing to do.
    if (!IsVisbile() || proceedingHideAnimation()) return;
    StopRoutine(keepRoutine_);
    if (popUpCanvasGroup) {
        // Input goes off at once, so the window takes no taps while it fades out.
        popUpCanvasGroup->interactable = false;
        popUpCanvasGroup->blocksRaycasts = false;
    }
    // A tap can arrive while the window is still fading in, so that animation ends before the
    // closing one begins.
    cancelShowAnimation();
    PopUpWindow::OnCancelButtonClicked();
}

void PopUpWindowPlayerTurn::afterFadeOutWindowOperations() {
    PopUpWindow::afterFadeOutWindowOperations();
    // NoColor destroys the face and with it the idle loop, so nothing animates behind a hidden
    // pop-up; the next Show makes a new face even for the same colour.
    if (playerAvatar) playerAvatar->SetPlayerColor(PlayerColor::NoColor);
}

// ---- the surrender pop-up ----

PopUpWindowPlayerSurrender* PopUpWindowPlayerSurrender::Instance() {
    return surrenderInstance.get();
}

void PopUpWindowPlayerSurrender::StartUp() {
    PopUpWindow::StartUp();
    surrenderInstance = this;
}

void PopUpWindowPlayerSurrender::TearDown() {
    if (surrenderInstance.get() == this) surrenderInstance.reset();
}

void PopUpWindowPlayerSurrender::Show(
    const PlayerInfo& playerInfo, OnCloseWindowWithConfirmOptionHandler closeWindowWithConfirmOptionHandler) {
    if (TitleLabel) {
        TitleLabel->text =
            Localization::Format(LocalizationTable::Current().Get("SurrenderedKey"), {playerInfo.Name()});
    }
    if (playerView) playerView->Setup(HudPlayerOf(playerInfo));
    if (closeWindowWithConfirmOptionHandler) {
        OnCloseWindowWithConfirmOption.Subscribe(std::move(closeWindowWithConfirmOptionHandler));
    }
    // No timer is started here, unlike the turn pop-up, so the window stays until it is closed.
    showWindow();
}

// ---- layouts ----

using engine::Color;
using engine::ui::TextAnchor;
using namespace HudWidgets;

namespace {
// The faces are templates; a pop-up built before the HUD registers them itself.
void EnsureFaceTemplates() {
    engine::Engine* engine = engine::Engine::Current();
    // The five faces are registered together, so finding the first is enough to know that the
    // others are there.
    if (engine != nullptr && engine->templates().Find("Animation Prefabs/Avatars/PlayerFace1") == nullptr) {
        RegisterPlayerFaceTemplates(engine->templates());
    }
}
}  // namespace

PopUpWindowPlayerTurn* BuildPopUpWindowPlayerTurn(engine::GameObject* parent) {
    EnsureFaceTemplates();
    const engine::Vector2 size{460, 190};
    auto* popUp = PopUpLayer<PopUpWindowPlayerTurn>("Player Turn Pop Up", parent, size,
                                                    engine::Color(0.05f, 0.07f, 0.12f, 0.30f));
    popUp->silencePopUp = false;
    engine::GameObject* main = popUp->mainWindowTransform.get();
    // Discs of 136 and 124 on one centre leave a wooden ring 6 wide, and the icon and avatar share
    // that centre.
    Disc("FaceRim", main, {0, 0.5f}, {96, 0}, 136, HudArt::kWood);
    Disc("FaceBack", main, {0, 0.5f}, {96, 0}, 124, HudArt::kParchmentDark);
    popUp->playerIconImage = Picture("PlayerIcon", main, {0, 0.5f}, {96, 0}, {104, 104}, "");
    engine::GameObject* avatar = Node("PlayerAvatar", main, {0, 0.5f}, {0.5f, 0.5f}, {96, 0}, {112, 112});
    popUp->playerAvatar = avatar->AddComponent<PlayerAvatar>();
    popUp->TitleLabel = Label("Title", main, {0, 0.5f}, {0, 0.5f}, {178, 22}, {262, 56}, 38,
                              TextAnchor::MiddleLeft, HudArt::kWoodDark, true);
    popUp->TitleLabel->text = LocalizationTable::Current().Get("PlayerTurnTxt");
    popUp->playerNameLabel = Label("PlayerName", main, {0, 0.5f}, {0, 0.5f}, {180, -30}, {260, 36}, 24,
                                   TextAnchor::MiddleLeft, HudArt::kWood, true);
    return popUp;
}

PopUpWindowPlayerSurrender* BuildPopUpWindowPlayerSurrender(engine::GameObject* parent) {
    EnsureFaceTemplates();
    const engine::Vector2 size{520, 290};
    auto* popUp = PopUpLayer<PopUpWindowPlayerSurrender>("Player Surrender Pop Up", parent, size);
    engine::GameObject* main = popUp->mainWindowTransform.get();
    Picture("Flag", main, {0.5f, 1}, {0, -48}, {64, 64}, "ic_menu_surrender");
    popUp->TitleLabel = Label("Title", main, {0.5f, 1}, {0.5f, 1}, {0, -86}, {460, 44}, 28,
                              TextAnchor::MiddleCenter, HudArt::kWoodDark, true);
    PlayerResultHeader* header = BuildPlayerResultHeader(main);
    // The header places itself in the middle when built; this moves it 14 down to fit between
    // title and button.
    Rt(header->gameObject())->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -14}, {300, 80});
    popUp->playerView = header;
    popUp->ConfirmButton = CaptionButton("Confirm", main, {0.5f, 0}, {0.5f, 0}, {0, 22}, {200, 54},
                                         Color::FromBytes(25, 145, 70), Color::White(),
                                         LocalizationTable::Current().Get("Confirm"));
    return popUp;
}
