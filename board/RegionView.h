#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Vector.h"
#include "rules/Enums.h"

class AdditionalRegionPointView;
class CityView;
class CoinsChest;
class MoveArrow;
class MoveInfo;
class Region;
class ShipView;
class TarqSpriteMask;
class TroopsView;

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

// The view beside a region model: every player's armies and cities in that player's place, the start
// city, the tokens, the coin chests and the extra-point marker; the region's glow and selection; and the
// move and action animations that start or end here. It never changes the model: a refresh pulls the
// counts from it and from the current game state.
class RegionView : public engine::Component {
  public:
    static constexpr int playerSlots = 5;
    static constexpr engine::Vector3 troopsRealitiveToMarkerPosition{-0.39f, 0, 0};
    static constexpr engine::Vector3 cityRealitiveToMarkerPosition{0.308f, 0.069f, 0};
    static constexpr engine::Vector3 nextCoinsChestOffset{0.91f, -0.07f, 0};
    static constexpr int unmarkedPoisitionIndex = -1;
    static constexpr const char* troopsTemplatePath = "Troops/Troops";
    static constexpr const char* cityTemplatePath = "Cities/City";
    static constexpr const char* startCityTemplatePath = "Cities/StartCity";
    static constexpr const char* goodTokenTemplatePath = "Goods/GoodToken";
    static constexpr const char* coinsChestTemplatePath = "Animation Prefabs/Coins Chest";
    static constexpr const char* additionalPointTemplatePath = "Additional Region Point";
    static constexpr const char* shipTemplatePath = "Troops/Ship";
    static constexpr const char* moveArrowIconTemplatePath = "Troops/Move Arrow";
    static constexpr float moveingTroopsTime = 1.0f;
    static constexpr float arrowStartPush = 0.6f;
    static constexpr float arrowSpeed = 1.2f;
    // No record stays busy longer than this; one that does is ended with an error line.
    static constexpr double busyBackstopSeconds = 5.0;

    struct Troops {
        engine::Ref<TroopsView> View;
        engine::Ref<::ShipView> ShipView;
        int PlayerId = -1;
        bool animating = false;
        bool sailing = false;  // came with a ship: its arrival (or its loss) ends the record
        double busySince = 0;  // game time when animating was set
        void Destroy();
    };

    struct WaterConnectionInfo {
        Region* targetRegion = nullptr;
        engine::Vector2 startCords{0, 0};  // local to this region's object
        engine::Vector2 endCords{0, 0};
    };

    // Wired from the template's children (see Awake) or set by the map builder.
    std::vector<engine::GameObject*> markerPositionObjects;
    engine::GameObject* mountainTokenPositionMarker = nullptr;
    engine::GameObject* goodTokenPositionMarker = nullptr;
    engine::GameObject* coinTokenPositionMarker = nullptr;
    engine::GameObject* additionalPointPositionMarker = nullptr;
    std::vector<WaterConnectionInfo> waterConnectionsInfo;
    Region* regionModel = nullptr;
    engine::SpriteRenderer* glow = nullptr;
    engine::SpriteRenderer* selection = nullptr;
    TarqSpriteMask* selectionMask = nullptr;

    // Built at run time.
    std::array<Troops, playerSlots> troops{};
    std::vector<Troops> upcomingTroops;
    std::array<engine::Ref<CityView>, playerSlots> citiesViews{};
    std::array<int, playerSlots> markerPositionIndexes{-1, -1, -1, -1, -1};
    engine::Ref<CityView> startCityView;
    engine::Ref<engine::SpriteRenderer> goodToken;
    std::vector<engine::Ref<CoinsChest>> coinsChests;
    engine::Ref<AdditionalRegionPointView> additionalRegionPointView;
    std::optional<std::vector<MoveArrow*>> moveArrows;

    Region* RegionModel() const { return regionModel; }

    // The driver's operations.
    void RefreshRegionView();
    void SetGlow(bool visible, engine::Color color);
    void SetSelectionState(bool visible);
    void SetAdditionalPointMarkerColor(engine::Color backColor, engine::Color numberColor);
    void ResetAdditionalPointMarkerColor();
    bool isAnimationRunningInRegion() const;

    // Animations (after the model applied the move).
    void ShowPlaceNewArmiesAnimation(int playerId, const MoveInfo* moveInfo, int settlersTargetPlayerId);
    void ShowMoveAnimation(int playerId, const MoveInfo* moveInfo);
    void ShowBuildCityAnimation(int playerId);
    void ShowDestroyCityAnimation(int playerId);
    void ShowDestroyArmiesAnimation(int playerId);
    void ShowCoinsExplosionAnimation();
    void ShowArrowsAnimationToRegions(int playerId, ::PlayerColor playerColor,
                                      const std::vector<Region*>& targets);
    void StopArrowsAnimation();
    // Two arrow helpers nothing calls.
    MoveArrow* createArrowObject(engine::Vector3 position, ::PlayerColor playerColor);
    void moveArrowAnimationOnPostion(MoveArrow* arrow, engine::Vector3 target);

    // Places: the marker index a player holds or is given now; -1 when none is free.
    int getMarkerIndexForPlayer(int playerId);
    engine::Vector3 getTroopsPositionForPlayer(int playerId);
    engine::Vector3 getCityPositionForPlayer(int playerId);

    // Refresh steps, also used by the animations.
    void refreshCities(bool forceVisible);
    void refreshTroops();

    // End handlers.
    void OnTroopsAnimationEnded(TroopsView* troopsAnimated);
    void OnShipAnimationEnded(ShipView* ship);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    engine::Routine refreshAfterAnimation();
    void refreshGoodToken();
    void refreshMountainToken();
    void refreshCoins();
    void refreshAdditionalPointMarker();

    Troops createNewTroopsObject(int playerId, ::PlayerColor color, int amount, engine::Vector3 position);
    void moveTroopsAnimationOnPosition(TroopsView* piece, engine::Vector3 position, bool fade);
    void moveNewTroopToRegion(Troops record, bool wasUpcoming);
    void moveNewTroopToRegionByWaterMove(Troops record);
    void showMoveOverWaterAnimation(const WaterConnectionInfo& route, const MoveInfo* moveInfo,
                                    Troops moving);
    int getUpcomingTroopsIdForPlayerId(int playerId) const;
    CityView* getCityViewForPlayer(int playerId) const;
    bool checkMoveSource(int playerId, const MoveInfo* moveInfo) const;
    void markBusy(Troops& record);
    ::PlayerColor colorOfPlayer(int playerId) const;
    void freePlaceIfEmpty(int playerId);
};
