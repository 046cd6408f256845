/*
 * Runs a pop-up from its first set-up through showing and closing, with a message window and a
 * loading window built on the same base. Showing and closing are routines that run over several
 * frames, and flags shared between them keep them from overlapping: a close waits for a running
 * show, and a second close gives way to the first. Buttons raise the answer to the subscribers and
 * then close the window. A message asked for while the window is up waits until it has gone. Each
 * derived window records itself as the current instance when it is set up and withdraws when it is
 * destroyed.
 */
#include "frame/ui/PopUpWindow.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/SoundEffects.h"
#include "frame/ui/TweenUI.h"
#include "frame/ui/UIOnClickEventDetector.h"
#include "rules/LocalizationTable.h"

using engine::Ref;
using engine::Routine;

namespace {
engine::Tweener* TweenLibrary() {
    engine::Engine* engine = engine::Engine::Current();
    return engine == nullptr ? nullptr : &engine->tweens();
}

void PlaySound(SoundType type) {
    SoundEffects::PlayFx(type);
}

Ref<PopUpWindowWithMessage> messageInstance;
Ref<LoadingPopUpWindow> loadingInstance;
}  // namespace

void PopUpWindow::Start() {
    EnsureStartedUp();
}

// Reached from Start and from showWindow, since a window may be shown before its Start has run.
// The flag keeps the second call from subscribing the buttons twice and from hiding a window that
// is already coming in.
void PopUpWindow::EnsureStartedUp() {
    if (startedUp_) return;
    startedUp_ = true;
    StartUp();
}

void PopUpWindow::StartUp() {
    popUpCanvasGroup = GetComponent<engine::ui::CanvasGroup>();
    if (popUpCanvasGroup) {
        popUpCanvasGroup->alpha = 0;
        popUpCanvasGroup->interactable = false;
        popUpCanvasGroup->blocksRaycasts = false;
    }
    // Passing this as the owner lets OnDestroy take off just these subscriptions. The lambdas hold
    // a bare pointer to the window, so they must not outlive it.
    if (CancelButton)
        CancelButton->onClick.Subscribe([this](engine::ui::Button*) { OnCancelButtonClicked(); }, this);
    if (ConfirmButton)
        ConfirmButton->onClick.Subscribe([this](engine::ui::Button*) { OnConfirmButtonClicked(); }, this);
    if (bakcgroundClickDetector)
        bakcgroundClickDetector->OnClick.Subscribe([this](engine::GameObject* o) { OnBackgroundClicked(o); },
                                                   this);
    visible_ = false;
}

void PopUpWindow::OnDestroy() {
    // Its routines stop with it; nobody is told about a window that went with its scene.
    OnCloseWindowWithConfirmOption.Clear();
    if (CancelButton) CancelButton->onClick.UnsubscribeAll(this);
    if (ConfirmButton) ConfirmButton->onClick.UnsubscribeAll(this);
    if (bakcgroundClickDetector) bakcgroundClickDetector->OnClick.UnsubscribeAll(this);
    TearDown();
}

void PopUpWindow::showWindow() {
    EnsureStartedUp();
    // visible_ stays true until the closing animation ends, so a call during the fade-out does
    // nothing. PopUpWindowWithMessage waits before it calls this.
    if (visible_) return;
    showRoutine_ = StartRoutine(showWindowAnimation());
}

void PopUpWindow::Close() {
    if (!visible_) return;
    StartRoutine(closeWindowAnimation());
    // The answer belongs to one showing: without this, the next message would also call the
    // handler of the last one.
    OnCloseWindowWithConfirmOption.Clear();
}

void PopUpWindow::OnCancelButtonClicked() {
    // The answer must be raised before Close, which drops the subscribers. A handler may itself
    // call Show: that message waits for this window to go, and so subscribes its own handler after
    // the clearing.
    if (OnCloseWindowWithConfirmOption.HasSubscribers()) OnCloseWindowWithConfirmOption.Raise(false);
    Close();
}

void PopUpWindow::OnConfirmButtonClicked() {
    if (OnCloseWindowWithConfirmOption.HasSubscribers()) OnCloseWindowWithConfirmOption.Raise(true);
    Close();
}

void PopUpWindow::OnBackgroundClicked(engine::GameObject*) {
    // A click outside counts as Cancel even when the Cancel button is hidden, so a handler can get
    // false from a message with a single button.
    OnCancelButtonClicked();
}

void PopUpWindow::afterFadeOutWindowOperations() {
    if (!raysInBackgroundImage) return;
    if (engine::Tweener* tweens = TweenLibrary())
        tweens->Stop(raysInBackgroundImage->gameObject(), engine::TweenKind::Rotate);
}

// The stopped routine does not reach its own last line, so the flag is lowered here; left up, it
// would hold closeWindowAnimation in its waiting loop for good.
void PopUpWindow::cancelShowAnimation() {
    proceedingShowAnimation_ = false;
    StopRoutine(showRoutine_);
}

Routine PopUpWindow::showWindowAnimation() {
    if (proceedingShowAnimation_) co_return;
    proceedingShowAnimation_ = true;
    if (!silencePopUp) PlaySound(SoundType::PopUpShow);
    visible_ = true;
    // Raycasts are blocked from the first frame, so clicks do not reach what lies below, while the
    // buttons become usable only once the fade is over.
    if (popUpCanvasGroup) popUpCanvasGroup->blocksRaycasts = true;
    engine::Tweener* tweens = TweenLibrary();
    if (raysInBackgroundImage && tweens != nullptr) {
        engine::TweenOptions options;
        options.ease = engine::Ease::Linear;
        options.name = raysTweenName;
        tweens->RotateForever(raysInBackgroundImage->gameObject(), -1, raysTurnDuration, options);
    }
    if (mainWindowTransform && tweens != nullptr) {
        // Set outright so that the growth starts from initialScale whatever scale the window was
        // left with.
        mainWindowTransform->transform().SetLocalScale(initialScale);
        engine::TweenOptions options;
        options.ease = engine::Ease::OutBack;
        tweens->ScaleTo(mainWindowTransform.get(), {1, 1, 1}, showHideDuration, options);
    }
    // Just the fade is awaited. The scaling runs beside it over the same showHideDuration.
    co_await StartRoutine(TweenUI::FadeInCanvasGroup(popUpCanvasGroup, showHideDuration,
                                                     Ref<engine::Component>(this), engine::Ease::Linear));
    co_await engine::EndOfFrame();
    if (popUpCanvasGroup) {
        popUpCanvasGroup->alpha = 1;
        popUpCanvasGroup->interactable = true;
    }
    proceedingShowAnimation_ = false;
}

// A window closed while it is still coming in first finishes that animation, then goes out.
// Several closes may wait here together: the first to go on raises proceedingHideAnimation_, and
// the others leave at the check.
Routine PopUpWindow::closeWindowAnimation() {
    while (proceedingShowAnimation_) co_await engine::NextFrame();
    if (proceedingHideAnimation_) co_return;
    proceedingHideAnimation_ = true;
    if (!silencePopUp) PlaySound(SoundType::PopUpHide);
    if (popUpCanvasGroup) popUpCanvasGroup->interactable = false;
    if (mainWindowTransform) {
        mainWindowTransform->transform().SetLocalScale({1, 1, 1});
        if (engine::Tweener* tweens = TweenLibrary()) {
            engine::TweenOptions options;
            options.ease = engine::Ease::InBack;
            tweens->ScaleTo(mainWindowTransform.get(), initialScale, showHideDuration, options);
        }
    }
    co_await StartRoutine(TweenUI::FadeOutCanvasGroup(popUpCanvasGroup, showHideDuration,
                                                      Ref<engine::Component>(this), engine::Ease::Linear));
    // The rays turn until the fade is over, so they are not seen to stop.
    afterFadeOutWindowOperations();
    co_await engine::EndOfFrame();
    if (popUpCanvasGroup) {
        popUpCanvasGroup->blocksRaycasts = false;
        popUpCanvasGroup->alpha = 0;
    }
    // Lowered last, after the group is hidden and lets clicks through. No wait stands between this
    // and the next line, so other code cannot run with just one of the two flags down.
    visible_ = false;
    proceedingHideAnimation_ = false;
}

PopUpWindowWithMessage* PopUpWindowWithMessage::Instance() {
    return messageInstance.get();
}

void PopUpWindowWithMessage::StartUp() {
    PopUpWindow::StartUp();
    messageInstance = this;
}

void PopUpWindowWithMessage::TearDown() {
    // If another window has since recorded itself, that one stays the current instance.
    if (messageInstance.get() == this) messageInstance.reset();
}

void PopUpWindowWithMessage::Show(std::string message, std::string title,
                                  OnCloseWindowWithConfirmOptionHandler handler, std::string confirmCaption,
                                  std::string cancelCaption, bool singleButton) {
    StartRoutine(showWhenAble(std::move(message), std::move(title), std::move(handler),
                              std::move(confirmCaption), std::move(cancelCaption), singleButton));
}

namespace {
void SetCaption(engine::ui::Button* button, const std::string& caption, const char* defaultKey) {
    if (button == nullptr) return;
    // The window is reused, so an empty caption has to bring the default back; otherwise the text
    // of an earlier message would stay on the button.
    if (auto* label = button->gameObject()->GetComponentInChildren<engine::ui::Text>(true))
        label->text = caption.empty() ? LocalizationTable::Current().Get(defaultKey) : caption;
}
}  // namespace

// The parameters are taken by value because the routine may go on long after Show has returned,
// when references to the caller's strings would be dead. The labels are written after the wait, so
// the message still on screen keeps its own text.
Routine PopUpWindowWithMessage::showWhenAble(std::string message, std::string title,
                                             OnCloseWindowWithConfirmOptionHandler handler,
                                             std::string confirmCaption, std::string cancelCaption,
                                             bool singleButton) {
    ++pending_;
    while (IsVisbile()) co_await engine::NextFrame();
    --pending_;
    if (MessageLabel) MessageLabel->text = message;
    if (TitleLabel) {
        TitleLabel->gameObject()->SetActive(!title.empty());
        TitleLabel->text = title;
    }
    // Worked out before the handler is moved away in the next line. With no handler there is
    // nobody to tell a refusal to, so Cancel is hidden; with a handler and singleButton set, it is
    // hidden as well.
    const bool withCancel = static_cast<bool>(handler) && !singleButton;
    if (handler) OnCloseWindowWithConfirmOption.Subscribe(std::move(handler));
    if (CancelButton) CancelButton->gameObject()->SetActive(withCancel);
    SetCaption(ConfirmButton.get(), confirmCaption, "Confirm");
    SetCaption(CancelButton.get(), cancelCaption, "Cancel");
    showWindow();
}

LoadingPopUpWindow* LoadingPopUpWindow::Instance() {
    return loadingInstance.get();
}

void LoadingPopUpWindow::StartUp() {
    PopUpWindow::StartUp();
    loadingInstance = this;
}

void LoadingPopUpWindow::TearDown() {
    if (loadingInstance.get() == this) loadingInstance.reset();
}

void LoadingPopUpWindow::Show() {
    // Looked up at each showing, so the title follows the table that is current then.
    if (TitleLabel) TitleLabel->text = LocalizationTable::Current().Get("Loading");
    showWindow();
}

// Overrides the base's cancelling, so an impatient click does not close the window while loading
// goes on.
void LoadingPopUpWindow::OnBackgroundClicked(engine::GameObject*) {}
