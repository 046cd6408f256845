#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui
class UIOnClickEventDetector;

// The base of every modal pop-up: the window grows in from a small scale while the whole layer fades
// in (and the reverse on closing), optional rays behind it turn while it is shown, a sound plays on
// showing and hiding, and Confirm, Cancel or a click on the dimmed background raise one event that
// tells the opener whether the user confirmed. Every reference is optional.
class PopUpWindow : public engine::Component {
  public:
    using OnCloseWindowWithConfirmOptionHandler = std::function<void(bool userConfirmedAction)>;

    static constexpr float showHideDuration = 0.4f;
    static constexpr float raysTurnDuration = 90.0f;  // seconds per turn
    static constexpr const char* raysTweenName = "PopUpRays";

    engine::Ref<engine::ui::CanvasGroup> popUpCanvasGroup;
    engine::Ref<engine::GameObject> mainWindowTransform;
    engine::Ref<engine::ui::Text> TitleLabel;
    engine::Ref<engine::ui::Text> MessageLabel;
    engine::Ref<engine::ui::Button> CancelButton;
    engine::Ref<engine::ui::Button> ConfirmButton;
    engine::Ref<UIOnClickEventDetector> bakcgroundClickDetector;
    engine::Ref<engine::ui::Image> raysInBackgroundImage;
    bool silencePopUp = false;
    engine::Vector3 initialScale{0.1f, 0.1f, 0.1f};

    engine::Event<bool> OnCloseWindowWithConfirmOption;

    bool IsVisbile() const { return visible_; }
    bool proceedingShowAnimation() const { return proceedingShowAnimation_; }
    bool proceedingHideAnimation() const { return proceedingHideAnimation_; }

    void showWindow();
    virtual void Close();
    virtual void OnCancelButtonClicked();
    virtual void OnConfirmButtonClicked();
    virtual void OnBackgroundClicked(engine::GameObject* background);
    virtual void afterFadeOutWindowOperations();
    void cancelShowAnimation();

  protected:
    // Wires the buttons and hides the layer; runs once, at the first frame or at the first show.
    virtual void StartUp();
    virtual void TearDown() {}

    void Start() override;
    void OnDestroy() override;

  private:
    void EnsureStartedUp();
    engine::Routine showWindowAnimation();
    engine::Routine closeWindowAnimation();

    bool startedUp_ = false;
    bool visible_ = false;
    bool proceedingShowAnimation_ = false;
    bool proceedingHideAnimation_ = false;
    engine::RoutineHandle showRoutine_;
};

// The application-wide message and error box. Messages asked for while one is open wait their turn.
class PopUpWindowWithMessage : public PopUpWindow {
  public:
    // The box of the current scene; none between scenes.
    static PopUpWindowWithMessage* Instance();

    // The texts are display texts; without a handler the box offers Confirm alone. Captions left empty
    // read "Confirm" and "Cancel"; singleButton offers Confirm alone even with a handler.
    void Show(std::string message, std::string title, OnCloseWindowWithConfirmOptionHandler handler = {},
              std::string confirmCaption = "", std::string cancelCaption = "", bool singleButton = false);
    // A Show waits while an earlier message is open.
    bool HasPendingShow() const { return pending_ > 0; }

  protected:
    void StartUp() override;
    void TearDown() override;

  private:
    engine::Routine showWhenAble(std::string message, std::string title,
                                 OnCloseWindowWithConfirmOptionHandler handler, std::string confirmCaption,
                                 std::string cancelCaption, bool singleButton);
    int pending_ = 0;
};

// The waiting pop-up of network and store operations; a background click does not dismiss it.
class LoadingPopUpWindow : public PopUpWindow {
  public:
    static LoadingPopUpWindow* Instance();

    void Show();
    void OnBackgroundClicked(engine::GameObject* background) override;

  protected:
    void StartUp() override;
    void TearDown() override;
};
