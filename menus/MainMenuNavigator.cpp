/*
 * Moves the menu from one window to another. The public switches first settle the target's
 * previousWindow link, which later decides where Back leads, and then all go through transition,
 * which starts a routine that hides the source fully before it shows the target. The routine also
 * carries the keyboard selection over and counts itself in transitions_, which IsInTransition
 * reads.
 */
#include "menus/MainMenuNavigator.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "menus/MainMenuWindowTemplate.h"

using engine::Ref;
using engine::Routine;

namespace {
// Gives null for a null pointer and for a MenuWindow of another kind; callers treat both as "no
// menu window".
MainMenuWindowTemplate* AsWindow(MenuWindow* window) {
    return dynamic_cast<MainMenuWindowTemplate*>(window);
}
}  // namespace

void MainMenuNavigator::SwitchFromMainMenuToWindow(MainMenuWindowTemplate* window) {
    if (window == nullptr) {
        engine::Log::Warning("MainMenuNavigator: no window to switch to; the main menu stays");
        return;
    }
    // With an empty link, BackToPreviousWindow on that window returns to the main menu.
    window->previousWindow.reset();
    transition(mainMenu.get(), window);
}

void MainMenuNavigator::SwitchFromMainMenuToWindow(MenuWindow* window) {
    SwitchFromMainMenuToWindow(AsWindow(window));
}

void MainMenuNavigator::SwitchFromWindowToWindow(MainMenuWindowTemplate* source,
                                                 MainMenuWindowTemplate* target) {
    if (target == nullptr) {
        engine::Log::Warning("MainMenuNavigator: no window to switch to; the current window stays");
        return;
    }
    // Set before the transition, so the link is in place when the target is activated and its
    // OnEnable runs; LanguageSelectionWindow picks its button by it there.
    target->previousWindow = source;
    transition(source, target);
}

void MainMenuNavigator::BackFromWindowToWindow(MainMenuWindowTemplate* source,
                                               MainMenuWindowTemplate* target) {
    // Links stay as they were, so a chain unwinds: after A, B, C, going back from C shows B, whose
    // link still names A for the next Back.
    transition(source, target);
}

void MainMenuNavigator::BakToMainMenuFromWindow(MainMenuWindowTemplate* window) {
    transition(window, mainMenu.get());
}

void MainMenuNavigator::SwitchToSettings(MenuWindow* source) {
    swtichToWindow(settingsWindow.get(), source, false, "settings");
}

void MainMenuNavigator::SwitchToHelp(MenuWindow* source) {
    swtichToWindow(helpWindow.get(), source, false, "help");
}

void MainMenuNavigator::SwitchToFeedback(MenuWindow* source) {
    // Feedback is a part of the help window, chosen by the flag that swtichToWindow hands on.
    swtichToWindow(helpWindow.get(), source, true, "help");
}

void MainMenuNavigator::SwitchToMultiplayerRooms(MenuWindow* source) {
    swtichToWindow(multiplayerRoomsWindow.get(), source, false, "online games");
}

void MainMenuNavigator::SwitchToLastOpenedRoom(MenuWindow* source) {
    if (!roomWindow) {
        engine::Log::Warning("MainMenuNavigator: the scene has no room window; the current window stays");
        return;
    }
    // The room links back to the main menu whatever the source; the source itself is what fades out, so
    // that a call from another window does not leave two windows shown.
    roomWindow->previousWindow = mainMenu;
    // A source that is null or no menu window is taken to be the main menu.
    MainMenuWindowTemplate* from = AsWindow(source);
    transition(from != nullptr ? from : mainMenu.get(), roomWindow.get());
}

void MainMenuNavigator::SetChatVisible(bool visible) {
    if (chatPanel) chatPanel->SetActive(visible);
}

MainMenuWindowTemplate* MainMenuNavigator::ActiveWindow() const {
    // Looked up afresh on each call instead of remembered, so it also holds for windows switched
    // on without the navigator.
    for (MainMenuWindowTemplate* window : engine::FindObjectsOfType<MainMenuWindowTemplate>())
        if (window->gameObject()->activeInHierarchy()) return window;
    return nullptr;
}

void MainMenuNavigator::swtichToWindow(MainMenuWindowTemplate* target, MenuWindow* source,
                                       bool helpWithFeedback, const char* what) {
    // A window the scene lacks would fade the current one to nothing: stay instead.
    if (target == nullptr) {
        engine::Log::Warning(std::string("MainMenuNavigator: the scene has no ") + what +
                             " window; the current window stays");
        return;
    }
    // With a real source window the target links back to it; otherwise the switch counts as one
    // from the main menu and the link is emptied.
    if (MainMenuWindowTemplate* from = AsWindow(source))
        SwitchFromWindowToWindow(from, target);
    else
        SwitchFromMainMenuToWindow(target);
    if (helpWithFeedback) target->SetSwitchToFeedback(true);
}

void MainMenuNavigator::transition(MainMenuWindowTemplate* source, MainMenuWindowTemplate* target) {
    // A navigator that is disabled or inactive starts no routine, so the windows shown do not
    // change.
    if (!isActiveAndEnabled()) return;
    StartRoutine(makeTransitionBetweenWindows(Ref<MainMenuWindowTemplate>(source),
                                              Ref<MainMenuWindowTemplate>(target)));
}

// The windows are taken as Ref by value because the routine outlives the call: its own copies last
// across the waits, and a window destroyed meanwhile reads as empty.
Routine MainMenuNavigator::makeTransitionBetweenWindows(Ref<MainMenuWindowTemplate> source,
                                                        Ref<MainMenuWindowTemplate> target) {
    // A count and not a flag: if two transitions overlap, the first to end lowers it from 2 to 1
    // and IsInTransition stays true.
    ++transitions_;
    // A selection the keys brought in follows to the next window; one from a click does not show there.
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    const bool keySelection = events != nullptr && events->currentSelectedGameObject() != nullptr;
    // Cleared before the fade, so no control of the window being hidden remains selected.
    if (events != nullptr) events->SetSelectedGameObject(nullptr);
    // The wait for the hiding to end is what keeps two windows from being shown at once.
    co_await StartRoutine(MainMenuWindowTemplate::HideWindow(source));
    co_await StartRoutine(MainMenuWindowTemplate::ShowWindow(target));
    --transitions_;
    // Fetched again, as the event system may have changed during the two fades.
    events = engine::ui::EventSystem::current();
    if (events != nullptr && target) {
        if (target->firstSelected) events->firstSelectedGameObject = target->firstSelected->gameObject();
        // Something selected during the fade is left alone; the target's first control is selected
        // just when nothing is.
        if (keySelection && target->firstSelected && target->firstSelected->IsSelectable() &&
            events->currentSelectedGameObject() == nullptr)
            events->SetSelectedGameObject(target->firstSelected->gameObject());
    }
}
