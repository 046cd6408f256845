/*
 * Fills and lays out two HUD panels from a HudView: the column of player rows and the banner of
 * the player on turn. Refresh brings in the data, while Update stacks rows and their parts by
 * their present heights, since the goods part folds on a click without new data. Each row keeps a
 * copy of the player it last showed for that redraw. The banner has a small state machine besides:
 * SwitchToPlayer slides it out, swaps its content while it is hidden and slides it in, and Refresh
 * holds back as long as the old content is leaving.
 */
#include "match/hud/PlayersPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/hud/GoodsViews.h"
#include "match/hud/HudArt.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "rules/PlayerInfo.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using engine::ui::Axis;

namespace {

void SetActive(const engine::Ref<engine::ui::Image>& image, bool active) {
    if (image) image->gameObject()->SetActive(active);
}

std::string OfAll(int placed, int all) {
    return std::to_string(placed) + "/" + std::to_string(all);
}

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

// ---- PlayerInfoView ----

void PlayerInfoView::Refresh(const HudPlayerView& player) {
    playerId_ = player.id;
    lastUsedPlayerInfo_ = player;
    const bool online = player.Online();
    SetActive(playerCrestIconImage, !online);
    SetActive(playerCrestMultiplayerIconImage, online);
    for (const auto& crest : {playerCrestIconImage, playerCrestMultiplayerIconImage}) {
        if (crest)
            crest->SetSprite(
                HudArt::Share(GlobalConsts::GetSmallCrestIconSptiteFromPlayerColor(player.color)));
    }
    if (onlineStatusLabel) {
        onlineStatusLabel->gameObject()->SetActive(online);
        onlineStatusLabel->text = LocalizationTable::Current().Get(player.connected ? "Online" : "Offline");
    }
    if (playerIconImage) {
        const Color back = GlobalConsts::GetBackgroundColorForSurrenderedState(player.surrendered);
        playerIconImage->color = WithAlpha(back, player.Active() ? 1.0f : 0.7f);
        playerIconImage->SetSprite(
            HudArt::Share(GlobalConsts::GetPlayerIconSpriteFromPlayerColor(player.color)));
    }
    for (const auto& text : {playerNameText, totalVictoryPointsText}) {
        if (text)
            text->color = GlobalConsts::GetColorWithAlphaForSurrenderedState(text->color, player.surrendered);
    }
    if (headerBackgroundImage) {
        headerBackgroundImage->color =
            GlobalConsts::GetBackgroundColorForSurrenderedState(player.surrendered);
    }
    if (playerNameText) playerNameText->text = player.name;
    if (playerColorImage) {
        playerColorImage->color =
            WithAlpha(GlobalConsts::GetColorFromPlayerColor(player.color), player.surrendered ? 0.7f : 1.0f);
    }
    if (totalVictoryPointsText) totalVictoryPointsText->text = std::to_string(player.victoryPoints);
    SetActive(playerAIIconBackgroundImage, player.type != PlayerType::Human);
    if (playerAIIconImage) {
        playerAIIconImage->SetSprite(HudArt::Share(GlobalConsts::GetAIIconForPlayerType(player.type)));
        playerAIIconImage->color = GlobalConsts::GetContentColorForPlayerColorAsBackground(player.color);
    }
    // The count on the board over the starting number, whatever the labels' names say: with 2
    // placed of 5 the label reads "2/5".
    if (citiesLeftText) citiesLeftText->text = OfAll(player.citiesOnBoard, PlayerInfo::StartNumberOfCities);
    if (troopsLeftText) troopsLeftText->text = OfAll(player.troopsOnBoard, PlayerInfo::StartNumberOfTroops);
    if (moneyLeftText) moneyLeftText->text = std::to_string(player.coins);
    SetActive(citiesRedGlowImage, player.AllCitiesPlaced());
    SetActive(troopsRedGlowImage, player.AllTroopsPlaced());
    SetActive(moneyRedGlowImage, player.NoCoins());
    if (victoryPointsAndGoodsView) victoryPointsAndGoodsView->Refresh(player, goodsViewVisibleState_);
    if (victoryPointsView) victoryPointsView->Refresh(player);
}

// Changes what an open row shows. A folded row stays folded and takes the new default at the next
// click. NoVisible is refused as a default, because a click on a folded row would then have
// nothing to open.
void PlayerInfoView::SetDefaultGoodsViewVisibleState(GoodsViewVisibleState state) {
    if (state == GoodsViewVisibleState::NoVisible) return;
    defaultGoodsViewVisibleState_ = state;
    if (goodsViewVisibleState_ != GoodsViewVisibleState::NoVisible) goodsViewVisibleState_ = state;
}

void PlayerInfoView::OnPlayerInfoViewClicked() {
    if (!lastUsedPlayerInfo_) return;
    if (!lastUsedPlayerInfo_->ownsGoods &&
        defaultGoodsViewVisibleState_ == GoodsViewVisibleState::OwnedGoods) {
        return;
    }
    goodsViewVisibleState_ = goodsViewVisibleState_ != GoodsViewVisibleState::NoVisible
                                 ? GoodsViewVisibleState::NoVisible
                                 : defaultGoodsViewVisibleState_;
    // A copy, because Refresh assigns its argument to lastUsedPlayerInfo_ and would otherwise be
    // reading from the field it writes.
    const HudPlayerView last = *lastUsedPlayerInfo_;
    Refresh(last);
}

Vector3 PlayerInfoView::WorldPositionToTargetGoodsAnimation() const {
    return playerCrestIconImage ? playerCrestIconImage->transform().position() : Vector3{0, 0, 0};
}

// Offsets run downwards from the row's top as negative y. With parts 38, 60 and 26 high they stand
// at 0, -38 and -98, and the row becomes 124 high, which the panel reads when it stacks the rows.
void PlayerInfoView::Update() {
    // The three parts stand one under the other; the goods part changes height as it folds.
    float h = 0;
    for (const auto& rect : {headerRectTransform, goodsRectTransform, bottomSumUpRectTransform}) {
        if (!rect) continue;
        rect->SetAnchoredPosition({rect->anchoredPosition().x, -h});
        h += rect->size().y;
    }
    if (playerInfoViewRectTransform)
        playerInfoViewRectTransform->SetSizeWithCurrentAnchors(Axis::Vertical, h);
    if (playerInfoViewLayoutElement) playerInfoViewLayoutElement->SetMinHeight(h);
}

// ---- PlayersPanel ----

void PlayersPanel::Start() {
    EdgePinedPanel::Start();
    setPanelPosition(false);
}

void PlayersPanel::Refresh(const HudView& view) {
    if (view.phase != GamePhase::Action) {
        if (IsVisbile()) startPanelVisibleAnimation(false);
        return;
    }
    if (!IsVisbile()) startPanelVisibleAnimation(true);
    for (std::size_t i = 0; i < view.players.size(); ++i) {
        // Rows are made when their index first comes up and reused afterwards. Both lists grow
        // together, so index i means the same row in each; if no row can be made, the rest of the
        // players are skipped.
        if (playerViews.size() == i) {
            PlayerInfoView* row =
                playerInfoViewTemplate && playersViewsContainerRectTransform
                    ? playerInfoViewTemplate(playersViewsContainerRectTransform->gameObject())
                    : nullptr;
            if (row == nullptr) return;
            playerViews.emplace_back(row);
            playersViewsRectTransfrom.emplace_back(row->GetComponent<engine::ui::RectTransform>());
        }
        PlayerInfoView* row = playerViews[i].get();
        if (row == nullptr) continue;
        const HudPlayerView& player = view.players[i];
        // Set before row->Refresh, which hands the fold state on to the goods view. The local
        // player's row opens to all goods, the others to the owned ones.
        row->SetDefaultGoodsViewVisibleState(player.isLocal ? GoodsViewVisibleState::AllGoods
                                                            : GoodsViewVisibleState::OwnedGoods);
        row->Refresh(player);
    }
}

// Matches by the id from each row's last Refresh; with no current player or no match the result is
// the origin.
Vector3 PlayersPanel::GetWorldPositionToTargetGoodsAnimationOfCurrentPlayer(const HudView& view) const {
    if (!view.current) return {0, 0, 0};
    for (const auto& row : playerViews) {
        if (row && row->PlayerID() == view.current->id) return row->WorldPositionToTargetGoodsAnimation();
    }
    return {0, 0, 0};
}

void PlayersPanel::Update() {
    float s = 0;
    for (const auto& rect : playersViewsRectTransfrom) {
        if (!rect) continue;
        rect->SetAnchoredPosition({0, -s});
        s += rect->size().y;
    }
    if (playersViewsContainerRectTransform) {
        playersViewsContainerRectTransform->SetSizeWithCurrentAnchors(Axis::Vertical, s);
    }
    fitToHeight(s);
}

void PlayersPanel::fitToHeight(float columnHeight) {
    auto* rect = GetComponent<engine::ui::RectTransform>();
    engine::ui::RectTransform* parent = rect != nullptr ? rect->parentRect() : nullptr;
    if (parent == nullptr || columnHeight <= 0) return;
    // The panel hangs from the top edge: its anchored y is the gap above it.
    const float room = parent->size().y + rect->anchoredPosition().y - bottomClearance;
    // With a parent 1080 high, y at -12 and a clearance of 200 the room is 868: a column of 1000
    // is scaled to 0.868, one of 500 stays at 1 and one of 2000 stops at minFitScale, 0.5.
    // columnHeight is above 0 here, so the division holds.
    const float scale = std::clamp(room / columnHeight, minFitScale, 1.0f);
    if (std::abs(transform().localScale().x - scale) > 1e-4f) transform().SetLocalScale({scale, scale, 1});
}

// ---- CurrentPlayerPanel ----

void CurrentPlayerPanel::Start() {
    EdgePinedPanel::Start();
    if (playerIconButton)
        playerIconButton->onClick.Subscribe([this](engine::ui::Button*) { OnPlayerIconClicked.Raise(this); },
                                            this);
    setPanelPosition(false);
}

void CurrentPlayerPanel::Refresh(const HudView& view) {
    if (state_ == SwitichAnimaitonState::Hiding) {
        // The views are filled when the hidden slide ends: with the newest data of the player asked for.
        if (switchTarget_) {
            if (const HudPlayerView* fresh = view.Find(switchTarget_->id)) switchTarget_ = *fresh;
        }
        return;
    }
    const bool hasPlayer = view.current.has_value();
    // This also sets currentPlayerID. SwitchToPlayer has to come before a Refresh that already has
    // the new player as current, or the ids match and no slide takes place.
    if (hasPlayer) setupViews(*view.current);
    // During a switch the routine alone moves the panel, so showing or hiding waits for a Refresh
    // in state None.
    if (state_ == SwitichAnimaitonState::None && IsVisbile() != hasPlayer)
        startPanelVisibleAnimation(hasPlayer);
}

void CurrentPlayerPanel::SwitchToPlayer(const HudPlayerView* player) {
    if (state_ != SwitichAnimaitonState::None) {
        pending_ = Request{player != nullptr ? std::optional<HudPlayerView>(*player) : std::nullopt};
        return;
    }
    if (player != nullptr) {
        if (player->id == currentPlayerID) return;
        startSwitch(*player);
    } else {
        startSwitch(std::nullopt);
        // setupViews does not run for nobody, so the id is cleared here; the same player can then
        // be asked for again and slides back in.
        currentPlayerID = -1;
    }
}

void CurrentPlayerPanel::startSwitch(std::optional<HudPlayerView> player) {
    switchTarget_ = std::move(player);
    StartRoutine(switchRoutine(switchTarget_));
}

// Hiding, then Showing if there is a player, then None. If B is asked for and C and D follow
// during the slide, B is shown, C is dropped and D gets a switch of its own afterwards.
engine::Routine CurrentPlayerPanel::switchRoutine(std::optional<HudPlayerView> player) {
    state_ = SwitichAnimaitonState::Hiding;
    co_await StartRoutine(makePanelVisibleAnimationToAnchoredPosition(hiddenPosition, SwitchSlideDuration));
    // Reads the member and not the argument, since Refresh may have put newer data there during
    // the slide.
    if (switchTarget_) {
        setupViews(*switchTarget_);
        state_ = SwitichAnimaitonState::Showing;
        co_await StartRoutine(
            makePanelVisibleAnimationToAnchoredPosition(visiblePosition, SwitchSlideDuration));
    }
    // Must be None before the waiting request is passed on, or SwitchToPlayer would only queue it
    // again.
    state_ = SwitichAnimaitonState::None;
    switchTarget_.reset();
    // The latest request made while this switch ran, so the banner ends on the player last asked for.
    if (pending_) {
        // Moved out and cleared first, so that the request cannot run twice; startSwitch takes its
        // own copy, so the pointer to this local need only last for the call.
        std::optional<HudPlayerView> next = std::move(pending_->player);
        pending_.reset();
        SwitchToPlayer(next ? &*next : nullptr);
    }
}

void CurrentPlayerPanel::setupViews(const HudPlayerView& player) {
    if (playerNameText) playerNameText->text = player.name;
    if (playerIconImage) {
        playerIconImage->SetSprite(
            HudArt::Share(GlobalConsts::GetActivePlayerSptiteFromPlayerColor(player.color)));
    }
    if (currentPlayerCrestIcon) {
        currentPlayerCrestIcon->SetSprite(
            HudArt::Share(GlobalConsts::GetCrestIconSptiteFromPlayerColor(player.color)));
    }
    // The call fills the face as well as reporting on it. The icon's sprite is set either way, so
    // it can stand in at once.
    const bool face = playerAvatar && playerAvatar(player.color);
    if (playerIconImage) playerIconImage->SetEnabled(!face);
    if (citiesNumberLabel)
        citiesNumberLabel->text = OfAll(player.citiesOnBoard, PlayerInfo::StartNumberOfCities);
    if (troopsNumberLabel)
        troopsNumberLabel->text = OfAll(player.troopsOnBoard, PlayerInfo::StartNumberOfTroops);
    if (moneyNumberLabel) moneyNumberLabel->text = std::to_string(player.coins);
    SetActive(citiesRedGlowImage, player.AllCitiesPlaced());
    SetActive(troopsRedGlowImage, player.AllTroopsPlaced());
    SetActive(moneyRedGlowImage, player.NoCoins());
    currentPlayerID = player.id;
}

void CurrentPlayerPanel::OnPlayerIconButtonClicked() {
    if (OnPlayerIconClicked.HasSubscribers()) OnPlayerIconClicked.Raise(this);
}
