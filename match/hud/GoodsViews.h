#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "match/hud/PlayersPanel.h"
#include "rules/GoodInfo.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

enum class GoodStateInCollection : int {
    NotCollected = 0,
    Collected = 1,
    CollectedAsUniversal = 2,
    CollectedAsTemporary = 3
};
using GoodStates = std::vector<GoodStateInCollection>;

// One good's cells: collected from cards, then from tokens, then universal goods assigned to it.
GoodStates GoodTrackStates(GoodType goodType, const GoodsCollection& owned,
                           const GoodsCollection& fromTokens);
// The cells of each scoring tier of the good (tier 1 first), padded with NotCollected.
std::vector<GoodStates> SplitIntoTiers(GoodType goodType, const GoodStates& states);
bool GoodTrackShown(GoodsViewVisibleState visible, const GoodStates& states);

class GoodInTierCollectionView : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> mainImage, universalGoodIcon;
    void Setup(GoodType goodType, GoodStateInCollection state);
    GoodStateInCollection State() const { return state_; }

  private:
    GoodStateInCollection state_ = GoodStateInCollection::NotCollected;
};

class GoodSingleTierCollectionView : public engine::Component {
  public:
    std::vector<engine::Ref<GoodInTierCollectionView>> goodViewsInTierCollection;
    void Setup(GoodType goodType, const GoodStates& states);
};

// One good's track, split into its tiers.
class GoodTiersCollectionView : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> goodIcon;
    std::vector<engine::Ref<GoodSingleTierCollectionView>> tiersViews;
    void Setup(GoodType goodType, const GoodStates& states);
};

// The victory points of a player by source.
class PlayerVictoryPointsView : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> backgroundImage;
    engine::Ref<engine::ui::Text> regionsVictoryPointsText, continentsVictoryPointsText,
        goodsVictoryPointsText;
    void Refresh(const HudPlayerView& player);
    void Refresh(int regionsVPs, int continentsVPs, int goodsVPs);
};

// A track per good under a header row of tier values; tracks fold away and expand, animated or at once.
class PlayerVictoryPointsAndGoodsView : public engine::Component {
  public:
    static constexpr float FoldDuration = 0.25f;
    static constexpr float TrackHeight = 17;
    static constexpr float HeaderHeight = 18;

    engine::Ref<engine::ui::RectTransform> goodsPanelTransform;
    std::vector<engine::Ref<engine::ui::Text>> victoryPointsNumberForTiersTexts;

    bool Animated = true;

    void Refresh(const HudPlayerView& player, GoodsViewVisibleState state);
    void Refresh(const GoodsCollection& goods, const GoodsCollection& fromTokens,
                 GoodsViewVisibleState state);

    const std::vector<engine::Ref<GoodTiersCollectionView>>& Tracks() const { return goodCollectionViews; }
    // How far each row is open, 0..1: the header row first, then the five tracks.
    float Openness(std::size_t row) const;
    bool Expanding(std::size_t row) const { return rows_[row].expand; }

  protected:
    void Start() override;
    void Update() override;

  private:
    struct Row {
        engine::Ref<engine::ui::RectTransform> rect;
        bool expand = false;
        float progress = 1;  // of the current state; 1 when it is over
    };
    void makeTracks();
    void play(std::size_t row, bool expand);
    void stack();

    std::vector<engine::Ref<GoodTiersCollectionView>> goodCollectionViews;
    std::vector<Row> rows_;
    engine::Ref<engine::ui::RectTransform> header_;
};

PlayerVictoryPointsAndGoodsView* BuildGoodsView(engine::GameObject* parent);

// Per good: count, points and a row of icons, owned ones opaque; a detail part that slides out.
class GoodsPanel : public engine::Component {
  public:
    static constexpr float notOwnedAlpha = 0.5f;
    static constexpr float ownedAlpha = 1.0f;
    static constexpr float shownX = -2.85f;

    engine::Ref<engine::ui::RectTransform> detailedGoodsPanelRectTransform;
    engine::Ref<engine::ui::Text> victoryPointsNumberText;
    std::vector<engine::Ref<engine::ui::Text>> victoryPointsNumbersFromGoodsTexts, goodsNumbersTexts,
        victoryPointsNumberForTiersTexts;
    std::vector<std::vector<engine::Ref<engine::ui::Image>>> detailedGoodsImages;

    void Refresh(const HudPlayerView& player);
    void OnDetailedGoodsPanelVisbleSwitchClicked();
    bool DetailedGoodsPanelVisible() const { return detailedGoodsPanelVisible; }

  protected:
    void Start() override;

  private:
    engine::Routine firstRun();
    void placeDetail();
    bool detailedGoodsPanelVisible = false;
};
