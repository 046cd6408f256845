/*
 * Shows and hides a panel by switching its own game object on and off, so whether it counts as
 * visible also depends on its parents being active.
 */
#include "menus/ConfirmPassPanel.h"

#include "engine/GameObject.h"

void ConfirmPassPanel::ShowWindow() {
    gameObject()->SetActive(true);
}

void ConfirmPassPanel::CloseWindow() {
    gameObject()->SetActive(false);
}

bool ConfirmPassPanel::IsWindowVisbile() const {
    return gameObject()->activeInHierarchy();
}

void ConfirmPassPanel::UserSelectPassConfirmationOption(bool userWantToPass) {
    OnUserSelectPassConfirmationOption.Raise(userWantToPass);
    CloseWindow();
}
