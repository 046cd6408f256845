/*
 * Shows a player's goods as tracks of coloured cells that fold and expand, and points and counts
 * as text. A Refresh of the tracks works out the cell states of each good, splits them into
 * scoring tiers and passes them down through the track and tier views to single cells. It also
 * sets which rows should be open; Update then advances the folding each frame and stacks the rows
 * from the top. Row 0 is the header and row i + 1 belongs to good i, so both lists must keep the
 * same order. GoodsPanel works apart from this, on widgets handed to it.
 */
#include "match/hud/GoodsViews.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/hud/HudArt.h"
#include "rules/GlobalConsts.h"
#include "rules/SpriteAtlases.h"

using engine::ui::Axis;
using S = GoodStateInCollection;

GoodStates GoodTrackStates(GoodType goodType, const GoodsCollection& owned,
                           const GoodsCollection& fromTokens) {
    // Universal goods are assigned over the whole collection, and only this good's share is
    // counted below. With 3 owned, 1 of them from tokens, and 1 universal assigned, the result is
    // two Collected, one CollectedAsTemporary and one CollectedAsUniversal.
    const GoodsCollection universal = GoodInfo::GetOptimalTransformOfUniversalGoodsInGoodsCollection(owned);
    const int a = GoodInfo::GetAmountOfGoodInCollection(owned, goodType);
    // Capped at the owned amount, because a negative a - b would turn into a huge size in the cast
    // below.
    const int b = std::min(a, GoodInfo::GetAmountOfGoodInCollection(fromTokens, goodType));
    const int c = GoodInfo::GetAmountOfGoodInCollection(universal, goodType);
    GoodStates states(static_cast<std::size_t>(a - b), S::Collected);
    states.insert(states.end(), static_cast<std::size_t>(b), S::CollectedAsTemporary);
    states.insert(states.end(), static_cast<std::size_t>(std::max(c, 0)), S::CollectedAsUniversal);
    return states;
}

// Each tier has as many cells as the gap between two neighbouring thresholds. Thresholds 0, 1, 3
// with two states would give one filled cell, then one filled and one NotCollected. States beyond
// the last threshold are dropped, and fewer than two thresholds give no tiers.
std::vector<GoodStates> SplitIntoTiers(GoodType goodType, const GoodStates& states) {
    const std::vector<int> t = GoodInfo::GetPointsTiersForGoodType(goodType);
    std::vector<GoodStates> tiers;
    // Runs on across the tiers, so a later tier fills only after the ones before it.
    std::size_t next = 0;
    for (std::size_t i = 1; i < t.size(); ++i) {
        GoodStates tier;
        for (int k = 0; k < t[i] - t[i - 1]; ++k)
            tier.push_back(next < states.size() ? states[next++] : S::NotCollected);
        tiers.push_back(std::move(tier));
    }
    return tiers;
}

// For OwnedGoods a single universal good assigned to the type is enough to show its track, since
// it adds a state. Any value other than these two hides the track.
bool GoodTrackShown(GoodsViewVisibleState visible, const GoodStates& states) {
    return visible == GoodsViewVisibleState::AllGoods ||
           (visible == GoodsViewVisibleState::OwnedGoods && !states.empty());
}

// ---- cells and tiers ----

void GoodInTierCollectionView::Setup(GoodType goodType, GoodStateInCollection state) {
    // Stored before the image is tested, so State() is right even for a cell without one.
    state_ = state;
    if (universalGoodIcon) universalGoodIcon->gameObject()->SetActive(state == S::CollectedAsUniversal);
    if (!mainImage) return;
    // A universal good shares the sprite and colour of a normally collected one; only the extra
    // icon tells them apart.
    const char* sprite = state == S::NotCollected           ? "goods_progress_background"
                         : state == S::CollectedAsTemporary ? "goods_progress_texture"
                                                            : "goods_progress";
    mainImage->SetSprite(HudArt::Share(SpriteAtlases::Find(SpriteAtlases::Atlas::UIAtlas, sprite)));
    mainImage->color =
        state == S::NotCollected ? engine::Color::White() : GlobalConsts::GetColorFromGoodType(goodType);
}

void GoodSingleTierCollectionView::Setup(GoodType goodType, const GoodStates& states) {
    for (std::size_t i = 0; i < goodViewsInTierCollection.size(); ++i) {
        GoodInTierCollectionView* cell = goodViewsInTierCollection[i].get();
        if (cell == nullptr) continue;
        // A tier with 2 states and 3 cells hides the third cell. States beyond the number of cells
        // are not shown.
        cell->gameObject()->SetActive(i < states.size());
        if (i < states.size()) cell->Setup(goodType, states[i]);
    }
}

void GoodTiersCollectionView::Setup(GoodType goodType, const GoodStates& states) {
    if (goodIcon) goodIcon->SetSprite(HudArt::Share(GlobalConsts::GetGraphicsSpriteOfGood(goodType)));
    const std::vector<GoodStates> tiers = SplitIntoTiers(goodType, states);
    for (std::size_t i = 0; i < tiersViews.size(); ++i) {
        // A view with no matching tier gets an empty list, which hides its cells rather than
        // leaving old ones on screen.
        if (tiersViews[i]) tiersViews[i]->Setup(goodType, i < tiers.size() ? tiers[i] : GoodStates{});
    }
}

// ---- points ----

void PlayerVictoryPointsView::Refresh(const HudPlayerView& player) {
    Refresh(player.regionsVictoryPoints, player.continentsVictoryPoints, player.goodsVictoryPoints);
    // The overload with three numbers knows nothing of surrender and leaves the background as it
    // was.
    if (backgroundImage)
        backgroundImage->color = GlobalConsts::GetBackgroundColorForSurrenderedState(player.surrendered);
}

void PlayerVictoryPointsView::Refresh(int regionsVPs, int continentsVPs, int goodsVPs) {
    if (regionsVictoryPointsText) regionsVictoryPointsText->text = std::to_string(regionsVPs);
    if (continentsVictoryPointsText) continentsVictoryPointsText->text = std::to_string(continentsVPs);
    if (goodsVictoryPointsText) goodsVictoryPointsText->text = std::to_string(goodsVPs);
}

// ---- the goods tracks ----

void PlayerVictoryPointsAndGoodsView::Start() {
    for (std::size_t k = 0; k < victoryPointsNumberForTiersTexts.size(); ++k) {
        if (victoryPointsNumberForTiersTexts[k]) {
            // Tiers count from 1 and the texts from 0, so text 0 shows the value of tier 1.
            victoryPointsNumberForTiersTexts[k]->text =
                std::to_string(GoodInfo::GetVictoryPointsForTier(static_cast<int>(k) + 1));
        }
    }
}

void PlayerVictoryPointsAndGoodsView::Refresh(const HudPlayerView& player, GoodsViewVisibleState state) {
    Refresh(player.ownedGoods, player.ownedGoodsFromTokens, state);
}

void PlayerVictoryPointsAndGoodsView::Refresh(const GoodsCollection& goods, const GoodsCollection& fromTokens,
                                              GoodsViewVisibleState state) {
    // The tracks are created on the first call and reused from then on.
    if (goodCollectionViews.empty()) makeTracks();
    bool any = false;
    for (std::size_t i = 0; i < goodCollectionViews.size(); ++i) {
        const GoodType g = GoodInfo::GetGoodTypeFromIndex(static_cast<int>(i), false);
        const GoodStates states = GoodTrackStates(g, goods, fromTokens);
        const bool shown = GoodTrackShown(state, states);
        any = any || shown;
        // A track about to fold is not set up again, so it keeps its last cells while it closes
        // instead of emptying before the player's eyes.
        if (shown && goodCollectionViews[i]) {
            goodCollectionViews[i]->gameObject()->SetActive(true);
            goodCollectionViews[i]->Setup(g, states);
        }
        play(i + 1, shown);
    }
    // The header stays open as long as at least one track is shown.
    play(0, any);
    // Without animation the new heights apply at once instead of at the next Update.
    if (!Animated) stack();
}

float PlayerVictoryPointsAndGoodsView::Openness(std::size_t row) const {
    if (row >= rows_.size()) return 0;
    const Row& r = rows_[row];
    // Progress runs from 0 to 1 in both directions, so for a folding row it is turned round: a
    // fold at 0.25 is still 0.75 open.
    return r.expand ? r.progress : 1 - r.progress;
}

void PlayerVictoryPointsAndGoodsView::play(std::size_t row, bool expand) {
    if (row >= rows_.size()) return;
    Row& r = rows_[row];
    // A repeated request must not restart a row that is already moving that way or has arrived.
    if (r.expand == expand) return;
    // The other way from the mirrored point, so a fold half-way through an expand starts half-open.
    r.expand = expand;
    // An expand stopped at 0.3 becomes a fold at 0.7, which is again 0.3 open. A finished row goes
    // from 1 to 0 and runs the full way; without animation it jumps to the end.
    r.progress = Animated ? 1 - std::min(r.progress, 1.0f) : 1;
}

void PlayerVictoryPointsAndGoodsView::Update() {
    // A share of the fold: a frame of 0.05 s adds 0.2, so a full fold takes five such frames. The
    // cap at 1 keeps Openness within 0 to 1.
    const float step = engine::Time::deltaTime() / FoldDuration;
    for (Row& r : rows_) r.progress = std::min(1.0f, r.progress + step);
    stack();
}

// Places each row below the heights of those before it, so the rows move up as one above them
// closes. With the header open (18) and the first track half open (8.5), the second track starts
// at -27.5.
void PlayerVictoryPointsAndGoodsView::stack() {
    float total = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& r = rows_[i];
        if (!r.rect) continue;
        const float full = i == 0 ? HeaderHeight : TrackHeight;
        const float h = full * Openness(i);
        r.rect->SetSizeWithCurrentAnchors(Axis::Vertical, h);
        r.rect->SetAnchoredPosition({r.rect->anchoredPosition().x, -1 - total});
        // Rows of half a unit or less are switched off, yet their height still counts in the
        // total, so the stack moves smoothly.
        r.rect->gameObject()->SetActive(h > 0.5f);
        total += h;
    }
    if (goodsPanelTransform)
        goodsPanelTransform->SetSizeWithCurrentAnchors(Axis::Vertical, total > 0 ? total + 2 : 0);
}

// ---- the widget tree ----

namespace {

constexpr int kTierCells = 3;
// A tier is 3 * (14 + 2) + 6 = 54 wide, so tiers start at 28, 82, 136 and so on. The 3 in the
// width stands for kTierCells and has to change with it.
constexpr float kCell = 14, kCellGap = 2, kTierWidth = 3 * (kCell + kCellGap) + 6, kFirstTier = 28;

engine::GameObject* Node(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                         engine::Vector2 at, engine::Vector2 size) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    // The pivot is at the middle of the left edge, so the x offsets given by callers are left
    // edges.
    o->AddComponent<engine::ui::RectTransform>()->Place(anchor, {0, 0.5f}, at, size);
    return o;
}

engine::ui::RectTransform* MakeRow(const std::string& name, engine::GameObject* parent, float height) {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    auto* rect = o->AddComponent<engine::ui::RectTransform>();
    // Stretches over the parent's width and hangs from its top, so the y set in stack() is the
    // row's upper edge.
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, height});
    return rect;
}

}  // namespace

void PlayerVictoryPointsAndGoodsView::makeTracks() {
    engine::GameObject* parent = goodsPanelTransform ? goodsPanelTransform->gameObject() : gameObject();
    if (rows_.empty()) {
        header_ = MakeRow("TiersHeader", parent, HeaderHeight);
        // Folded and finished: not expanding with progress 1 means openness 0, so the first
        // play(…, true) opens it from nothing.
        rows_.push_back({header_, false, 1});
        // Texts supplied from outside are kept, and Start fills those.
        if (victoryPointsNumberForTiersTexts.empty()) {
            // One column fewer than PointsTiers(), as a tier lies between two thresholds; the
            // tracks below use the same limit and offsets, which lines their cells up with these
            // numbers.
            for (int t = 0; t + 1 < GoodInfo::PointsTiers(); ++t) {
                auto* text = Node("TierPoints" + std::to_string(t), header_->gameObject(), {0, 0.5f},
                                  {kFirstTier + t * kTierWidth, 0}, {kTierWidth, HeaderHeight})
                                 ->AddComponent<engine::ui::Text>();
                text->fontSize = 20;
                text->verticalOverflow = engine::ui::VerticalWrapMode::Overflow;
                text->alignment = engine::ui::TextAnchor::MiddleCenter;
                text->color = HudArt::kWoodDark;
                text->text = std::to_string(GoodInfo::GetVictoryPointsForTier(t + 1));
                victoryPointsNumberForTiersTexts.emplace_back(text);
            }
        }
    }
    for (int i = 0; i < GoodInfo::NumberOfBasicGoodsTypes; ++i) {
        engine::ui::RectTransform* rect = MakeRow("GoodTrack" + std::to_string(i), parent, TrackHeight);
        auto* track = rect->gameObject()->AddComponent<GoodTiersCollectionView>();
        track->goodIcon = Node("GoodIcon", rect->gameObject(), {0, 0.5f}, {6, 0}, {17, 17})
                              ->AddComponent<engine::ui::Image>();
        track->goodIcon->preserveAspect = true;
        for (int t = 0; t + 1 < GoodInfo::PointsTiers(); ++t) {
            engine::GameObject* tierObject = Node("Tier" + std::to_string(t), rect->gameObject(), {0, 0.5f},
                                                  {kFirstTier + t * kTierWidth, 0}, {kTierWidth, kCell});
            auto* tier = tierObject->AddComponent<GoodSingleTierCollectionView>();
            for (int c = 0; c < kTierCells; ++c) {
                engine::GameObject* cellObject = Node("Cell" + std::to_string(c), tierObject, {0, 0.5f},
                                                      {c * (kCell + kCellGap), 0}, {kCell, kCell});
                auto* cell = cellObject->AddComponent<GoodInTierCollectionView>();
                cell->mainImage = cellObject->AddComponent<engine::ui::Image>();
                cell->mainImage->type = engine::ui::Image::Type::Sliced;
                // With the pivot on the left edge, -4 centres the 8 unit disc in its cell.
                auto* star = Node("Universal", cellObject, {0.5f, 0.5f}, {-4, 0}, {8, 8})
                                 ->AddComponent<engine::ui::Image>();
                star->SetSprite(HudArt::Disc(8));
                star->color = HudArt::kParchment;
                cell->universalGoodIcon = star;
                tier->goodViewsInTierCollection.emplace_back(cell);
            }
            track->tiersViews.emplace_back(tier);
        }
        goodCollectionViews.emplace_back(track);
        // Added after the header and in the order of the goods, which is what makes play(i + 1)
        // reach the right track.
        rows_.push_back({rect, false, 1});
    }
    stack();
}

PlayerVictoryPointsAndGoodsView* BuildGoodsView(engine::GameObject* parent) {
    engine::GameObject* o = engine::GameObject::Create("Goods", parent);
    auto* rect = o->AddComponent<engine::ui::RectTransform>();
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, 0});
    auto* view = o->AddComponent<PlayerVictoryPointsAndGoodsView>();
    view->goodsPanelTransform = rect;
    // Builds the tracks now, all folded, so that the first real Refresh has rows to expand. The
    // panel transform must be set before this, since stack() sizes it.
    view->Refresh(GoodsCollection{}, GoodsCollection{}, GoodsViewVisibleState::NoVisible);
    return view;
}

// ---- GoodsPanel ----

void GoodsPanel::Start() {
    StartRoutine(firstRun());
}

engine::Routine GoodsPanel::firstRun() {
    detailedGoodsPanelVisible = false;
    placeDetail();
    for (std::size_t k = 0; k < victoryPointsNumberForTiersTexts.size(); ++k) {
        if (victoryPointsNumberForTiersTexts[k]) {
            victoryPointsNumberForTiersTexts[k]->text =
                std::to_string(GoodInfo::GetVictoryPointsForTier(static_cast<int>(k) + 1));
        }
    }
    // The icons are reordered only one frame later. Each is moved to the front in turn, so
    // siblings A, B, C end up as C, B, A.
    co_await engine::NextFrame();
    for (const auto& icons : detailedGoodsImages) {
        for (const auto& icon : icons) {
            if (icon) icon->gameObject()->SetSiblingIndex(0);
        }
    }
}

void GoodsPanel::Refresh(const HudPlayerView& player) {
    if (victoryPointsNumberText) victoryPointsNumberText->text = std::to_string(player.goodsVictoryPoints);
    for (int i = 0; i < GoodInfo::NumberOfBasicGoodsTypes; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const GoodType g = GoodInfo::GetGoodTypeFromIndex(i, false);
        // Counts the good itself, without universal goods assigned to it as the tracks do. With a
        // count of 2, icons 0 and 1 are opaque and the rest half transparent.
        const int count = GoodInfo::GetAmountOfGoodInCollection(player.ownedGoods, g);
        if (index < victoryPointsNumbersFromGoodsTexts.size() && victoryPointsNumbersFromGoodsTexts[index]) {
            victoryPointsNumbersFromGoodsTexts[index]->text =
                std::to_string(GoodInfo::GetVictoryPointsForGood(GoodInfo(g, count)));
        }
        if (index < goodsNumbersTexts.size() && goodsNumbersTexts[index]) {
            goodsNumbersTexts[index]->text = std::to_string(count);
        }
        // Skips the rest of the loop body, so anything added for each good belongs above this
        // line.
        if (index >= detailedGoodsImages.size()) continue;
        for (std::size_t k = 0; k < detailedGoodsImages[index].size(); ++k) {
            if (auto* icon = detailedGoodsImages[index][k].get()) {
                icon->color.a = static_cast<int>(k) < count ? ownedAlpha : notOwnedAlpha;
            }
        }
    }
}

void GoodsPanel::OnDetailedGoodsPanelVisbleSwitchClicked() {
    detailedGoodsPanelVisible = !detailedGoodsPanelVisible;
    placeDetail();
}

void GoodsPanel::placeDetail() {
    if (!detailedGoodsPanelRectTransform) return;
    auto* rect = detailedGoodsPanelRectTransform.get();
    rect->SetAnchoredPosition(
        {detailedGoodsPanelVisible ? shownX : -rect->size().x, rect->anchoredPosition().y});
}
