/*
 * Turns requests to show or hide the last-round ribbon into slides of the edge panel it is based
 * on, and builds the ribbon as a root node with a picture and a label.
 */
#include "match/hud/LastRoundNotificationPanel.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/hud/HudWidgets.h"
#include "rules/LocalizationTable.h"

void LastRoundNotificationPanel::Start() {
    EdgePinedPanel::Start();
    setPanelPosition(false);
}

void LastRoundNotificationPanel::Show() {
    // The driver may call this at each turn, so a panel already showing is left alone and its
    // slide does not start over.
    if (!IsVisbile()) startPanelVisibleAnimation(true);
}

void LastRoundNotificationPanel::Hide() {
    if (IsVisbile()) startPanelVisibleAnimation(false);
}

LastRoundNotificationPanel* BuildLastRoundNotificationPanel(engine::GameObject* canvas) {
    using namespace HudWidgets;
    // Under the menu button and the countdown at the left edge: at the top the current player's
    // banner leaves it no room on narrow screens.
    engine::GameObject* root =
        Node("LastRoundNotificationPanel", canvas, {0, 1}, {0, 1}, {0, -170}, {260, 78});
    auto* panel = root->AddComponent<LastRoundNotificationPanel>();
    panel->pinedEdge = EdgePinedPanel::PinedEdge::Left;
    engine::ui::Image* ribbon =
        Picture("Ribbon", root, {0.5f, 0.5f}, {0, -6}, {260, 72}, "banner_last_round");
    // Slicing without keeping the aspect lets the picture fill the whole 260 by 72 box.
    ribbon->type = engine::ui::Image::Type::Sliced;
    ribbon->preserveAspect = false;
    Label("Text", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -2}, {168, 32}, 21,
          engine::ui::TextAnchor::MiddleCenter, engine::Color::White(), true)
        ->text = LocalizationTable::Current().Get("LastRoundKey");
    return panel;
}
