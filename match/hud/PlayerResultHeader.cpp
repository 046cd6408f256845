/*
 * Draws one player's row: portrait, name, crest, a badge for non-human players and a glow for the
 * winner. The build function creates and wires the widgets, Setup fills them from a player view
 * and may be called again for another player, and the glow is switched separately. Each widget is
 * checked before use, so a header with only part of them still works.
 */
#include "match/hud/PlayerResultHeader.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/hud/HudArt.h"
#include "match/hud/PlayerAvatar.h"
#include "rules/GlobalConsts.h"

void PlayerResultHeader::Setup(const HudPlayerView& player) {
    if (playerCharacterIconImage) {
        playerCharacterIconImage->SetSprite(
            HudArt::Share(GlobalConsts::GetActivePlayerSptiteFromPlayerColor(player.color)));
    }
    bool face = false;
    if (playerAvatar) {
        playerAvatar->SetPlayerColor(player.color);
        face = playerAvatar->PlayerColor() != PlayerColor::NoColor;
    }
    // Either the animated face or the still icon is visible, the icon only when the avatar has no
    // face.
    if (playerCharacterIconImage) playerCharacterIconImage->SetEnabled(!face);
    if (playerCrestIconImage) {
        playerCrestIconImage->SetSprite(
            HudArt::Share(GlobalConsts::GetCrestIconSptiteFromPlayerColor(player.color)));
    }
    if (nameLabel) nameLabel->text = player.name;
    const engine::Color main = GlobalConsts::GetColorFromPlayerColor(player.color);
    if (playerCharacterBackgroundFrameImage) playerCharacterBackgroundFrameImage->color = main;
    if (nameBackgroundImage) nameBackgroundImage->color = main;
    if (playerAIIconBackgroundImage) {
        // Switching the badge's object also hides the icon inside it, so a human player shows
        // neither, although both are still filled in below.
        playerAIIconBackgroundImage->gameObject()->SetActive(player.type != PlayerType::Human);
        playerAIIconBackgroundImage->color = main;
    }
    if (playerAIIconImage) {
        playerAIIconImage->SetSprite(HudArt::Share(GlobalConsts::GetAIIconForPlayerType(player.type)));
        playerAIIconImage->color = GlobalConsts::GetContentColorForPlayerColorAsBackground(player.color);
    }
}

bool PlayerResultHeader::WinnerGlowOn() const {
    return winnerGlowImage && winnerGlowImage->enabled();
}

// Setup does not touch the glow, so a header reused for another player keeps it until it is
// switched off here.
void PlayerResultHeader::SetWinnerGlowOn(bool on) {
    if (winnerGlowImage) winnerGlowImage->SetEnabled(on);
}

namespace {

// Positions count from the middle of the parent's left edge to the node's own centre: at 190 with
// width 200 the name plate covers 90 to 290 of the 300 wide header.
engine::GameObject* Node(const std::string& name, engine::GameObject* parent, engine::Vector2 at,
                         engine::Vector2 size) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->AddComponent<engine::ui::RectTransform>()->Place({0, 0.5f}, {0.5f, 0.5f}, at, size);
    return o;
}

engine::ui::Image* Round(const std::string& name, engine::GameObject* parent, engine::Vector2 at, float d,
                         engine::Color color) {
    auto* image = Node(name, parent, at, {d, d})->AddComponent<engine::ui::Image>();
    image->SetSprite(HudArt::Disc(static_cast<int>(d)));
    image->color = color;
    image->raycastTarget = false;
    return image;
}

}  // namespace

PlayerResultHeader* BuildPlayerResultHeader(engine::GameObject* parent) {
    engine::GameObject* o = engine::GameObject::Create("PlayerResultHeader", parent);
    o->AddComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 80});
    auto* header = o->AddComponent<PlayerResultHeader>();
    // Created before the frame and the inner disc on the same centre: diameters of 84, 70 and 62
    // leave 7 of glow and 4 of frame visible around them.
    header->winnerGlowImage = Round("WinnerGlow", o, {42, 0}, 84, HudArt::kGlowGold);
    header->winnerGlowImage->SetEnabled(false);
    auto* name = Node("NameBackground", o, {190, 0}, {200, 36})->AddComponent<engine::ui::Image>();
    name->SetSprite(HudArt::Rounded(10));
    name->type = engine::ui::Image::Type::Sliced;
    name->raycastTarget = false;
    header->nameBackgroundImage = name;
    header->nameLabel =
        Node("Name", name->gameObject(), {100, 0}, {150, 30})->AddComponent<engine::ui::Text>();
    header->nameLabel->fontSize = 20;
    header->nameLabel->alignment = engine::ui::TextAnchor::MiddleLeft;
    header->nameLabel->fontStyle = engine::ui::FontStyle::Bold;
    // Long names shrink to fit the 150 by 30 box, while short ones stay at 20.
    header->nameLabel->resizeTextForBestFit = true;
    header->nameLabel->resizeTextMaxSize = 20;
    header->nameLabel->color = engine::Color::White();
    header->playerCharacterBackgroundFrameImage = Round("Frame", o, {42, 0}, 70, engine::Color::White());
    Round("Inner", o, {42, 0}, 62, HudArt::kParchment);
    header->playerCharacterIconImage = Node("Icon", o, {42, 0}, {54, 54})->AddComponent<engine::ui::Image>();
    header->playerCharacterIconImage->preserveAspect = true;
    engine::GameObject* avatar = Node("PlayerAvatar", o, {42, 0}, {60, 60});
    header->playerAvatar = avatar->AddComponent<PlayerAvatar>();
    header->playerCrestIconImage = Node("Crest", o, {268, 0}, {36, 42})->AddComponent<engine::ui::Image>();
    header->playerCrestIconImage->preserveAspect = true;
    // White is only a start value; Setup paints the player's colour.
    header->playerAIIconBackgroundImage = Round("AIBadge", o, {70, 24}, 24, engine::Color::White());
    // The badge is 24 wide, so 12 from its left edge centres the icon.
    header->playerAIIconImage =
        Node("AIIcon", header->playerAIIconBackgroundImage->gameObject(), {12, 0}, {18, 18})
            ->AddComponent<engine::ui::Image>();
    return header;
}
