/*
 * Builds a small menu by hand, without the game's scenes, for tests of how the navigator moves
 * between windows. The constructor makes the camera with the navigator, the event system and the
 * canvas; Standard then adds five linked windows and activates the main menu. Tests start a
 * switch, let Settle run the virtual clock until the transition is over, and ask ActiveName which
 * window is left. The windows report confirm and back presses into one shared journal, so a test
 * can also show that nothing was pressed.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFixture.h"
#include "menus/MainMenuNavigator.h"
#include "menus/MainMenuWindowTemplate.h"

// A window that writes its confirm, back and feedback flag into a shared journal.
class TestWindow : public MainMenuWindowTemplate {
  public:
    // May stay null, in which case presses are not recorded. Windows made by MenuTest::Window
    // write into its ran list.
    std::vector<std::string>* journal = nullptr;
    bool feedback = false;

    // Only recorded: the base is not called, so confirming never leads to another window here.
    void OnConfirmButtonClicked() override {
        if (journal) journal->push_back(gameObject()->name() + " confirm");
    }
    void OnBackButtonClicked() override {
        if (journal) journal->push_back(gameObject()->name() + " back");
        // Back is recorded first and then really carried out, so the routes can be tested through
        // the button as well.
        MainMenuWindowTemplate::OnBackButtonClicked();
    }
    void SetSwitchToFeedback(bool on) override { feedback = on; }
    using MainMenuWindowTemplate::switchToWindow;
};

// A menu scene on the virtual clock: main camera with the navigator, an event system, a canvas and windows
// with back and confirm buttons, all inactive but the main menu.
class MenuTest : public UiTest {
  protected:
    // A coarse step keeps the tests short: a 0.2 s fade takes four frames.
    static constexpr float kDt = 1.0f / 20;

    MenuTest() {
        engine::GameObject* camera = engine::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        navigator = camera->AddComponent<MainMenuNavigator>();
        events = engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
        canvas = MakeCanvas();
    }

    TestWindow* Window(const std::string& name, bool withButtons = true) {
        engine::GameObject* o = MakeNode(name, canvas);
        // Each window starts inactive; Standard activates the main menu, and the others wait for
        // the navigator.
        o->SetActive(false);
        Rt(o)->Stretch();
        o->AddComponent<engine::ui::CanvasGroup>();
        auto* window = o->AddComponent<TestWindow>();
        window->journal = &ran;
        // Without buttons the window's button and first selection are not set here.
        if (withButtons) {
            window->backButton = MakeButton("Back", o, {-300, -250});
            window->confirmButton = MakeButton("Confirm", o, {300, -250});
            window->firstSelected = window->confirmButton.get();
        }
        windows.push_back(window);
        return window;
    }
    engine::ui::Button* MakeButton(const std::string& name, engine::GameObject* parent, engine::Vector2 at) {
        engine::ui::Image* image = MakeImage(name, parent, at, {200, 80});
        return image->gameObject()->AddComponent<engine::ui::Button>();
    }
    // Builds the usual set: main menu (active), A, B, settings, help.
    void Standard() {
        main = Window("Main Menu");
        a = Window("Window A");
        b = Window("Window B");
        settings = Window("Settings Window");
        help = Window("Help Window");
        navigator->mainMenu = main;
        navigator->settingsWindow = settings;
        navigator->helpWindow = help;
        // Window A is the only one given a settings window, so it is the one whose settings button
        // leads somewhere.
        a->settingsWindow = settings;
        // Activated after the links are set, so the first frame already finds the navigator
        // complete.
        main->gameObject()->SetActive(true);
        Frames(1);
    }

    void Frames(int n) { Step(n, kDt); }
    // Runs until no transition runs (at most 3 s).
    void Settle() {
        // The first two frames run in any case, so a transition that has not reported itself yet
        // is not missed. The limit of 60 frames of 0.05 s gives the 3 s.
        for (int i = 0; i < 60 && (i < 2 || navigator->IsInTransition()); ++i) Frames(1);
        Frames(2);
    }
    std::vector<TestWindow*> Active() const {
        std::vector<TestWindow*> out;
        for (TestWindow* w : windows)
            if (w->gameObject()->activeSelf()) out.push_back(w);
        return out;
    }
    // With no window or several active it returns the count in brackets, such as "(0)" or "(2)".
    // That matches no window name, so a comparison fails and shows how many there were.
    std::string ActiveName() const {
        const auto active = Active();
        return active.size() == 1 ? active[0]->gameObject()->name()
                                  : "(" + std::to_string(active.size()) + ")";
    }
    void Key(engine::KeyCode key) {
        // Press and release get a frame each, so the key is seen as down for one whole frame.
        engine.input().QueueKey(key, true);
        Frames(1);
        engine.input().QueueKey(key, false);
        Frames(1);
    }

  public:
    // Public because the test steps reach these members through a MenuTest&, which protected
    // access from a derived test would not allow.
    MainMenuNavigator* navigator;
    engine::ui::EventSystem* events;
    engine::GameObject* canvas;
    std::vector<TestWindow*> windows;
    std::vector<std::string> ran;
    TestWindow *main = nullptr, *a = nullptr, *b = nullptr, *settings = nullptr, *help = nullptr;
};
