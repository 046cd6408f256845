/*
 * Wires the credits buttons when the window awakes: a link button opens its web address, or is
 * switched off if that address can't be opened, and the help button switches to the help window.
 */
#include "menus/CreditsWindow.h"

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "menus/WebLinks.h"

void CreditsWindow::Awake() {
    MainMenuWindowTemplate::Awake();
    const std::pair<engine::ui::Button*, std::string> links[] = {
        {websiteButton.get(), WebLinks::WebsiteAddress()},
        {facebookButton.get(), WebLinks::FacebookAddress()},
        {twitterButton.get(), WebLinks::TwitterAddress()},
    };
    for (const auto& [button, address] : links) {
        if (button == nullptr) continue;
        if (!WebLinks::IsOpenable(address)) {
            button->gameObject()->SetActive(false);
            continue;
        }
        // The handler holds its own copy of the address, since the table is gone once Awake
        // returns.
        button->onClick.Subscribe([address](engine::ui::Button*) { WebLinks::Open(address); }, this);
    }
    if (helpButton)
        helpButton->onClick.Subscribe([this](engine::ui::Button*) { OnHelpButtonClicked(); }, this);
}

void CreditsWindow::OnHelpButtonClicked() {
    if (helpWindow) switchToWindow(helpWindow.get());
}
