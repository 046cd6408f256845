// The move and action animations of a region view.
#include <algorithm>
#include <cmath>

#include "board/CityView.h"
#include "board/MoveArrow.h"
#include "board/RegionView.h"
#include "board/ShipView.h"
#include "board/TroopsView.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Tweener.h"
#include "frame/SoundEffects.h"
#include "rules/ActionData.h"
#include "rules/ActionInfo.h"
#include "rules/MoveInfo.h"
#include "rules/Region.h"

namespace {

// Logged when the move's source is not the region this view shows.
constexpr const char* kWrongView =
    "Wywołaj tę metodę na widoku regionu, z którego ma być przemieszczona jednostka.";
constexpr const char* kNoPiece = "Nie znaleziono odpowiedniego obiektu jednostki do przesunięcia.";
// Starting and stopping a walk must use this same name, or a new walk would not replace the
// running one.
constexpr const char* kWalkTween = "walk";

// Guards the five-entry arrays: 0 to 4 pass, while -1 and anything from 5 up are refused.
bool ValidPlayer(int playerId) {
    return playerId >= 0 && playerId < RegionView::playerSlots;
}

// A missing move or missing action data gives null, so callers test one result instead of each
// link in the chain.
Region* TargetOf(const MoveInfo* move) {
    return move != nullptr && move->ActionData ? move->ActionData->TargetRegion() : nullptr;
}

Region* SourceOf(const MoveInfo* move) {
    return move != nullptr && move->ActionData ? move->ActionData->SourceRegion() : nullptr;
}

// Without action info the amount is 0, and a piece created from it is given 0.
int AmountOf(const MoveInfo* move) {
    return move != nullptr && move->ActionInfo ? move->ActionInfo->Amount : 0;
}

// Walk targets are worked out in world space, but the tween moves a piece in its parent's space. A
// piece without a parent uses the world position as it is.
engine::Vector3 LocalIn(engine::GameObject* parent, engine::Vector3 world) {
    return parent != nullptr ? parent->transform().InverseTransformPoint(world) : world;
}

}  // namespace

// The new record belongs to no list yet; the caller has to hand it on. If the piece cannot be
// created, the record comes back with the player set and View empty, which the methods that
// receive it check.
RegionView::Troops RegionView::createNewTroopsObject(int playerId, ::PlayerColor color, int amount,
                                                     engine::Vector3 position) {
    Troops record;
    record.PlayerId = playerId;
    engine::GameObject* piece = engine::Instantiate(engine::Templates::Load(troopsTemplatePath), position);
    TroopsView* view = piece != nullptr ? piece->GetComponent<TroopsView>() : nullptr;
    if (view == nullptr) return record;
    view->SetAmount(amount, false);
    view->SetOwnerPlayerColor(color);
    record.View = view;
    return record;
}

// The piece must already have its final parent, because the target is converted into that parent's
// space. The end of the walk leads to OnTroopsAnimationEnded, which closes the record.
void RegionView::moveTroopsAnimationOnPosition(TroopsView* piece, engine::Vector3 position, bool fade) {
    engine::Tweener* tweens = engine::Tweens();
    // Without a tweener no end call comes, so a record already marked busy is ended by the time
    // limit in Update.
    if (piece == nullptr || tweens == nullptr) return;
    // A new walk takes over from one still running.
    tweens->Stop(piece->gameObject(), kWalkTween);
    engine::TweenOptions options;
    options.name = kWalkTween;
    // The callback holds references rather than plain pointers, so it does nothing if the view or
    // the piece is destroyed during the walk.
    engine::Ref<RegionView> self(this);
    engine::Ref<TroopsView> moved(piece);
    tweens->MoveToLocal(piece->gameObject(), LocalIn(piece->gameObject()->parent(), position),
                        moveingTroopsTime, options, [self, moved] {
                            if (self && moved) self->OnTroopsAnimationEnded(moved.get());
                        });
    if (fade) piece->FadeBackgroundWithAmountTextToAlpha(0, 0.99f, 0.01f);
}

// Called on the target region's view. With an army of the player already here, the piece is a
// temporary arrival that is destroyed at its end; otherwise it takes the player's slot at once and
// stays.
void RegionView::moveNewTroopToRegion(Troops record, bool wasUpcoming) {
    TroopsView* piece = record.View.get();
    if (piece == nullptr || !ValidPlayer(record.PlayerId)) return;
    piece->gameObject()->SetParent(gameObject(), true);
    // A piece taken over in mid-walk may have been fading out, so its background and number are
    // brought back first.
    if (wasUpcoming) piece->FadeBackgroundWithAmountTextToAlpha(1, 0, 0);
    const int p = record.PlayerId;
    if (troops[p].View) {
        // Marked before the copy is stored, so that the stored record carries the flag and the
        // time.
        markBusy(record);
        upcomingTroops.push_back(record);
        moveTroopsAnimationOnPosition(piece, getTroopsPositionForPlayer(p), true);
    } else {
        markBusy(record);
        troops[p] = record;
        moveTroopsAnimationOnPosition(piece, getTroopsPositionForPlayer(p), false);
    }
}

// Finds the record by its piece, since one player can have several pieces on the way. A piece that
// has been sent on to another region matches nothing here and changes nothing.
void RegionView::OnTroopsAnimationEnded(TroopsView* troopsAnimated) {
    if (troopsAnimated == nullptr) return;
    for (std::size_t i = 0; i < upcomingTroops.size(); ++i) {
        if (upcomingTroops[i].View.get() == troopsAnimated) {
            // The arriving piece goes and the standing one keeps its number until a refresh reads
            // the model. With 3 standing and 2 arriving, the piece showing 2 disappears and the
            // refresh then shows 5.
            upcomingTroops[i].Destroy();
            upcomingTroops.erase(upcomingTroops.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
    for (Troops& record : troops) {
        if (record.View.get() == troopsAnimated) {
            record.animating = false;
            record.sailing = false;
            // The ship is let go, not destroyed. From now on a move back along the same route
            // finds no ship to turn around and starts a new one.
            record.ShipView = nullptr;
            return;
        }
    }
}

// Closes arrivals that joined a standing army. An army that took the slot itself is ended by its
// fade-in instead, so troops is not searched.
void RegionView::OnShipAnimationEnded(ShipView* ship) {
    if (ship == nullptr || ship->PlayerId() == -1) return;
    // The record that holds this very ship ends, not merely the player's first.
    for (std::size_t i = 0; i < upcomingTroops.size(); ++i) {
        if (upcomingTroops[i].ShipView.get() == ship) {
            // Cleared first so that Destroy removes the troop piece and leaves the ship object
            // alone.
            upcomingTroops[i].ShipView = nullptr;
            upcomingTroops[i].Destroy();
            upcomingTroops.erase(upcomingTroops.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Returns the player's earliest arrival that still has a piece. The index holds only until
// upcomingTroops next changes.
int RegionView::getUpcomingTroopsIdForPlayerId(int playerId) const {
    for (std::size_t i = 0; i < upcomingTroops.size(); ++i)
        if (upcomingTroops[i].PlayerId == playerId && upcomingTroops[i].View) return static_cast<int>(i);
    return -1;
}

// Takes any number, including -1, which lets ShowPlaceNewArmiesAnimation pass its settlers player
// without a check.
CityView* RegionView::getCityViewForPlayer(int playerId) const {
    return ValidPlayer(playerId) ? citiesViews[playerId].get() : nullptr;
}

void RegionView::ShowPlaceNewArmiesAnimation(int playerId, const MoveInfo* moveInfo,
                                             int settlersTargetPlayerId) {
    if (playerId == -1 || moveInfo == nullptr) return;
    if (!ValidPlayer(playerId)) {
        engine::Log::Error("Place new armies: no player " + std::to_string(playerId) + " on the board");
        return;
    }
    // The new army sets out from the first of these that exists: the player's own city, the
    // settlers player's city, the start city, or else the region's own position.
    engine::Vector3 from = transform().position();
    if (CityView* own = getCityViewForPlayer(playerId))
        from = own->transform().position();
    else if (CityView* settlers = getCityViewForPlayer(settlersTargetPlayerId))
        from = settlers->transform().position();
    else if (CityView* start = startCityView.get())
        from = start->transform().position();
    Troops record = createNewTroopsObject(playerId, colorOfPlayer(playerId), AmountOf(moveInfo), from);
    // The piece is new and has not been faded, hence false.
    moveNewTroopToRegion(record, false);
    SoundEffects::PlayFx(SoundType::PlaceNewArmies);
}

bool RegionView::checkMoveSource(int playerId, const MoveInfo* moveInfo) const {
    // The separate null test is needed because a move without a source would otherwise equal a
    // view without a model.
    if (SourceOf(moveInfo) != regionModel || regionModel == nullptr) {
        engine::Log::Error(kWrongView);
        return false;
    }
    // The view still shows the state before the move even though the model has changed, so the
    // moving player's army must still be found here.
    if (!ValidPlayer(playerId) || !troops[playerId].View) {
        engine::Log::Error(kNoPiece);
        return false;
    }
    return true;
}

// Call this on the source region's view. The piece goes by ship if a water route to the target is
// listed, otherwise it walks, and the target's view takes the record over in both cases.
void RegionView::ShowMoveAnimation(int playerId, const MoveInfo* moveInfo) {
    if (!checkMoveSource(playerId, moveInfo)) return;
    Region* target = TargetOf(moveInfo);
    RegionView* targetView = target != nullptr ? target->GetRegionView() : nullptr;
    if (targetView == nullptr) {
        engine::Log::Error("Move armies: the target region has no view");
        return;
    }
    const WaterConnectionInfo* route = nullptr;
    for (const WaterConnectionInfo& info : waterConnectionsInfo) {
        if (info.targetRegion == target) {
            route = &info;
            break;
        }
    }
    Troops moving;
    bool wasUpcoming = false;
    // Troops that are still arriving here are sent on with the same piece, so no second one
    // appears beside them.
    const int upcoming = getUpcomingTroopsIdForPlayerId(playerId);
    if (upcoming >= 0) {
        // Copied before the erase, which would leave a reference to the entry invalid.
        moving = upcomingTroops[static_cast<std::size_t>(upcoming)];
        upcomingTroops.erase(upcomingTroops.begin() + upcoming);
        wasUpcoming = true;
    } else {
        moving = createNewTroopsObject(playerId, colorOfPlayer(playerId), AmountOf(moveInfo),
                                       troops[playerId].View->transform().position());
    }
    if (route != nullptr) {
        showMoveOverWaterAnimation(*route, moveInfo, moving);
        return;
    }
    // The model already has the move, so this lowers the number left behind: if 3 of 5 go, the
    // piece shows 2. If none stay it is removed. The moving record is in no list now, so it is not
    // touched.
    refreshTroops();
    targetView->moveNewTroopToRegion(moving, wasUpcoming);
    // Regions joined by water without a listed route still get the sailing sound, although the
    // piece walks.
    SoundEffects::PlayFx(regionModel->IsRegionWaterNeighbourOfRegion(target) ? SoundType::SailArmies
                                                                             : SoundType::MoveArmies);
}

// Gives the moving record a ship, settles what remains here and passes the record to the target.
// The ship and the sailing flag must be set before the hand-over, because the record is passed by
// value.
void RegionView::showMoveOverWaterAnimation(const WaterConnectionInfo& route, const MoveInfo* moveInfo,
                                            Troops moving) {
    if (!checkMoveSource(moving.PlayerId, moveInfo)) return;
    const int p = moving.PlayerId;
    RegionView* targetView = route.targetRegion != nullptr ? route.targetRegion->GetRegionView() : nullptr;
    if (targetView == nullptr) return;
    // Both route ends are stored relative to this region, so they are converted to world space
    // before being compared with a ship's position.
    const engine::Vector3 start = transform().TransformPoint({route.startCords.x, route.startCords.y, 0});
    const engine::Vector3 end = transform().TransformPoint({route.endCords.x, route.endCords.y, 0});
    // A piece sent on while still sailing keeps the ship it has.
    if (!moving.ShipView) {
        // This is the ship that brought the standing army. If it started where the new trip ends,
        // the army is going back, and the ship turns around instead of being replaced.
        ShipView* held = troops[p].ShipView.get();
        const bool sameRoute =
            held != nullptr && engine::Vector3::Distance(held->StartPosition(), end) < 1e-4f;
        if (sameRoute) {
            const engine::Vector3 here = held->transform().position();
            // Both lengths are squared. A ship halfway has d1 / d2 = 1/4 and so gets a quarter of
            // the full duration. The result is capped at the full duration, and a route of no
            // length gets 0 instead of a division by zero.
            const float d1 = (end - here).SqrMagnitude();
            const float d2 = (end - start).SqrMagnitude();
            const float duration =
                d2 > 0 ? std::min(ShipView::ShipAnimationDuration * d1 / d2, ShipView::ShipAnimationDuration)
                       : 0;
            held->MakeAnimationBetweenPosition(here, end, duration);
            moving.ShipView = held;
            // The turned-around ship now belongs to the moving record alone.
            troops[p].ShipView = nullptr;
        } else {
            // A ship from another route is of no use for this trip, so it makes way for a new one.
            if (held != nullptr) engine::Destroy(held->gameObject());
            troops[p].ShipView = nullptr;
            moving.ShipView = ShipView::AnimateShipBetweenPositions(colorOfPlayer(p), p, start, end, {});
        }
    }
    // With this flag set, Update takes a vanished ship as an arrival. If no ship could be made it
    // stays false, and the time limit applies instead.
    moving.sailing = static_cast<bool>(moving.ShipView);
    SoundEffects::PlayFx(SoundType::SailArmies);
    if (TroopsView* piece = moving.View.get()) piece->FadeOut(false);
    TroopsView* here = troops[p].View.get();
    // The piece still shows the amount before the move, so 1 means the last unit is leaving. It
    // fades out while busy, and the next refresh removes it. A larger army is brought up to date
    // at once.
    if (here != nullptr && here->Amount() == 1) {
        engine::Ref<RegionView> self(this);
        here->FadeOut(true, [self](TroopsView* v) {
            if (self) self->OnTroopsAnimationEnded(v);
        });
        markBusy(troops[p]);
    } else {
        refreshTroops();
    }
    targetView->moveNewTroopToRegionByWaterMove(moving);
}

// The piece is put at its final position straight away, since the ship covers the distance.
// Joining a standing army, it waits for the ship to end; otherwise it takes the slot and fades in.
void RegionView::moveNewTroopToRegionByWaterMove(Troops record) {
    TroopsView* piece = record.View.get();
    if (piece == nullptr || !ValidPlayer(record.PlayerId)) return;
    const int p = record.PlayerId;
    piece->gameObject()->SetParent(gameObject(), true);
    piece->transform().SetPosition(getTroopsPositionForPlayer(p));
    if (troops[p].View) {
        // Without a ship nothing is subscribed, and the record lasts until the time limit in
        // Update.
        if (ShipView* ship = record.ShipView.get()) {
            engine::Ref<RegionView> self(this);
            ship->OnShipAnimationEnded.Subscribe([self](ShipView* s) {
                if (self) self->OnShipAnimationEnded(s);
            });
        }
        markBusy(record);
        upcomingTroops.push_back(record);
    } else {
        markBusy(record);
        troops[p] = record;
        engine::Ref<RegionView> self(this);
        // The last argument is the ship's full duration less the length of the fade, so a fade
        // begun after that delay finishes as a full-length trip ends.
        piece->FadeIn(
            true,
            [self](TroopsView* v) {
                if (self) self->OnTroopsAnimationEnded(v);
            },
            ShipView::ShipAnimationDuration - TroopsView::fadeDuration);
    }
}

void RegionView::ShowBuildCityAnimation(int playerId) {
    // The refresh comes first because a player's first city has no view until then.
    refreshCities(false);
    if (playerId != -1) {
        if (CityView* city = getCityViewForPlayer(playerId)) {
            city->ShowBuildCityAnimation();
            city->MountainCityIconIsVisible(regionModel != nullptr &&
                                            regionModel->MountainCityPlayerIndex() == playerId);
        }
    }
    SoundEffects::PlayFx(SoundType::BuildCity);
}

void RegionView::ShowDestroyCityAnimation(int /*playerId*/) {
    if (startCityView) refreshCities(true);
}

void RegionView::ShowDestroyArmiesAnimation(int playerId) {
    if (playerId == -1) return;
    if (!ValidPlayer(playerId) || !troops[playerId].View) {
        engine::Log::Error(kNoPiece);
        return;
    }
    // Being busy holds back a full refresh, which would remove the piece before the animation is
    // over. It is set before the start so that the end callback clears it, not the other way
    // round.
    markBusy(troops[playerId]);
    engine::Ref<RegionView> self(this);
    troops[playerId].View->ShowDestroyTroopAnimation([self](TroopsView* v) {
        if (self) self->OnTroopsAnimationEnded(v);
    });
    SoundEffects::PlayFx(SoundType::DestroyArmies);
}

void RegionView::ShowCoinsExplosionAnimation() {
    // No record is marked busy here, so a refresh does not wait for the explosion.
    for (auto& chest : coinsChests)
        if (CoinsChest* c = chest.get()) c->ShowCoinsExplosionAnimation();
}

void RegionView::ShowArrowsAnimationToRegions(int playerId, ::PlayerColor playerColor,
                                              const std::vector<Region*>& targets) {
    if (moveArrows) MoveArrow::StopAnimations(*moveArrows);
    // A fresh list is made before the checks, so an early return leaves it empty instead of
    // holding arrows already stopped.
    moveArrows.emplace();
    // The player must already hold a place here; otherwise asking for the position below would
    // claim one just to draw arrows.
    if (!ValidPlayer(playerId) || markerPositionIndexes[playerId] == unmarkedPoisitionIndex) {
        engine::Log::Error(kNoPiece);
        return;
    }
    const engine::Vector3 origin = getTroopsPositionForPlayer(playerId);
    for (Region* target : targets) {
        RegionView* view = target != nullptr ? target->GetRegionView() : nullptr;
        if (view == nullptr) continue;
        const engine::Vector3 end = view->transform().position();
        engine::Vector3 direction = end - origin;
        const float length = direction.Magnitude();
        // Targets at the origin itself keep a zero direction, which avoids a division by zero.
        if (length > 0) direction = direction / length;
        // The arrows start 0.6 away from the army along the line. From (0, 0) to (3, 4) the length
        // is 5, the direction (0.6, 0.8) and the start (0.36, 0.48).
        const engine::Vector3 start = origin + direction * arrowStartPush;
        const auto arrows = MoveArrow::CreateMoveArrows(start, end, arrowSpeed, playerColor);
        moveArrows->insert(moveArrows->end(), arrows.begin(), arrows.end());
    }
}

// Resetting drops the pointers once the arrows are stopped, so a second call finds no list and
// does nothing.
void RegionView::StopArrowsAnimation() {
    if (!moveArrows) return;
    MoveArrow::StopAnimations(*moveArrows);
    moveArrows.reset();
}

MoveArrow* RegionView::createArrowObject(engine::Vector3 position, ::PlayerColor playerColor) {
    engine::GameObject* object =
        engine::Instantiate(engine::Templates::Load(moveArrowIconTemplatePath), position);
    MoveArrow* arrow = object != nullptr ? object->GetComponent<MoveArrow>() : nullptr;
    if (arrow != nullptr) arrow->PlayerColor(playerColor);
    return arrow;
}

void RegionView::moveArrowAnimationOnPostion(MoveArrow* arrow, engine::Vector3 target) {
    if (arrow == nullptr) return;
    const engine::Vector3 from = arrow->transform().position();
    const engine::Vector3 d = target - from;
    // The middle point is shifted by a fifth of the distance with x and y swapped. From (0, 0) to
    // (10, 0) it is (5, 0) plus (0, 2), so the path bends through (5, 2).
    const engine::Vector3 bend = (from + target) / 2 + engine::Vector3{d.y, d.x, 0} / 5;
    // A looping path at speed 2 along the two points.
    arrow->ShowMoveArrowAnimation(std::array<engine::Vector3, 3>{from, bend, target}, 2.0f, 0);
}
