/*
 * Shows the players as tokens on an ellipse and moves them so that the starting player sits on
 * top. Token i belongs to entry i of playersData for as long as the list stands; turning the
 * circle changes just the start index, from which placeTokens works out who sits where. Slots stay
 * on their seats, while tokens travel along a ring of markers, so they follow the curve instead of
 * cutting across. Setup must come first, as it creates the seats, markers, slots and tokens that
 * the other calls use. Clicks go from a token to the view, whose state decides what they mean.
 */
#include "match/hud/BidOrderView.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/hud/HudArt.h"
#include "match/hud/HudButtonLook.h"
#include "rules/GlobalConsts.h"

using engine::Vector3;

// ---- PlayerBidOrderSlot ----

void PlayerBidOrderSlot::SetupPlace(int place) {
    // Places count from 1; Setup passes the seat index plus one.
    if (placeLabel) placeLabel->text = GlobalConsts::ConvertToRomanNumeral(place);
}

void PlayerBidOrderSlot::SetupVisible(bool visible) {
    // Fades the slot instead of deactivating it, so its ring and plate vanish together while the
    // object stays active.
    if (bidOrderSlotCanvasGroup) bidOrderSlotCanvasGroup->alpha = visible ? 1.0f : 0.0f;
}

void PlayerBidOrderSlot::SetToLocalPosition(Vector3 position) {
    if (auto* rect = RectTransform()) rect->SetLocalPosition(position);
}

engine::ui::RectTransform* PlayerBidOrderSlot::RectTransform() const {
    return GetComponent<engine::ui::RectTransform>();
}

// ---- PlayerOrderView ----

void PlayerOrderView::Start() {
    if (playerOrderViewButton) {
        // The token passes itself along; the view finds the player by looking up the token's
        // position in its list.
        playerOrderViewButton->onClick.Subscribe(
            [this](engine::ui::Button*) { OnPlayerOrderViewClicked.Raise(this); }, this);
    }
}

// Dresses the token in the player's sprites and colours, but just stores the bid. The badge's text
// and visibility are written by SetupState, so that call has to follow.
void PlayerOrderView::Setup(const HudPlayerView& player, int bid) {
    if (playerMainIconImage) {
        playerMainIconImage->SetSprite(
            HudArt::Share(GlobalConsts::GetPlayerIconSpriteFromPlayerColor(player.color)));
        playerMainIconImage->color = GlobalConsts::GetBackgroundColorForSurrenderedState(player.surrendered);
    }
    if (crestIconImage) {
        crestIconImage->SetSprite(
            HudArt::Share(GlobalConsts::GetSmallCrestIconSptiteFromPlayerColor(player.color)));
    }
    const engine::Color main = GlobalConsts::GetColorFromPlayerColor(player.color);
    if (playerMainIconBackgroundFrameImage) playerMainIconBackgroundFrameImage->color = main;
    if (bidValueBackgroundImage) bidValueBackgroundImage->color = main;
    if (aiIconBackgroundImage) {
        // The badge marks players who are not human; the icon is its child and disappears with it.
        aiIconBackgroundImage->gameObject()->SetActive(player.type != PlayerType::Human);
        aiIconBackgroundImage->color = main;
    }
    if (aiIconImage) {
        aiIconImage->SetSprite(HudArt::Share(GlobalConsts::GetAIIconForPlayerType(player.type)));
        aiIconImage->color = GlobalConsts::GetContentColorForPlayerColorAsBackground(player.color);
    }
    if (bidValueLabel)
        bidValueLabel->color = GlobalConsts::GetContentColorForPlayerColorAsBackground(player.color);
    bidValue = bid;
}

// A bid of 3 reads "?" while bids are taken and "3" in the results. The badge is hidden when the
// first player is being chosen, and also for a bid of -1, which stands for no bid.
void PlayerOrderView::SetupState(BidOrderViewState state, bool interactable) {
    state_ = state;
    if (bidValueLabel)
        bidValueLabel->text = state == BidOrderViewState::BidResult ? std::to_string(bidValue) : "?";
    if (bidValueBackgroundImage) {
        bidValueBackgroundImage->gameObject()->SetActive(state != BidOrderViewState::SelectingFirstPlayer &&
                                                         bidValue != -1);
    }
    if (playerOrderViewButton) {
        // Both conditions must hold: the view allows clicks, and the state has a use for them.
        playerOrderViewButton->SetInteractable(
            interactable &&
            (state == BidOrderViewState::BidResult || state == BidOrderViewState::SelectingFirstPlayer));
    }
}

// When animated, a path that is not empty replaces position altogether, so it has to end at the
// target itself; placeTokens sees to that. Without a path the token goes straight to position.
void PlayerOrderView::SetToLocalPosition(Vector3 position, bool animated, const std::vector<Vector3>* path) {
    if (!animated) {
        transform().SetLocalPosition(position);
        return;
    }
    std::vector<Vector3> points;
    // Starting from the present place lets a token that is still moving turn off without a jump.
    points.push_back(transform().localPosition());
    if (path != nullptr && !path->empty()) {
        points.insert(points.end(), path->begin(), path->end());
    } else {
        points.push_back(position);
    }
    // Stops tweens on this object, so they do not compete with Update for its position.
    if (engine::Tweener* tweens = engine::Tweens()) tweens->StopAll(gameObject());
    moveAnimationPath = std::move(points);
    percentOfMove = 0;
    // The speed is a share of the whole path per second, so short and long ways take the same time
    // and tokens arrive together.
    percentPerSecond = PercentPerSecond;
    animationRunning = true;
}

void PlayerOrderView::Update() {
    if (!animationRunning) return;
    percentOfMove += percentPerSecond * engine::Time::deltaTime();
    // Clamped to 1, so a long frame cannot run past the end of the path; the position is still set
    // once more after the flag is cleared.
    if (percentOfMove >= 1) {
        percentOfMove = 1;
        animationRunning = false;
    }
    transform().SetLocalPosition(engine::Spline::PointOnPath(moveAnimationPath, percentOfMove));
}

bool PlayerOrderView::WinnerGlowOn() const {
    return winnerGlowImage && winnerGlowImage->enabled();
}
void PlayerOrderView::SetWinnerGlowOn(bool on) {
    if (winnerGlowImage) winnerGlowImage->SetEnabled(on);
}
bool PlayerOrderView::Interactable() const {
    return playerOrderViewButton && playerOrderViewButton->interactable();
}
void PlayerOrderView::SetInteractable(bool on) {
    if (playerOrderViewButton) playerOrderViewButton->SetInteractable(on);
}

// ---- BidOrderView ----

Vector3 BidOrderView::PointOnEllipse(float angle) {
    return {std::sin(angle) * maxPlayerViewPositionX, std::cos(angle) * maxPlayerViewPositionY, 0};
}

// Seat 0 is on top and the others follow clockwise; four seats are top, right, bottom and left.
std::vector<Vector3> BidOrderView::SeatPositions(int n) {
    std::vector<Vector3> seats;
    for (int k = 0; k < n; ++k) seats.push_back(PointOnEllipse(2 * std::numbers::pi_v<float> * k / n));
    return seats;
}

// Tells whether moving the start from index o to p is no longer clockwise than the other way
// round. A lower start index shifts tokens clockwise. With n = 5, going from 0 to 4 is one seat
// clockwise against four back, so true; from 0 to 1 it is four against one, so false. A tie goes
// clockwise, such as 0 to 2 with n = 4.
bool BidOrderView::Clockwise(int o, int p, int n) {
    if (o < p) return (p - o) >= (n + o - p);
    return (o - p) <= (n - o + p);
}

// Lists the markers strictly between s and t. With m = 12, going from 1 to 10 counterclockwise
// gives 0 and 11. t must lie in 0 to m - 1, or the loop would never meet it; nearestMarker
// supplies such an index.
std::vector<int> BidOrderView::MarkerPath(int s, int t, int m, bool clockwise) {
    std::vector<int> path;
    if (m <= 0 || s == t) return path;
    const int step = clockwise ? 1 : -1;
    // The second modulo brings a negative remainder back into range: -1 becomes 11 when m is 12.
    for (int i = ((s + step) % m + m) % m; i != t; i = ((i + step) % m + m) % m) path.push_back(i);
    return path;
}

// Compares squared distances, which give the same order without a root. On a tie the lower index
// wins, and an empty ring yields 0.
int BidOrderView::nearestMarker(Vector3 p) const {
    int best = 0;
    float bestDistance = 0;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const float dx = markers[i].x - p.x, dy = markers[i].y - p.y;
        const float d = dx * dx + dy * dy;
        if (i == 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

void BidOrderView::Setup(const std::vector<HudPlayerView>* playersToDisplay, std::vector<int>* bidValues,
                         int startPlayerID, BidOrderViewState state, bool interactableTokens) {
    interactable = interactableTokens;
    // Without a list, or with a start player who is not in it, the players and tokens already on
    // display stay as they are; just the interactable flag has changed.
    if (playersToDisplay == nullptr || startPlayerID < 0) return;
    bool listed = false;
    for (const HudPlayerView& p : *playersToDisplay) listed = listed || p.id == startPlayerID;
    if (!listed) return;
    const std::size_t n = playersToDisplay->size();
    std::vector<int> bids = bidValues != nullptr ? *bidValues : std::vector<int>{};
    // One bid per player: missing ones become -1 and surplus ones are cut. The result is also
    // written back to the caller, so 2, 0 for three players comes back as 2, 0, -1.
    bids.resize(n, -1);
    if (bidValues != nullptr) *bidValues = bids;
    playersData = *playersToDisplay;
    bidValues_ = bids;
    state_ = state;

    // At least one marker, so nearestMarker has an entry to return even if the count is set to 0.
    const int m = std::max(1, markersCount);
    markers.clear();
    for (int i = 0; i < m; ++i) markers.push_back(PointOnEllipse(2 * std::numbers::pi_v<float> * i / m));
    seats = SeatPositions(static_cast<int>(n));

    // Slots are reused between calls and created when there are too few; the surplus is destroyed
    // below.
    for (std::size_t k = 0; k < n; ++k) {
        if (slots.size() <= k) {
            PlayerBidOrderSlot* slot = slotTemplate ? slotTemplate(gameObject()) : nullptr;
            if (slot == nullptr) break;
            slots.emplace_back(slot);
        }
        PlayerBidOrderSlot* slot = slots[k].get();
        slot->SetupPlace(static_cast<int>(k) + 1);
        slot->SetupVisible(state == BidOrderViewState::SelectingFirstPlayer);
        slot->SetToLocalPosition(seats[k]);
    }
    while (slots.size() > n) {
        if (slots.back()) engine::Destroy(slots.back()->gameObject());
        slots.pop_back();
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (playersViews.size() <= i) {
            PlayerOrderView* token = playerViewTemplate ? playerViewTemplate(gameObject()) : nullptr;
            if (token == nullptr) break;
            // Subscribed on creation and not on reuse, or one click would be reported several
            // times after repeated setups.
            token->OnPlayerOrderViewClicked.Subscribe([this](PlayerOrderView* t) { onTokenClicked(t); },
                                                      this);
            token->gameObject()->SetSiblingIndex(1);
            playersViews.emplace_back(token);
        }
        PlayerOrderView* token = playersViews[i].get();
        token->Setup((*playersData)[i], bidValues_[i]);
        token->SetupState(state, interactable);
    }
    while (playersViews.size() > n) {
        if (playersViews.back()) engine::Destroy(playersViews.back()->gameObject());
        playersViews.pop_back();
    }
    // Comes last, since it needs the new seats, tokens and player list. The tokens are placed
    // without animation, which gives later moves a defined starting point.
    SetPlayerAsFirst(startPlayerID, false);
}

void BidOrderView::SetPlayerAsFirst(int playerID, bool animated) {
    if (!playersData) {
        engine::Log::Error("playersData is NULL");
        return;
    }
    // The old index is saved before it is overwritten, because the shorter direction depends on
    // both.
    const int o = startPlayerIndexInPlayerDataList;
    startPlayerID_ = playerID;
    int p = -1;
    for (std::size_t i = 0; i < playersData->size(); ++i) {
        if ((*playersData)[i].id == playerID) p = static_cast<int>(i);
    }
    // An id that is not in the list gives -1, which placeTokens treats as the first token.
    startPlayerIndexInPlayerDataList = p;
    placeTokens(animated, Clockwise(o, p, static_cast<int>(playersData->size())));
}

void BidOrderView::RotateBidOrder(bool rightDirection) {
    if (!playersData || playersData->empty()) return;
    const int n = static_cast<int>(playersData->size());
    // Lowering the start index moves the tokens clockwise. With four players and start 0, a right
    // turn wraps to 3, and token 0 goes from the top seat to the next one on the right.
    int i = startPlayerIndexInPlayerDataList + (rightDirection ? -1 : 1);
    if (i < 0) i = n - 1;
    if (i >= n) i = 0;
    startPlayerIndexInPlayerDataList = i;
    startPlayerID_ = (*playersData)[static_cast<std::size_t>(i)].id;
    // The direction is passed as asked, not worked out by Clockwise: with two players both ways
    // are equally long, and the tie rule would turn the circle clockwise for either button.
    placeTokens(true, rightDirection);
}

// Seats the tokens in list order from the start index, wrapping at the end: with n = 4 and start
// 2, seats 0 to 3 take tokens 2, 3, 0 and 1.
void BidOrderView::placeTokens(bool animated, bool clockwise) {
    // The smaller count keeps the indexes valid if a template returned null and some tokens are
    // missing.
    const int n = static_cast<int>(std::min(playersViews.size(), seats.size()));
    if (n == 0) return;
    const int start = startPlayerIndexInPlayerDataList >= 0 && startPlayerIndexInPlayerDataList < n
                          ? startPlayerIndexInPlayerDataList
                          : 0;
    for (int seat = 0; seat < n; ++seat) {
        PlayerOrderView* token = playersViews[static_cast<std::size_t>((start + seat) % n)].get();
        if (token == nullptr) continue;
        const Vector3 target = seats[static_cast<std::size_t>(seat)];
        if (!animated) {
            token->SetToLocalPosition(target, false, nullptr);
            continue;
        }
        std::vector<Vector3> path;
        const int s = nearestMarker(token->transform().localPosition());
        const int t = nearestMarker(target);
        for (int i : MarkerPath(s, t, static_cast<int>(markers.size()), clockwise)) {
            path.push_back(markers[static_cast<std::size_t>(i)]);
        }
        // The exact seat closes the path, as the nearest marker may lie beside it. If both ends
        // share a marker, this is the one point and the token moves straight.
        path.push_back(target);
        token->SetToLocalPosition(target, true, &path);
    }
}

// Sets the glow on each token, on or off, so the previous winner's goes out; an id that matches
// nobody clears them all.
void BidOrderView::HighlightPlayer(int playerID) {
    for (std::size_t i = 0; i < playersViews.size(); ++i) {
        if (!playersViews[i]) continue;
        const bool winner = playersData && i < playersData->size() && (*playersData)[i].id == playerID;
        playersViews[i]->SetWinnerGlowOn(winner);
    }
}

void BidOrderView::RefreshBidValues(std::vector<int>* bidValues) {
    // Bids are matched to players by position, so a list of another length is ignored.
    if (bidValues == nullptr || !playersData || bidValues->size() != playersData->size()) return;
    bidValues_ = *bidValues;
    for (std::size_t i = 0; i < playersViews.size() && i < playersData->size(); ++i) {
        playersViews[i]->Setup((*playersData)[i], bidValues_[i]);
        playersViews[i]->SetupState(state_, interactable);
    }
}

// Restyles slots and tokens for the new state from the stored players and bids; nobody changes
// seat.
void BidOrderView::SetupState(BidOrderViewState state) {
    state_ = state;
    for (const auto& slot : slots) {
        if (slot) slot->SetupVisible(state == BidOrderViewState::SelectingFirstPlayer);
    }
    if (!playersData) return;
    for (std::size_t i = 0; i < playersViews.size() && i < playersData->size(); ++i) {
        playersViews[i]->Setup((*playersData)[i], bidValues_[i]);
        playersViews[i]->SetupState(state_, interactable);
    }
}

void BidOrderView::onTokenClicked(PlayerOrderView* token) {
    std::size_t i = 0;
    while (i < playersViews.size() && playersViews[i].get() != token) ++i;
    if (i == playersViews.size() || !playersData || i >= playersData->size()) return;
    const int id = (*playersData)[i].id;
    if (state_ == BidOrderViewState::BidResult) {
        // In the results a click just reports the player and the tokens stay put.
        OnPlayerOrderViewClickedInBidResultState.Raise(this, id);
    } else if (state_ == BidOrderViewState::SelectingFirstPlayer) {
        // Here the click turns the circle and raises no event; the choice is read through
        // StartPlayerID when it is confirmed.
        SetPlayerAsFirst(id, true);
    }
}

// ---- the widget tree ----

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::Text;
using engine::ui::TextAnchor;

GameObject* Node(const std::string& name, GameObject* parent, Vector2 at, Vector2 size) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    return o;
}

Image* Round(const std::string& name, GameObject* parent, Vector2 at, float diameter, Color color) {
    auto* image = Node(name, parent, at, {diameter, diameter})->AddComponent<Image>();
    // The sprite is requested by whole diameter, so a fractional size would be cut off.
    image->SetSprite(HudArt::Disc(static_cast<int>(diameter)));
    image->color = color;
    image->raycastTarget = false;
    return image;
}

Text* Label(GameObject* parent, Vector2 size, int fontSize, Color color) {
    auto* text = Node("Label", parent, {0, 0}, size)->AddComponent<Text>();
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = color;
    text->fontStyle = engine::ui::FontStyle::Bold;
    text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    text->raycastTarget = false;
    return text;
}

PlayerBidOrderSlot* MakeSlot(GameObject* parent) {
    GameObject* o = Node("PlayerBidOrderSlot", parent, {0, 0}, {64, 64});
    auto* slot = o->AddComponent<PlayerBidOrderSlot>();
    // On the slot's root, so one alpha covers the ring, the plate and the numeral.
    slot->bidOrderSlotCanvasGroup = o->AddComponent<engine::ui::CanvasGroup>();
    // Only a ring: the token that takes the seat is drawn beneath it.
    auto* ring = Node("Ring", o, {0, 0}, {68, 68})->AddComponent<Image>();
    ring->SetSprite(HudArt::Ring(68, 4));
    ring->color = HudArt::kWood;
    ring->raycastTarget = false;
    GameObject* plate = Node("Plate", o, {0, -48}, {34, 20});
    auto* plateImage = plate->AddComponent<Image>();
    plateImage->SetSprite(HudArt::Rounded(6));
    plateImage->type = Image::Type::Sliced;
    plateImage->color = HudArt::kWood;
    plateImage->raycastTarget = false;
    slot->placeLabel = Label(plate, {34, 20}, 14, HudArt::kParchment);
    return slot;
}

PlayerOrderView* MakeToken(GameObject* parent) {
    GameObject* o = Node("PlayerOrderView", parent, {0, 0}, {56, 56});
    auto* token = o->AddComponent<PlayerOrderView>();
    // The discs are stacked from large to small: the glow of 78 shows 11 units around the frame of
    // 56, and the frame shows 4 around the inner disc of 48. Creating them in another order would
    // hide the smaller ones.
    token->winnerGlowImage = Round("WinnerGlow", o, {0, 0}, 78, HudArt::kGlowGold);
    token->winnerGlowImage->SetEnabled(false);
    // White is a placeholder tint; Setup replaces it with the player's colour.
    token->playerMainIconBackgroundFrameImage = Round("Frame", o, {0, 0}, 56, Color::White());
    Image* inner = Round("Inner", o, {0, 0}, 48, HudArt::kParchment);
    token->playerMainIconImage = Node("Icon", o, {0, 0}, {40, 40})->AddComponent<Image>();
    token->playerMainIconImage->preserveAspect = true;
    token->playerMainIconImage->raycastTarget = false;
    token->crestIconImage = Node("Crest", o, {0, -30}, {22, 22})->AddComponent<Image>();
    token->crestIconImage->preserveAspect = true;
    token->crestIconImage->raycastTarget = false;
    token->aiIconBackgroundImage = Round("AIBadge", o, {-22, 20}, 22, Color::White());
    token->aiIconImage =
        Node("AIIcon", token->aiIconBackgroundImage->gameObject(), {0, 0}, {16, 16})->AddComponent<Image>();
    token->aiIconImage->preserveAspect = true;
    token->aiIconImage->raycastTarget = false;
    token->bidValueBackgroundImage = Round("BidBadge", o, {22, 20}, 26, Color::White());
    // A child of the badge, so hiding the badge hides the number too.
    token->bidValueLabel = Label(token->bidValueBackgroundImage->gameObject(), {26, 26}, 15, Color::White());
    // An invisible disc on the button's own object takes the clicks, as the token's other graphics
    // have raycasts turned off.
    auto* hit = o->AddComponent<Image>();
    hit->SetSprite(HudArt::Disc(56));
    hit->color = Color::Clear();
    token->playerOrderViewButton = o->AddComponent<engine::ui::Button>();
    // The parchment disc is the face: a token that cannot be clicked still shows at full strength.
    token->playerOrderViewButton->targetGraphic = inner;
    HudButtonLook::Dress(token->playerOrderViewButton.get(), false);
    return token;
}

}  // namespace

BidOrderView* BuildBidOrderView(GameObject* parent) {
    GameObject* o = Node("BidOrderView", parent, {0, 0}, {240, 270});
    auto* view = o->AddComponent<BidOrderView>();
    // Nothing is built yet: Setup calls these factories once it knows how many players there are.
    // They capture nothing, so they stay valid after this function returns.
    view->slotTemplate = [](GameObject* p) { return MakeSlot(p); };
    view->playerViewTemplate = [](GameObject* p) { return MakeToken(p); };
    return view;
}
