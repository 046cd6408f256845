#pragma once

#include "engine/GameObject.h"

class ConfirmPassPanel;
class CreditsWindow;
class FeedbackWindow;
class HelpWindow;
class LanguageSelectionWindow;
class SettingsWindow;

// The settings, help (with the feedback page), credits and language windows and the dormant pass panel,
// built inactive under the menu scene's window layer and linked to one another: settings leads to the
// language window, credits to help.
struct OptionWindows {
    SettingsWindow* settings = nullptr;
    HelpWindow* help = nullptr;
    FeedbackWindow* feedback = nullptr;
    CreditsWindow* credits = nullptr;
    LanguageSelectionWindow* language = nullptr;
    ConfirmPassPanel* passPanel = nullptr;
};

OptionWindows BuildOptionWindows(engine::GameObject* parent);
