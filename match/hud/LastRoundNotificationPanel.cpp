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
    if (!IsVisbile()) startPanelVisibleAnimation(true);
}

void LastRoundNotificationPanel::Hide() {
    if (IsVisbile()) startPanelVisibleAnimation(false);
}

LastRoundNotificationPanel* BuildLastRoundNotificationPanel(engine::GameObject* canvas) {
    using namespace HudWidgets;
    // Beside the menu button at the top left; the current player's banner keeps the middle.
    engine::GameObject* root =
        Node("LastRoundNotificationPanel", canvas, {0, 1}, {0, 1}, {118, 0}, {250, 70});
    auto* panel = root->AddComponent<LastRoundNotificationPanel>();
    panel->pinedEdge = EdgePinedPanel::PinedEdge::Up;
    engine::ui::Image* ribbon =
        Picture("Ribbon", root, {0.5f, 0.5f}, {0, -6}, {250, 62}, "banner_last_round");
    ribbon->type = engine::ui::Image::Type::Sliced;
    ribbon->preserveAspect = false;
    Label("Text", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -4}, {170, 34}, 22,
          engine::ui::TextAnchor::MiddleCenter, engine::Color::White(), true)
        ->text = LocalizationTable::Current().Get("LastRoundKey");
    return panel;
}
